#include "practice/match.h"

#include "marl/common/player_param.h"
#include "marl/common/player_type.h"
#include "marl/common/server_param.h"
#include "marl/geometry/angle_deg.h"
#include "practice/collisions.h"
#include "practice/player_actions.h"
#include "practice/referee_moves.h"

#include <algorithm>
#include <cmath>

namespace practice {

using marl::AngleDeg;
using marl::Vector2D;

namespace {

constexpr double CORNER_INSET = 1.0;
constexpr double SHOOT_DISTANCE = 25.0;
constexpr int NORMAL_HALFS = 2;
// How often a built-in player that could tackle the ball off an opponent does.
constexpr double TACKLE_CHANCE = 0.1;
// Share of the field players still elsewhere when the others have moved to
// their places for a kick-off after a goal or a break: the referee puts them.
constexpr double LATE_FOR_KICK_OFF = 0.2;
// Players this close to the ball in play go for it too, not only the nearest.
constexpr double SUPPORT_DISTANCE = 13.0;
// The centre forward lurks this far beyond the opponents' offside line, in
// line with the ball, and is called offside when it takes part in play from
// there.
constexpr int CENTRE_FORWARD = 10;
constexpr double LURK_BEYOND_LINE = 1.0;
// How often a player that plays the ball forward passes to a centre forward
// ahead of it.
constexpr double THROUGH_PASS_CHANCE = 0.25;
// How far beyond a set play's circle the built-in players of the other side
// aim to stand.
constexpr double SET_PLAY_KEEP_OFF = 1.0;

// The left team's positions before a kick-off; the right team mirrors them.
const Vector2D FORMATION[PLAYERS_PER_SIDE] = {
    Vector2D(-50.0, 0.0),
    Vector2D(-36.0, -20.0), Vector2D(-38.0, -7.0), Vector2D(-38.0, 7.0), Vector2D(-36.0, 20.0),
    Vector2D(-24.0, -14.0), Vector2D(-24.0, 0.0), Vector2D(-24.0, 14.0),
    Vector2D(-10.0, -22.0), Vector2D(-12.0, 0.0), Vector2D(-10.0, 22.0),
};

std::string sidedWord(const char * word,
                      SideID side)
{
    return std::string(word) + '_' + sideChar(side);
}

}  // namespace

const Vector2D &
formationPosition(int unum)
{
    return FORMATION[std::clamp(unum, 1, PLAYERS_PER_SIDE) - 1];
}

bool
isSetPlay(Mode mode)
{
    return mode == Mode::KICK_OFF || mode == Mode::KICK_IN || mode == Mode::CORNER_KICK
        || mode == Mode::GOAL_KICK || mode == Mode::FREE_KICK;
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
    M_offside_marked.fill(false);
    for (SideID side : { LEFT, RIGHT }) {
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
Match::changePlayerType(SideID side,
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
    // pt_max holds for every type but a default type that many may share
    if (type != 0 || ! M_pp.allowMultDefaultType()) {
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
    M_changed_by_coach[playerIndex(side, unum)] = true;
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
        player.body.tackle_cycles = std::max(0, player.body.tackle_cycles - 1);
    }
    if (M_mode == Mode::BEFORE_KICK_OFF || M_mode == Mode::GOAL || M_mode == Mode::OFFSIDE) {
        M_view_cycle = M_cycle;
        stoppedStep();
    } else {
        M_view_cycle = M_cycle + 1;
        playStep();
    }
}

void
Match::report(const MatchPlayer & player,
              Disturbance kind)
{
    M_listener.onDisturbance(M_view_cycle, player.side, player.unum, kind);
}

double
Match::uniform01()
{
    return std::uniform_real_distribution<double>(0.0, 1.0)(M_rng);
}

void
Match::setMode(Mode mode,
               SideID side,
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
    // Standing players recover while the clock stands.
    for (MatchPlayer & player : M_players) {
        M_physics.updateStamina(player.body, typeOf(player));
    }
    switch (M_mode) {
    case Mode::BEFORE_KICK_OFF: {
        // At the start of a break the players move to their places.
        if (M_kicked_off && M_stopped_steps == 1) {
            placeForKickOff();
        }
        const int wait = M_kicked_off ? M_settings.half_time_break : M_settings.kick_off_wait;
        if (M_stopped_steps >= wait) {
            kickOff();
        }
        return;
    }
    case Mode::GOAL:
        if (M_stopped_steps >= M_settings.goal_break) {
            placeForKickOff();
            kickOff();
        }
        return;
    case Mode::OFFSIDE:
        if (M_stopped_steps >= M_settings.offside_break) {
            const SideID kicker = otherSide(M_mode_side);
            setMode(Mode::FREE_KICK, kicker, sidedWord("free_kick", kicker));
        }
        return;
    default:
        return;
    }
}

void
Match::kickOff()
{
    if (! M_kicked_off) {
        assignRemainingTypes();
        M_kicked_off = true;
    }
    M_offside_marked.fill(false);
    if (M_settings.disturbances) {
        refereeKickOffPlaces();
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
    for (SideID side : { LEFT, RIGHT }) {
        for (int unum = 2; unum <= PLAYERS_PER_SIDE; ++unum) {
            if (M_changed_by_coach[playerIndex(side, unum)]) {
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
        // Before the first kick-off everybody is in place; later some field
        // players are late, and the referee puts them if they stand wrong.
        if (M_kicked_off && M_settings.disturbances && ! player.goalie && uniform01() < LATE_FOR_KICK_OFF) {
            continue;
        }
        const double sign = attackSign(player.side);
        player.body.pos = formationPosition(player.unum) * sign;
        player.body.vel = Vector2D(0.0, 0.0);
        player.body.accel = Vector2D(0.0, 0.0);
        player.body.body = player.side == LEFT ? 0.0 : 180.0;
    }
    M_ball = BallBody();
}

void
Match::refereeKickOffPlaces()
{
    for (MatchPlayer & player : M_players) {
        if (misplacedForKickOff(player.body.pos, player.side, M_next_kick_off)) {
            player.body.pos = kickOffPlace(player.body.pos, player.side);
            player.body.vel = Vector2D(0.0, 0.0);
            report(player, Disturbance::KICK_OFF_MOVE);
        }
    }
}

int
Match::nearestToBall(SideID side,
                     bool with_goalie) const
{
    int nearest = 0;
    double best = 1.0e100;
    for (int unum = 1; unum <= PLAYERS_PER_SIDE; ++unum) {
        const MatchPlayer & candidate = player(side, unum);
        // The centre forward waits for passes instead of chasing.
        if ((candidate.goalie && ! with_goalie) || (unum == CENTRE_FORWARD && M_mode == Mode::PLAY_ON)) {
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
    if (player.unum == CENTRE_FORWARD && M_mode == Mode::PLAY_ON) {
        const double line = offsideLineFor(player.side, -PITCH_HALF_LENGTH);
        return Vector2D(sign * std::min(line + LURK_BEYOND_LINE, limit), M_ball.pos.y);
    }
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

double
Match::offsideLineFor(SideID side,
                      double ball_depth) const
{
    const double sign = attackSign(side);
    std::array<double, PLAYERS_PER_SIDE> defender_depths{};
    for (int unum = 1; unum <= PLAYERS_PER_SIDE; ++unum) {
        defender_depths[unum - 1] = sign * player(otherSide(side), unum).body.pos.x;
    }
    return offsideLine(defender_depths, ball_depth);
}

void
Match::ballPlayedBy(const MatchPlayer & player)
{
    M_last_kicker = player.side;
    M_pass_receiver = -1;
    M_offside_marked.fill(false);
    if (! M_settings.disturbances || ! M_sp.useOffside()) {
        return;
    }
    // Teammates beyond the line at the moment the ball is played are offside
    // if they then take part in play.
    const double sign = attackSign(player.side);
    const double line = offsideLineFor(player.side, sign * M_ball.pos.x);
    std::array<double, PLAYERS_PER_SIDE> depths{};
    for (int unum = 1; unum <= PLAYERS_PER_SIDE; ++unum) {
        depths[unum - 1] = sign * this->player(player.side, unum).body.pos.x;
    }
    const std::array<bool, PLAYERS_PER_SIDE> marks = offsideMarks(depths, player.unum, line);
    for (int unum = 1; unum <= PLAYERS_PER_SIDE; ++unum) {
        M_offside_marked[playerIndex(player.side, unum)] = marks[unum - 1];
    }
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
    const MatchPlayer & forward = this->player(player.side, CENTRE_FORWARD);
    int receiver = -1;
    if (shoot) {
    } else if (player.unum != CENTRE_FORWARD && sign * (forward.body.pos.x - player.body.pos.x) > 0.0
               && uniform01() < THROUGH_PASS_CHANCE) {
        target = forward.body.pos;
        receiver = playerIndex(forward.side, forward.unum);
    } else {
        // Play forward, with some spread.
        const double spread = std::uniform_real_distribution<double>(-55.0, 55.0)(M_rng);
        target = player.body.pos + Vector2D::fromPolar(20.0, AngleDeg((goal - player.body.pos).direction().degrees() + spread));
        power = std::uniform_real_distribution<double>(50.0, 80.0)(M_rng);
    }
    const double direction = ((target - player.body.pos).direction() - AngleDeg(player.body.body)).degrees();
    if (! M_physics.kick(player.body, type, M_ball, power, direction)) {
        return;
    }
    if (M_settings.disturbances && type.kickRand() > 0.0) {
        M_ball.accel += M_physics.noise(type.kickRand(), std::fabs(power) / M_sp.maxpower());
        report(player, Disturbance::KICK_NOISE);
    }
    ballPlayedBy(player);
    M_pass_receiver = receiver;
    if (M_mode != Mode::PLAY_ON) {
        setMode(Mode::PLAY_ON, player.side, "play_on");
    }
}

bool
Match::tryTackle(MatchPlayer & player)
{
    const double failure = tackleFailureProbability(M_sp, player.body.pos, player.body.body, M_ball.pos);
    if (failure >= 1.0) {
        return false;
    }
    bool opponent_has_ball = false;
    for (int unum = 1; unum <= PLAYERS_PER_SIDE; ++unum) {
        const MatchPlayer & opponent = this->player(otherSide(player.side), unum);
        opponent_has_ball = opponent_has_ball
            || opponent.body.pos.distanceTo(M_ball.pos) <= typeOf(opponent).kickableArea();
    }
    if (! opponent_has_ball || uniform01() >= TACKLE_CHANCE) {
        return false;
    }
    player.body.tackle_cycles = M_sp.tackleCycles();
    report(player, Disturbance::TACKLE);
    if (uniform01() >= failure) {
        M_ball.accel += tacklePush(M_sp, player.body.body);
        ballPlayedBy(player);
    }
    return true;
}

bool
Match::tryCatch(MatchPlayer & player)
{
    // The goalie leaves its own team's passes alone (no back-pass catch).
    if (M_catch_ban > 0 || M_last_kicker == player.side
        || ! catchable(M_sp, player.side, player.body.pos, M_ball.pos)
        || uniform01() >= M_sp.catchProbability()) {
        return false;
    }
    M_catcher = playerIndex(player.side, player.unum);
    return true;
}

void
Match::act(MatchPlayer & player,
           const BySide<int> & chasers)
{
    if (player.body.tackle_cycles > 0) {
        return;  // still lying after a tackle
    }
    if (M_settings.disturbances && M_mode == Mode::PLAY_ON
        && (player.goalie ? tryCatch(player) : tryTackle(player))) {
        return;
    }
    const bool chaser = chasers[player.side] == player.unum;
    if (isSetPlay(M_mode) && player.side != M_mode_side) {
        // Keep off the ball as the rules ask; the referee puts those who do not.
        Vector2D target = homePosition(player);
        const double keep_off = M_sp.offsideKickMargin() + SET_PLAY_KEEP_OFF;
        if (M_mode != Mode::KICK_OFF && target.distanceTo(M_ball.pos) < keep_off) {
            target = outOfCircle(target, M_ball.pos, keep_off, player.side);
        }
        goTo(player, target, 1.0, 60.0);
        return;
    }
    const bool near_ball = M_mode == Mode::PLAY_ON && player.body.pos.distanceTo(M_ball.pos) < SUPPORT_DISTANCE;
    const bool receiver = M_pass_receiver == playerIndex(player.side, player.unum);
    if (chaser || receiver || (near_ball && ! player.goalie)) {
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
    BySide<int> chasers{ 0, 0 };
    for (SideID side : { LEFT, RIGHT }) {
        // The goalie goes for balls in its own penalty area and takes goal kicks.
        const bool in_own_area = inOwnPenaltyArea(side, M_ball.pos);
        chasers[side] = nearestToBall(side, in_own_area || (M_mode == Mode::GOAL_KICK && M_mode_side == side));
    }
    // Random order, so that neither side always acts first.
    std::array<int, 2 * PLAYERS_PER_SIDE> order;
    for (int i = 0; i < 2 * PLAYERS_PER_SIDE; ++i) {
        order[i] = i;
    }
    std::shuffle(order.begin(), order.end(), M_rng);
    M_catcher = -1;
    M_catch_ban = std::max(0, M_catch_ban - 1);
    for (int index : order) {
        act(M_players[index], chasers);
    }

    M_physics.moveBall(M_ball);
    for (MatchPlayer & player : M_players) {
        M_physics.movePlayer(player.body, typeOf(player));
        M_physics.updateStamina(player.body, typeOf(player));
    }
    // The kick-off that opens a half restores every player in its step.
    if (M_half_opening) {
        M_half_opening = false;
        for (MatchPlayer & player : M_players) {
            M_physics.resetStamina(player.body, typeOf(player));
        }
    }
    ++M_cycle;
    if (M_settings.disturbances) {
        resolveCollisions();
        completeCatch();
    }
    refereeAfterMove();
}

void
Match::resolveCollisions()
{
    for (std::size_t i = 0; i < M_players.size(); ++i) {
        MatchPlayer & a = M_players[i];
        for (std::size_t j = i + 1; j < M_players.size(); ++j) {
            MatchPlayer & b = M_players[j];
            if (separateOverlap({ a.body.pos, a.body.vel, typeOf(a).playerSize() },
                                { b.body.pos, b.body.vel, typeOf(b).playerSize() })) {
                report(a, Disturbance::COLLISION);
                report(b, Disturbance::COLLISION);
            }
        }
        if (separateOverlap({ a.body.pos, a.body.vel, typeOf(a).playerSize() },
                            { M_ball.pos, M_ball.vel, M_sp.ballSize() })) {
            report(a, Disturbance::BALL_COLLISION);
        }
    }
}

void
Match::completeCatch()
{
    if (M_catcher < 0) {
        return;
    }
    const MatchPlayer & goalie = M_players[M_catcher];
    M_catcher = -1;
    // The ball rests against the goalie, in front of it.
    M_ball.pos = goalie.body.pos
        + Vector2D::fromPolar(typeOf(goalie).playerSize() + M_sp.ballSize(), AngleDeg(goalie.body.body));
    M_ball.vel = Vector2D(0.0, 0.0);
    M_ball.accel = Vector2D(0.0, 0.0);
    M_catch_ban = M_sp.catchBanCycle();
    M_last_kicker = goalie.side;
    M_offside_marked.fill(false);
    report(goalie, Disturbance::CATCH);
    // The catch and the free kick that follows it come in the same step.
    M_listener.onRefereeWord(M_cycle, sidedWord("goalie_catch_ball", goalie.side));
    setMode(Mode::FREE_KICK, goalie.side, sidedWord("free_kick", goalie.side));
}

void
Match::startSetPlay(Mode mode,
                    SideID side,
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
    M_offside_marked.fill(false);
    M_pass_receiver = -1;
    for (const auto & entry : WORDS) {
        if (entry.mode == mode) {
            setMode(mode, side, sidedWord(entry.word, side));
        }
    }
}

void
Match::callOffside(const MatchPlayer & offender)
{
    const SideID side = offender.side;
    M_ball.pos = Vector2D(std::clamp(offender.body.pos.x, -PITCH_HALF_LENGTH, PITCH_HALF_LENGTH),
                          std::clamp(offender.body.pos.y, -PITCH_HALF_WIDTH, PITCH_HALF_WIDTH));
    M_ball.vel = Vector2D(0.0, 0.0);
    M_offside_marked.fill(false);
    M_pass_receiver = -1;
    setMode(Mode::OFFSIDE, side, sidedWord("offside", side));
    // The offending side steps back out of the free kick's circle.
    for (MatchPlayer & player : M_players) {
        if (player.side == side && player.body.pos.distanceTo(M_ball.pos) < M_sp.offsideKickMargin()) {
            player.body.pos = outOfCircle(player.body.pos, M_ball.pos, M_sp.offsideKickMargin(), side);
            player.body.vel = Vector2D(0.0, 0.0);
            report(player, Disturbance::OFFSIDE_MOVE);
        }
    }
}

void
Match::clearSetPlayCircle()
{
    if (! isSetPlay(M_mode) || M_mode == Mode::KICK_OFF) {
        return;
    }
    const double radius = M_sp.offsideKickMargin();
    for (MatchPlayer & player : M_players) {
        if (player.side != M_mode_side && player.body.pos.distanceTo(M_ball.pos) < radius) {
            player.body.pos = outOfCircle(player.body.pos, M_ball.pos, radius, player.side);
            player.body.vel = Vector2D(0.0, 0.0);
            report(player, Disturbance::SET_PLAY_MOVE);
        }
    }
}

int
Match::halfEndCycle(int half) const
{
    if (half < NORMAL_HALFS) {
        return (half + 1) * M_settings.half_time;
    }
    return NORMAL_HALFS * M_settings.half_time + (half - NORMAL_HALFS + 1) * M_settings.extra_half_time;
}

void
Match::endMatch()
{
    setMode(Mode::TIME_OVER, LEFT, "time_up");
    M_listener.onRefereeWord(M_cycle, "time_over");
}

void
Match::endOfHalf()
{
    const bool normal_time_over = M_half + 1 >= NORMAL_HALFS;
    const bool extra_half_left = M_half + 1 < NORMAL_HALFS + M_settings.nr_extra_halfs;
    if (normal_time_over && ! (extra_half_left && M_score[LEFT] == M_score[RIGHT])) {
        endMatch();
        return;
    }
    ++M_half;
    M_next_kick_off = M_half % 2 == 0 ? LEFT : RIGHT;
    M_offside_marked.fill(false);
    setMode(Mode::BEFORE_KICK_OFF, LEFT, M_half == NORMAL_HALFS ? "time_extended" : "half_time");
    M_listener.onRefereeWord(M_cycle, "before_kick_off");
    M_half_opening = true;
}

void
Match::refereeAfterMove()
{
    const Vector2D pos = M_ball.pos;
    const double sign_x = pos.x < 0.0 ? -1.0 : 1.0;
    const double sign_y = pos.y < 0.0 ? -1.0 : 1.0;
    if (std::fabs(pos.x) > PITCH_HALF_LENGTH) {
        if (std::fabs(pos.y) < M_sp.goalWidth() * 0.5) {
            const SideID scorer = pos.x > 0.0 ? LEFT : RIGHT;
            ++M_score[scorer];
            M_next_kick_off = otherSide(scorer);
            setMode(Mode::GOAL, scorer, sidedWord("goal", scorer) + '_' + std::to_string(M_score[scorer]));
            if (inExtraTime()) {
                endMatch();  // golden goal
                return;
            }
        } else {
            const SideID defender = pos.x > 0.0 ? RIGHT : LEFT;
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

    if (M_settings.disturbances) {
        for (const MatchPlayer & player : M_players) {
            if (M_mode == Mode::PLAY_ON && M_offside_marked[playerIndex(player.side, player.unum)]
                && player.body.pos.distanceTo(M_ball.pos) < M_sp.offsideActiveAreaSize()) {
                callOffside(player);
                break;
            }
        }
        clearSetPlayCircle();
    }

    if (M_cycle >= halfEndCycle(M_half)) {
        endOfHalf();
    }
}

}  // namespace practice
