#include "practice/server_messages.h"

#include "marl/common/player_param.h"
#include "marl/common/player_type.h"
#include "marl/common/server_param.h"
#include "practice/match.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace practice {

namespace {

constexpr double NAMED_FORM_VERSION = 8.0;
constexpr double SHORT_NAMES_VERSION = 7.0;

// Writes the values of the fixed form, separated by blanks; bools as 0 or 1.
class FixedFormWriter {
public:
    explicit FixedFormWriter(const char * type_word)
      {
          M_os << '(' << type_word;
      }

    template <typename T>
    FixedFormWriter & operator()(const T value)
      {
          M_os << ' ' << value;
          return *this;
      }

    FixedFormWriter & operator()(const bool value)
      {
          M_os << ' ' << (value ? 1 : 0);
          return *this;
      }

    std::string str()
      {
          M_os << ')';
          return M_os.str();
      }

private:
    std::ostringstream M_os;
};

void
appendNumber(std::string & out,
             double value)
{
    char buf[32];
    // Six significant digits, as a default-formatted stream writes them.
    const int n = std::snprintf(buf, sizeof(buf), " %g", value == 0.0 ? 0.0 : value);
    out.append(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
}

void
appendInteger(std::string & out,
              long value)
{
    char buf[24];
    const int n = std::snprintf(buf, sizeof(buf), " %ld", value);
    out.append(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
}

}  // namespace

std::string
serverParamMessage(const marl::ServerParam & p,
                   double version)
{
    if (version >= NAMED_FORM_VERSION) {
        return p.toStr();
    }
    FixedFormWriter w("server_param");
    w(p.goalWidth())(p.inertiaMoment())(p.playerSize())(p.playerDecay())(p.playerRand())(p.playerWeight())
        (p.playerSpeedMax())(p.playerAccelMax())(p.staminaMax())(p.staminaIncMax())(p.recoverInit())
        (p.recoverDecThr())(p.recoverMin())(p.recoverDec())(p.effortInit())(p.effortDecThr())(p.effortMin())
        (p.effortDec())(p.effortIncThr())(p.effortInc())(p.kickRand())(p.teamActuatorNoise())(p.prandFactorL())
        (p.prandFactorR())(p.kickRandFactorL())(p.kickRandFactorR())(p.ballSize())(p.ballDecay())(p.ballRand())
        (p.ballWeight())(p.ballSpeedMax())(p.ballAccelMax())(p.dashPowerRate())(p.kickPowerRate())
        (p.kickableMargin())(p.controlRadius())(p.controlRadiusWidth())(p.maxpower())(p.minpower())
        (p.maxmoment())(p.minmoment())(p.maxneckmoment())(p.minneckmoment())(p.maxneckang())(p.minneckang())
        (p.visibleAngle())(p.visibleDistance())(p.windDir())(p.windForce())(p.windAng())(p.windRand())
        (p.kickableArea())(p.catchableAreaL())(p.catchableAreaW())(p.catchProbability())(p.goalieMaxMoves())
        (p.ckickMargin())(p.offsideActiveAreaSize())(p.windNone())(p.windRandom())(p.sayCoachCntMax())
        (p.sayCoachMsgSize())(p.clangWinSize())(p.clangDefineWin())(p.clangMetaWin())(p.clangAdviceWin())
        (p.clangInfoWin())(p.clangMessDelay())(p.clangMessPerCycle())(p.halfTime())(p.simulatorStep())
        (p.sendStep())(p.recvStep())(p.senseBodyStep())(p.stepLcm())(p.sayMsgSize())(p.hearMax())(p.hearInc())
        (p.hearDecay())(p.catchBanCycle())(p.slowDownFactor())(p.useOffside())(p.forbidKickOffOffside())
        (p.offsideKickMargin())(p.audioCutDist())(p.quantizeStep())(p.quantizeStepL())(p.dirQuantizeStep())
        (p.distQuantizeStepL())(p.distQuantizeStepR())(p.landmarkDistQuantizeStepL())
        (p.landmarkDistQuantizeStepR())(p.dirQuantizeStepL())(p.dirQuantizeStepR())(p.coach())
        (p.coachWReferee())(p.oldCoachHear())(p.sendViStep())(p.startGoalL())(p.startGoalR())(p.fullstateL())
        (p.fullstateR())(p.dropBallTime());
    return w.str();
}

std::string
playerParamMessage(const marl::PlayerParam & p,
                   double version)
{
    if (version >= NAMED_FORM_VERSION) {
        std::string text = p.toStr();
        if (version < MULT_DEFAULT_TYPE_VERSION) {
            // the server names allow_mult_default_type only from version 12
            const std::string::size_type pair = text.find("(allow_mult_default_type ");
            if (pair != std::string::npos) {
                text.erase(pair, text.find(')', pair) + 1 - pair);
            }
        }
        return text;
    }
    FixedFormWriter w("player_param");
    w(p.playerTypes())(p.subsMax())(p.ptMax())(p.playerSpeedMaxDeltaMin())(p.playerSpeedMaxDeltaMax())
        (p.staminaIncMaxDeltaFactor())(p.playerDecayDeltaMin())(p.playerDecayDeltaMax())
        (p.inertiaMomentDeltaFactor())(p.dashPowerRateDeltaMin())(p.dashPowerRateDeltaMax())
        (p.playerSizeDeltaFactor())(p.kickableMarginDeltaMin())(p.kickableMarginDeltaMax())
        (p.kickRandDeltaFactor())(p.extraStaminaDeltaMin())(p.extraStaminaDeltaMax())
        (p.effortMaxDeltaFactor())(p.effortMinDeltaFactor());
    return w.str();
}

std::string
playerTypeMessage(const marl::PlayerType & t,
                  double version)
{
    if (version >= NAMED_FORM_VERSION) {
        return t.toStr();
    }
    FixedFormWriter w("player_type");
    w(t.id())(t.playerSpeedMax())(t.staminaIncMax())(t.playerDecay())(t.inertiaMoment())(t.dashPowerRate())
        (t.playerSize())(t.kickableMargin())(t.kickRand())(t.extraStamina())(t.effortMax())(t.effortMin());
    return w.str();
}

void
writeGlobalView(std::string & out,
                const char * head,
                const Match & match,
                const std::string & team_l,
                const std::string & team_r,
                double version)
{
    const bool short_names = version >= SHORT_NAMES_VERSION;
    out.clear();
    out += '(';
    out += head;
    appendInteger(out, match.cycle());
    out += short_names ? " ((g r) 52.5 0) ((g l) -52.5 0) ((b)" : " ((goal r) 52.5 0) ((goal l) -52.5 0) ((ball)";
    const BallBody & ball = match.ball();
    appendNumber(out, ball.pos.x);
    appendNumber(out, ball.pos.y);
    appendNumber(out, ball.vel.x);
    appendNumber(out, ball.vel.y);
    out += ')';
    for (const MatchPlayer & player : match.players()) {
        const std::string & team = player.side == LEFT ? team_l : team_r;
        out += short_names ? " ((p \"" : " ((player ";
        out += team;
        out += short_names ? "\"" : "";
        appendInteger(out, player.unum);
        out += player.goalie ? " goalie)" : ")";
        appendNumber(out, player.body.pos.x);
        appendNumber(out, player.body.pos.y);
        appendNumber(out, player.body.vel.x);
        appendNumber(out, player.body.vel.y);
        appendInteger(out, std::lround(player.body.body));
        out += " 0";
        if (short_names && player.body.kicked) {
            out += " k";
        }
        if (short_names && player.body.tackle_cycles > 0) {
            out += " t";
        }
        out += ')';
    }
    out += ')';
}

}  // namespace practice
