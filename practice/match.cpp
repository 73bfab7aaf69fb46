#include "practice/match.h"

#include "marl/common/player_param.h"
#include "marl/common/player_type.h"
#include "marl/common/server_param.h"
#include "marl/geometry/angle_deg.h"

#include <algorithm>
#include <cmath>

namespace practice {

using marl::AngleDeg;
using marl::Vector2D;

namespace {

constexpr double PITCH_HALF_LENGTH = 52.5;
constexpr double PITCH_HALF_WIDTH = 34.0;
constexpr double PENALTY_AREA_X = 36.0;        // 52.5 - 16.5
constexpr double PENALTY_AREA_HALF_WIDTH = 20.16;
constexpr double GOAL_AREA_X = 47.0;           // 52.5 - 5.5
constexpr double GOAL_AREA_HALF_WIDTH = 9.16;
constexpr double CORNER_INSET = 1.0;
constexpr double SHOOT_DISTANCE = 25.0;

// The left team's positions before a kick-off; the right team mirrors them.
const Vector2D FORMATION[PLAYERS_PER_SIDE] = {
    Vector2D(-50.0, 0.0),
    Vector2D(-36.0, -20.0), Vector2D(-38.0, -7.0), Vector2D(-38.0, 7.0), Vector2D(-36.0, 20.0),
    Vector2D(-24.0, -14.0), Vector2D(-24.0, 0.0), Vector2D(-24.0, 14.0),
    Vector2D(-10.0, -22.0), Vector2D(-12.0, 0.0), Vector2D(-10.0, 22.0),
};

// The left team looks along +x: the right team's coordinates are the mirror.
double attackSign(int side) { return side == LEFT ? 1.0 : -1.0; }

bool isSetPlay(Mode mode)
{
    return mode == Mode::KICK_OFF || mode == Mode::KICK_IN || mode == Mode::CORNER_KICK
        || mode == Mode::GOAL_KICK;
}

std::string sidedWord(const char * word,
                      int side)
{
    return std::string(word) + '_' + sideChar(side);
}

}  // namespace

const Vector2D &
formationPosition(int unum)
{
    return FORMATION[std::clamp(unum, 1, PLAYERS_PER_SIDE) - 1];
}

Match::Match(const MatchSettings & settings,
             const std::vector<marl::PlayerType> & types,
             const marl::ServerParam & server_param,
             const marl::PlayerParam & player_param,
             BodyPhysics & physics,
             std::mt19937 & rng,
             MatchListener & listener)
    : M_settings(settings),
      M_types(types),
      M_sp(server_param),
      M_pp(player_param),
      M_physics(physics),
      M_rng(rng),
      M_listener(listener)
{
    M_changed_by_coach.fill(false);
    for (int side : { LEFT, RIGHT }) {
        for (int unum = 1; unum <= PLAYERS_PER_SIDE; ++unum) {
            MatchPlayer & player = mutablePlayer(side, unum);
            player.side = side;
            player.unum = unum;
            player.goalie = unum == 1;
            player.type = 0;
            M_physics.resetStamina(player.body, typeOf(player));
        }
    }
    placeForKickOff();
}

const marl::PlayerType &
Match::typeOf(const MatchPlayer & player) const
{
    return M_types[player.type];
}

const char *
Match::ballPlace() const
{
    const Vector2D & pos = M_ball.pos;
    if (std::fabs(pos.x) <= PITCH_HALF_LENGTH && std::fabs(pos.y) <= PITCH_HALF_WIDTH) {
        return "in_field";
    }
    if (std::fabs(pos.y) < M_sp.goalWidth() * 0.5) {
        return pos.x < 0.0 ? "goal_l" : "goal_r";
    }
    return "out_of_field";
}

ChangeResult
Match::changePlayerType(int side,
                        int unum,
                        int type)
{
    if (unum < 1 || unum > PLAYERS_PER_SIDE) {
        return ChangeResult::NO_SUCH_PLAYER;
    }
    if (type < 0 || type >= static_cast<int>(M_types.size())) {
        return ChangeResult::OUT_OF_RANGE_TYPE;
    }
    if (M_mode == Mode::PLAY_ON) {
        return ChangeResult::CANNOT_SUB_WHILE_PLAYON;
    }
    // Before the first kick-off changes are free; afterwards they count.
    if (M_kicked_off && M_subs_used[side] >= M_pp.subsMax()) {
        return ChangeResult::NO_SUBS_LEFT;
    }
    if (type != 0) {
        int holders = 0;
        for (int other = 1; other <= PLAYERS_PER_SIDE; ++other) {
            if (other != unum && player(side, other).type == type) {
                ++holders;
            }
        }
        if (holders >= M_pp.ptMax()) {
            return ChangeResult::MAX_OF_THAT_TYPE;
        }
    }
    if (M_kicked_off) {
        ++M_subs_used[side];
    }
    MatchPlayer & changed = mutablePlayer(side, unum);
    changed.type = type;
    M_physics.resetStamina(changed.body, typeOf(changed));
    M_changed_by_coach[side * PLAYERS_PER_SIDE + unum - 1] = true;
    M_listener.onTypeChange(M_cycle, side, unum, type);
    return ChangeResult::OK;
}

void
Match::step()
{
    if (M_mode == Mode::TIME_OVER) {
        return;
    }
    for (MatchPlayer & player : M_players) {
        player.body.kicked = false;
    }
    if (M_mode == Mode::BEFORE_KICK_OFF || M_mode == Mode::GOAL) {
        stoppedStep();
    } else {
        playStep();
    }
}

void
Match::setMode(Mode mode,
               int side,
               const std::string & word)
{
    M_mode = mode;
    M_mode_side = side;
    M_stopped_steps = 0;
    M_listener.onRefereeWord(M_cycle, word);
}

void
Match::stoppedStep()
{
    ++M_stopped_steps;
    if (M_mode == Mode::BEFORE_KICK_OFF) {
        const int wait = M_kicked_off ? M_settings.half_time_break : M_settings.kick_off_wait;
        if (M_stopped_steps >= wait) {
            kickOff();
        }
        return;
    }
    if (M_stopped_steps >= M_settings.goal_break) {
        placeForKickOff();
        kickOff();
    }
}

void
Match::kickOff()
{
    if (! M_kicked_off) {
        assignRemainingTypes();
        M_kicked_off = true;
    }
    setMode(Mode::KICK_OFF, M_next_kick_off, sidedWord("kick_off", M_next_kick_off));
}

void
Match::assignRemainingTypes()
{
    // With a single default type per team (the goalie's), the server gives
    // every field player left unchanged a type its team does not use yet.
    if (M_pp.allowMultDefaultType()) {
        return;
    }
    for (int side : { LEFT, RIGHT }) {
        for (int unum = 2; unum <= PLAYERS_PER_SIDE; ++unum) {
            if (M_changed_by_coach[side * PLAYERS_PER_SIDE + unum - 1]) {
                continue;
            }
            std::vector<int> unused;
            for (int type = 1; type < static_cast<int>(M_types.size()); ++type) {
                int holders = 0;
                for (int other = 1; other <= PLAYERS_PER_SIDE; ++other) {
                    holders += player(side, other).type == type ? 1 : 0;
                }
                if (holders < M_pp.ptMax()) {
                    unused.push_back(type);
                }
            }
            if (unused.empty()) {
                continue;
            }
            const int type = unused[std::uniform_int_distribution<std::size_t>(0, unused.size() - 1)(M_rng)];
            MatchPlayer & changed = mutablePlayer(side, unum);
            changed.type = type;
            M_physics.resetStamina(changed.body, typeOf(changed));
            M_listener.onTypeChange(M_cycle, side, unum, type);
        }
    }
}

void
Match::placeForKickOff()
{
    for (MatchPlayer & player : M_players) {
        const double sign = attackSign(player.side);
        player.body.pos = formationPosition(player.unum) * sign;
        player.body.vel = Vector2D(0.0, 0.0);
        player.body.accel = Vector2D(0.0, 0.0);
        player.body.body = player.side == LEFT ? 0.0 : 180.0;
    }
    M_ball = BallBody();
}

int
Match::nearestToBall(int side,
                     bool with_goalie) const
{
    int nearest = 0;
    double best = 1.0e100;
    for (int unum = 1; unum <= PLAYERS_PER_SIDE; ++unum) {
        const MatchPlayer & candidate = player(side, unum);
        if (candidate.goalie && ! with_goalie) {
            continue;
        }
        const double d2 = candidate.body.pos.squaredDistanceTo(M_ball.pos);
        if (d2 < best) {
            best = d2;
            nearest = unum;
        }
    }
    return nearest;
}

Vector2D
Match::homePosition(const MatchPlayer & player) const
{
    const double sign = attackSign(player.side);
    if (player.goalie) {
        return Vector2D(-sign * (PITCH_HALF_LENGTH - 1.5), std::clamp(M_ball.pos.y * 0.15, -5.0, 5.0));
    }
    const Vector2D base = formationPosition(player.unum) * sign;
    const double limit = PITCH_HALF_LENGTH - 6.0;
    return Vector2D(std::clamp(base.x + M_ball.pos.x * 0.5, -limit, limit),
                    std::clamp(base.y + M_ball.pos.y * 0.2, -PITCH_HALF_WIDTH + 2.0, PITCH_HALF_WIDTH - 2.0));
}

void
Match::goTo(MatchPlayer & player,
            const Vector2D & target,
            double tolerance,
            double power)
{
    const marl::PlayerType & type = typeOf(player);
    const Vector2D rel = target - player.body.pos;
    const double distance = rel.length();
    if (distance < tolerance) {
        // At the spot: face the ball now and then.
        const double to_ball = ((M_ball.pos - player.body.pos).direction() - AngleDeg(player.body.body)).degrees();
        if (std::fabs(to_ball) > 45.0) {
            M_physics.turn(player.body, type, to_ball * (1.0 + type.inertiaMoment() * player.body.vel.length()));
        }
        return;
    }
    const double angle = (rel.direction() - AngleDeg(player.body.body)).degrees();
    const double allowed = distance < 3.0 ? 30.0 : 12.0;
    if (std::fabs(angle) > allowed) {
        M_physics.turn(player.body, type, angle * (1.0 + type.inertiaMoment() * player.body.vel.length()));
        return;
    }
    M_physics.dash(player.body, type, distance > 5.0 ? power : power * std::max(0.3, distance / 5.0));
}

void
Match::chaseAndKick(MatchPlayer & player)
{
    const marl::PlayerType & type = typeOf(player);
    if (player.body.pos.distanceTo(M_ball.pos) > type.kickableArea()) {
        goTo(player, M_ball.pos + M_ball.vel, 0.0, 100.0);
        return;
    }
    const double sign = attackSign(player.side);
    const Vector2D goal(sign * PITCH_HALF_LENGTH, std::uniform_real_distribution<double>(-6.0, 6.0)(M_rng));
    const bool shoot = player.body.pos.distanceTo(goal) < SHOOT_DISTANCE;
    Vector2D target = goal;
    double power = 100.0;
    if (! shoot) {
        // Play forward, with some spread.
        const double spread = std::uniform_real_distribution<double>(-55.0, 55.0)(M_rng);
        target = player.body.pos + Vector2D::fromPolar(20.0, AngleDeg((goal - player.body.pos).direction().degrees() + spread));
        power = std::uniform_real_distribution<double>(50.0, 80.0)(M_rng);
    }
    const double direction = ((target - player.body.pos).direction() - AngleDeg(player.body.body)).degrees();
    if (! M_physics.kick(player.body, type, M_ball, power, direction)) {
        return;
    }
    M_last_kicker = player.side;
    if (M_mode != Mode::PLAY_ON) {
        setMode(Mode::PLAY_ON, player.side, "play_on");
    }
}

void
Match::act(MatchPlayer & player,
           const std::array<int, 2> & chasers)
{
    const bool chaser = chasers[player.side] == player.unum;
    if (isSetPlay(M_mode) && player.side != M_mode_side) {
        goTo(player, homePosition(player), 1.0, 60.0);
        return;
    }
    if (chaser) {
        chaseAndKick(player);
        return;
    }
    if (player.goalie && M_mode == Mode::PLAY_ON
        && player.body.pos.distanceTo(M_ball.pos) <= typeOf(player).kickableArea()) {
        chaseAndKick(player);
        return;
    }
    goTo(player, homePosition(player), 1.0, 70.0);
}

void
Match::playStep()
{
    std::array<int, 2> chasers{};
    for (int side : { LEFT, RIGHT }) {
        // The goalie goes for balls in its own penalty area and takes goal kicks.
        const double own_x = -attackSign(side) * M_ball.pos.x;
        const bool in_own_area = own_x > PENALTY_AREA_X && std::fabs(M_ball.pos.y) < PENALTY_AREA_HALF_WIDTH;
        chasers[side] = nearestToBall(side, in_own_area || (M_mode == Mode::GOAL_KICK && M_mode_side == side));
    }
    // Random order, so that neither side always acts first.
    std::array<int, 2 * PLAYERS_PER_SIDE> order;
    for (int i = 0; i < 2 * PLAYERS_PER_SIDE; ++i) {
        order[i] = i;
    }
    std::shuffle(order.begin(), order.end(), M_rng);
    for (int index : order) {
        act(M_players[index], chasers);
    }

    M_physics.moveBall(M_ball);
    for (MatchPlayer & player : M_players) {
        M_physics.movePlayer(player.body, typeOf(player));
        M_physics.updateStamina(player.body, typeOf(player));
    }
    ++M_cycle;
    refereeAfterMove();
}

void
Match::startSetPlay(Mode mode,
                    int side,
                    const Vector2D & ball_pos)
{
    static const struct {
        Mode mode;
        const char * word;
    } WORDS[] = {
        { Mode::KICK_IN, "kick_in" },
        { Mode::CORNER_KICK, "corner_kick" },
        { Mode::GOAL_KICK, "goal_kick" },
    };
    M_ball.pos = ball_pos;
    M_ball.vel = Vector2D(0.0, 0.0);
    for (const auto & entry : WORDS) {
        if (entry.mode == mode) {
            setMode(mode, side, sidedWord(entry.word, side));
        }
    }
}

void
Match::refereeAfterMove()
{
    const Vector2D pos = M_ball.pos;
    const double sign_x = pos.x < 0.0 ? -1.0 : 1.0;
    const double sign_y = pos.y < 0.0 ? -1.0 : 1.0;
    if (std::fabs(pos.x) > PITCH_HALF_LENGTH) {
        if (std::fabs(pos.y) < M_sp.goalWidth() * 0.5) {
            const int scorer = pos.x > 0.0 ? LEFT : RIGHT;
            ++M_score[scorer];
            M_next_kick_off = otherSide(scorer);
            setMode(Mode::GOAL, scorer, sidedWord("goal", scorer) + '_' + std::to_string(M_score[scorer]));
        } else {
            const int defender = pos.x > 0.0 ? RIGHT : LEFT;
            if (M_last_kicker == defender) {
                startSetPlay(Mode::CORNER_KICK, otherSide(defender),
                             Vector2D(sign_x * (PITCH_HALF_LENGTH - CORNER_INSET),
                                      sign_y * (PITCH_HALF_WIDTH - CORNER_INSET)));
            } else {
                startSetPlay(Mode::GOAL_KICK, defender,
                             Vector2D(sign_x * GOAL_AREA_X, sign_y * GOAL_AREA_HALF_WIDTH));
            }
        }
    } else if (std::fabs(pos.y) > PITCH_HALF_WIDTH) {
        startSetPlay(Mode::KICK_IN, otherSide(M_last_kicker), Vector2D(pos.x, sign_y * PITCH_HALF_WIDTH));
    }

    if (! M_second_half && M_cycle >= M_settings.half_time) {
        M_second_half = true;
        M_next_kick_off = RIGHT;
        setMode(Mode::BEFORE_KICK_OFF, LEFT, "half_time");
        M_listener.onRefereeWord(M_cycle, "before_kick_off");
        placeForKickOff();
        for (MatchPlayer & player : M_players) {
            M_physics.resetStamina(player.body, typeOf(player));
        }
    } else if (M_cycle >= 2 * M_settings.half_time) {
        setMode(Mode::TIME_OVER, LEFT, "time_up");
        M_listener.onRefereeWord(M_cycle, "time_over");
    }
}

}  // namespace practice
