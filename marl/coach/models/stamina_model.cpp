#include "marl/coach/models/stamina_model.h"

#include "marl/coach/sensors/global_object.h"
#include "marl/hearing/audio_memory.h"
#include "marl/common/logger.h"
#include "marl/param/player_type.h"
#include "marl/param/server_param.h"
#include "marl/geometry/angle_deg.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace marl {

namespace {

constexpr double SQRT2 = 1.4142135623730951;

// The rounding of the printed numbers in a view, for the decay law and the
// push: positions and velocities carry six significant digits.
constexpr double VIEW_ROUNDING = 0.0002;

// Pushes of a judged dash below this power per unit of dash_power_rate
// (a kick's nudge, the noise of a standing player) say nothing of the effort
// or of the powers the player dashes with.
constexpr double LEAST_EFFORT_PUSH = 10.0;

// An effort read from the pushes this far from the model's is taken as the
// sign that the stamina crossed a threshold of the effort rules.
constexpr double EFFORT_READING_MARGIN = 0.08;

// A fall read from the pushes is taken only while the stamina estimate is
// at most this share of stamina_max above effort_dec_thr x stamina_max.
constexpr double EFFORT_FALL_ESTIMATE_MARGIN = 0.1;

// How fast the strongest-push statistic per unit of effort is learned.
constexpr double PUSH_LEARNING_RATE = 0.01;

// A step at least this long that reverses the velocity is a collision
// (shorter ones are a player standing or held by the referee).
constexpr double LEAST_BOUNCE_STEP = 0.05;

// A dash with the body within this many degrees of the ball chases it: the
// effort is read from those alone, which players make at the power they
// use most when it matters (positioning runs may be slower throughout).
constexpr double BALL_CHASE_ANGLE = 30.0;

// On the free axis of a step clamped at the field's edge, a dash straight
// ahead shows by the body's share of that axis; below this share the
// noise of the component (up to player_rand x player_speed_max, about 0.1)
// would weigh more than 40 of the power (0.1 / (0.5 x 0.006 x 0.9)), and
// the recent powers are the better guess.
constexpr double EDGE_LEAST_BODY_SHARE = 0.5;

// The weight of the newest dash in the recent dash power.
constexpr double RECENT_POWER_WEIGHT = 0.3;

// An effort interval narrower than this counts as known.
constexpr double KNOWN_EFFORT_WIDTH = 0.005;

// Half the step of a rate heard in a say message (one character of the
// message alphabet), by which a heard value is widened.
constexpr double HEARD_RATE_ROUNDING = 1.0 / 64.0;

bool
isStep( const GameTime & last, const GameTime & now )
{
    return ( now.cycle() == last.cycle() + 1 && now.stopped() == 0 )
           || ( now.cycle() == last.cycle() && now.stopped() == last.stopped() + 1 );
}

// The growth of one step: min(recovery x stamina_inc_max, room left,
// capacity left), a negative capacity being unlimited.
double
growth( const double stamina, const double capacity, const double recovery, const double inc_max,
        const double stamina_max )
{
    double inc = std::min( recovery * inc_max, stamina_max - stamina );
    if ( capacity >= 0.0 )
    {
        inc = std::min( inc, capacity );
    }
    return std::max( inc, 0.0 );
}

}  // namespace

StaminaModel::StaminaModel( const ServerParam & server_param, const PlayerTypeSet & player_types )
    : M_view( nullptr )
    , M_server_param( server_param )
    , M_player_types( player_types )
    , M_updated_time( -1, 0 )
    , M_heard_stamina_time( -1, 0 )
    , M_heard_recovery_time( -1, 0 )
    , M_last_mode( GameMode::BeforeKickOff )
    , M_kick_off_cycle( -1 )
{
    for ( Player & p : M_players )
    {
        restorePlayer( p, nullptr );
    }
}

const PlayerType *
StaminaModel::typeOf( const int unum ) const
{
    if ( M_view->our_side == NEUTRAL )
    {
        return nullptr;  // the coach has no side yet
    }
    const int id = M_view->our_types[unum - 1];
    return id >= 0 ? M_player_types.get( id ) : nullptr;
}

void
StaminaModel::restorePlayer( Player & player, const PlayerType * type ) const
{
    const ServerParam & sp = M_server_param;
    player.estimate.stamina.set( sp.staminaMax() );
    player.estimate.recovery.set( sp.recoverInit() );
    player.estimate.effort.set( type ? type->effortMax() : sp.effortInit() );
    player.estimate.capacity.set( sp.staminaCapacity() );
    player.recent_power = 0.0;
    player.push_count = 0;
    player.lowest_read = std::numeric_limits< double >::max();
}

void
StaminaModel::restoreAll()
{
    for ( int unum = 1; unum <= MAX_UNUM; ++unum )
    {
        restorePlayer( M_players[unum - 1], typeOf( unum ) );
    }
}

void
StaminaModel::restore( const int unum, const int type )
{
    if ( 1 <= unum && unum <= MAX_UNUM )
    {
        restorePlayer( M_players[unum - 1], type >= 0 ? M_player_types.get( type ) : nullptr );
    }
}

const StaminaModel::Estimate *
StaminaModel::teammate( const int unum ) const
{
    return ( 1 <= unum && unum <= MAX_UNUM ) ? &M_players[unum - 1].estimate : nullptr;
}

void
StaminaModel::updatePlayMode( const GameMode & mode, const GameTime & now )
{
    if ( mode.type() == GameMode::KickOff && M_last_mode == GameMode::BeforeKickOff )
    {
        M_kick_off_cycle = now.cycle();
    }
    M_last_mode = mode.type();
}

void
StaminaModel::update( const MatchView & view )
{
    if ( view.time == M_updated_time )
    {
        return;
    }
    M_view = &view;
    judge( view.time );
    M_view = nullptr;
}

void
StaminaModel::judge( const GameTime & now )
{
    const bool step = isStep( M_updated_time, now );
    const bool first = ( M_updated_time.cycle() < 0 );
    M_updated_time = now;
    if ( first )
    {
        // the parameters of the server have arrived by the first view
        restoreAll();
    }

    // The kick-off opening a half restores every player in its step.
    const bool restored = ( M_kick_off_cycle >= 0 && now.cycle() > M_kick_off_cycle );
    if ( restored )
    {
        restoreAll();
        M_kick_off_cycle = -1;
    }

    if ( M_view->our_side == NEUTRAL )
    {
        return;
    }

    std::array< bool, MAX_UNUM > seen{};
    const auto & mates = ( M_view->our_side == RIGHT ? M_view->right_players : M_view->left_players );
    for ( const GlobalPlayerObject * record : mates )
    {
        const int unum = record->unum();
        if ( unum < 1 || unum > MAX_UNUM ) continue;
        Player & player = M_players[unum - 1];
        seen[unum - 1] = true;
        const PlayerType * type = typeOf( unum );
        if ( type && step && !restored && player.has_prev )
        {
            const Dash dash = judgeStep( player, record->pos(), record->vel(), record->body(), *type );
            raiseEffortFloor( player.estimate, dash.effort_floor );
            if ( dash.measured && dash.raw > LEAST_EFFORT_PUSH )
            {
                player.recent_power += RECENT_POWER_WEIGHT * ( dash.estimate - player.recent_power );
            }
            readEffort( player, dash );
            applyStep( player.estimate, dash, *type );
        }
        player.has_prev = true;
        player.prev_pos = record->pos();
        player.prev_vel = record->vel();
        player.prev_body = record->body();
    }
    for ( int i = 0; i < MAX_UNUM; ++i )
    {
        if ( !seen[i] ) M_players[i].has_prev = false;
    }

    hearMessages();
    log();
}

void
StaminaModel::log() const
{
    if ( !M_debug_log->isEnabled( Logger::WORLD ) )
    {
        return;
    }
    for ( int unum = 1; unum <= MAX_UNUM; ++unum )
    {
        const Estimate & e = M_players[unum - 1].estimate;
        M_debug_log->addText( Logger::WORLD,
                              "stamina %d %.1f %.1f %.1f effort %.4f %.4f %.4f"
                              " recovery %.4f %.4f %.4f capacity %.1f %.1f %.1f",
                              unum, e.stamina.estimate, e.stamina.min, e.stamina.max, e.effort.estimate, e.effort.min,
                              e.effort.max, e.recovery.estimate, e.recovery.min, e.recovery.max, e.capacity.estimate,
                              e.capacity.min, e.capacity.max );
    }
}

bool
StaminaModel::maybeMovedByReferee( const Vector2D & prev_pos, const Vector2D & pos ) const
{
    const GameMode & mode = M_view->mode;
    if ( mode.type() == GameMode::PlayOn || mode.isOurSetPlay( M_view->our_side ) )
    {
        return false;
    }
    // The referee keeps players of the side not taking a set play out of
    // the ball's circle (plus the distance of one step).
    const double reach = M_server_param.offsideKickMargin() + 2.35;
    const Vector2D & ball = M_view->ball_pos;
    return prev_pos.squaredDistanceTo( ball ) < reach * reach || pos.squaredDistanceTo( ball ) < reach * reach;
}

StaminaModel::Dash
StaminaModel::judgeStep( const Player & player, const Vector2D & pos, const Vector2D & vel, const double body,
                         const PlayerType & type ) const
{
    const ServerParam & sp = M_server_param;
    const double max_power = sp.maxDashPower();
    const Estimate & e = player.estimate;

    const Vector2D move = pos - player.prev_pos;
    const double speed = move.length();
    const Vector2D push = move - player.prev_vel;
    const double push_len = push.length();
    const double rand = sp.playerRand();
    // The largest noise vector of the step: each component within
    // player_rand times the speed before the noise.
    const double noise = rand * speed / ( 1.0 - rand * SQRT2 ) * SQRT2 + VIEW_ROUNDING;

    Dash unjudged;
    unjudged.estimate = player.recent_power;
    unjudged.max = max_power;

    // A player neither moved nor slowed was not simulated in this step (a
    // stopped clock may hold the players): it likely made no dash, but one
    // the server charged without moving him may have cost anything.
    if ( move.x == 0.0 && move.y == 0.0 && vel == player.prev_vel )
    {
        unjudged.estimate = 0.0;
        return unjudged;
    }

    const double decay = type.playerDecay();
    const double law_tolerance = decay * 0.00012 + 2.0e-6 + 1.0e-6 * std::max( std::fabs( vel.x ), std::fabs( vel.y ) );
    const bool law_x = std::fabs( vel.x - decay * move.x ) <= law_tolerance;
    const bool law_y = std::fabs( vel.y - decay * move.y ) <= law_tolerance;
    const bool decay_law = law_x && law_y;
    const bool referee = maybeMovedByReferee( player.prev_pos, pos );

    // The server put the player back onto the edge of the players' area on
    // an axis that broke the law: that axis shows nothing, the other one
    // its share of the push.
    const bool clamped_x = !law_x && std::fabs( pos.x ) >= PLAYER_AREA_HALF_LENGTH - VIEW_ROUNDING;
    const bool clamped_y = !law_y && std::fabs( pos.y ) >= PLAYER_AREA_HALF_WIDTH - VIEW_ROUNDING;
    if ( !referee && ( ( clamped_x && law_y ) || ( clamped_y && law_x ) ) )
    {
        const double angle = body * AngleDeg::DEG2RAD;
        const bool turned = ( body != player.prev_body );
        return clamped_x ? judgeEdgeStep( player, push.y, std::sin( angle ), turned, type )
                         : judgeEdgeStep( player, push.x, std::cos( angle ), turned, type );
    }

    // A turn excludes a dash: a body that changed while the motion shows no
    // push was turned; at a collision or a wall the push is lost, and the
    // turn is taken as the likelier.
    if ( body != player.prev_body && ( push_len <= noise || !decay_law ) )
    {
        if ( decay_law ) return Dash();
        unjudged.estimate = 0.0;
        return unjudged;
    }
    // A collision with the ball only reverses the velocity (times -0.1):
    // the step still shows the push, but whatever else collided with the
    // player may have moved it.
    const double bounce_tolerance = law_tolerance + 0.1 * decay * VIEW_ROUNDING;
    const bool bounced = speed > LEAST_BOUNCE_STEP && std::fabs( vel.x + 0.1 * decay * move.x ) <= bounce_tolerance
                         && std::fabs( vel.y + 0.1 * decay * move.y ) <= bounce_tolerance;
    if ( !decay_law && !bounced )
    {
        if ( referee )
        {
            // The referee put the player back out of the ball's circle: it
            // had dashed into it, at the ball, and pressing players dash
            // hard (in a recorded match held players spent a full dash
            // each step).
            unjudged.estimate = max_power;
        }
        else
        {
            // Two collisions in one step reverse the velocity twice and show
            // a tenth of the push: the reading only raises the estimate.
            unjudged.estimate = std::max( unjudged.estimate, collisionPower( player, vel, body, type ) );
        }
        return unjudged;
    }

    // The dash direction: straight ahead while the push's angle is within
    // what the noise can turn it, else the nearest whole degree.
    double dir = 0.0;
    if ( push_len > noise )
    {
        const double angle = AngleDeg::normalize( std::atan2( push.y, push.x ) * AngleDeg::RAD2DEG - body );
        const double cone = std::asin( std::min( 1.0, noise / push_len ) ) * AngleDeg::RAD2DEG;
        if ( std::fabs( angle ) > cone ) dir = std::round( angle );
    }
    const double dash_angle = ( body + dir ) * AngleDeg::DEG2RAD;
    const double along = push.x * std::cos( dash_angle ) + push.y * std::sin( dash_angle );
    const double rate = type.dashPowerRate() * sp.dashDirRate( dir );

    Dash dash;
    const bool judged = decay_law && !referee;
    // A step that keeps the law shows the push it got, and the push the
    // effort it needs; the dash is measured with that effort at least.
    dash.effort_floor = judged ? std::min( effortFloor( push_len, noise, type ), e.effort.max ) : 0.0;
    const double effort = std::max( e.effort.estimate, dash.effort_floor );
    const double effort_min = std::max( e.effort.min, dash.effort_floor );
    dash.raw = std::max( 0.0, along ) / rate;
    const Vector2D to_ball = M_view->ball_pos - player.prev_pos;
    dash.at_ball = std::fabs( AngleDeg::normalize( std::atan2( to_ball.y, to_ball.x ) * AngleDeg::RAD2DEG - body ) )
                   <= BALL_CHASE_ANGLE;
    dash.estimate = dash.raw / effort;
    dash.min = std::max( 0.0, along - noise ) / ( rate * e.effort.max );
    dash.max = std::max( 0.0, along + noise ) / ( rate * effort_min );
    dash.measured = true;

    if ( !judged )
    {
        // the motion seen is the likelier, but a dash undone by the
        // referee or by a collision may have cost anything
        dash.measured = false;
        dash.min = 0.0;
        dash.max = max_power;
    }
    else if ( speed >= type.playerSpeedMax() * ( 1.0 - rand * SQRT2 ) - 1.0e-4 )
    {
        // a step that may have reached the speed limit was cut by it: any
        // power above the measured one
        dash.measured = false;
        dash.max = max_power;
        dash.estimate = std::max( dash.estimate, ( std::min( dash.min, max_power ) + max_power ) * 0.5 );
    }
    dash.estimate = std::min( dash.estimate, max_power );
    dash.min = std::min( dash.min, max_power );
    dash.max = std::min( dash.max, max_power );
    return dash;
}

StaminaModel::Dash
StaminaModel::judgeEdgeStep( const Player & player, const double push, const double body_share, const bool turned,
                             const PlayerType & type ) const
{
    const ServerParam & sp = M_server_param;
    const double max_power = sp.maxDashPower();
    // The noise of one component is at most player_rand times the speed
    // before it, which the type's speed limit bounds (the clamped axis
    // tells no speed).
    const double noise = sp.playerRand() * type.playerSpeedMax() + VIEW_ROUNDING;
    const double shown = std::fabs( push ) - noise;
    // A turn excludes a dash: a body that changed while the axis shows no
    // push was turned.
    if ( turned && shown <= 0.0 )
    {
        return Dash();
    }
    const Range & effort = player.estimate.effort;
    const double rate = type.dashPowerRate();
    Dash dash;
    // The axis shows a share of the push, at most all of it: the least
    // power and effort, whatever the dash's direction.
    dash.effort_floor = std::min( effortFloor( std::fabs( push ), noise, type ), effort.max );
    dash.min = std::min( std::max( 0.0, shown ) / ( rate * effort.max ), max_power );
    dash.max = max_power;
    // A dash straight ahead shows on the axis by the body's share; where
    // that share is small the noise outweighs it, and the recent powers
    // stand for the dash.
    const double share_power = push / ( body_share * rate * std::max( effort.estimate, dash.effort_floor ) );
    dash.estimate = ( std::fabs( body_share ) >= EDGE_LEAST_BODY_SHARE ? share_power : player.recent_power );
    dash.estimate = std::clamp( dash.estimate, dash.min, max_power );
    return dash;
}

double
StaminaModel::effortFloor( const double push_length, const double noise, const PlayerType & type ) const
{
    // The push is effort x power x dir_rate x dash_power_rate, with power
    // and dir_rate at most max_dash_power and 1; the noise may have added
    // up to its length.
    return std::max( 0.0, push_length - noise ) / ( type.dashPowerRate() * M_server_param.maxDashPower() );
}

void
StaminaModel::raiseEffortFloor( Estimate & e, const double floor ) const
{
    e.effort.min = std::max( e.effort.min, floor );
    if ( e.effort.estimate >= e.effort.min )
    {
        return;
    }
    // The estimate fell further than the effort can have: the steps under
    // the threshold that took it there took the recovery with it (by
    // recover_dec for each effort_dec), and did not happen either.
    e.recovery.estimate =
        std::min( e.recovery.estimate + recoveryOfEffort( e.effort.min - e.effort.estimate ), e.recovery.max );
    e.effort.estimate = e.effort.min;
}

double
StaminaModel::collisionPower( const Player & player, const Vector2D & vel, const double body,
                              const PlayerType & type ) const
{
    // A collision parts the players and multiplies the decayed velocity by
    // -0.1: the velocity still shows the move before the parting, and with
    // the previous velocity the push along the body.
    const ServerParam & sp = M_server_param;
    const double rand = sp.playerRand();
    const double decay = type.playerDecay();
    const Vector2D move = vel / ( -0.1 * decay );
    const Vector2D push = move - player.prev_vel;
    const double noise = rand * move.length() * SQRT2 + VIEW_ROUNDING;
    const double rate = type.dashPowerRate();
    const Range & effort = player.estimate.effort;
    // A move beyond the speed limit or a push beyond the strongest dash was
    // no such collision (a wall, the referee).
    if ( move.length() > type.playerSpeedMax() * ( 1.0 + rand * SQRT2 ) + VIEW_ROUNDING
         || push.length() > sp.maxDashPower() * rate * effort.max + noise )
    {
        return 0.0;
    }
    const double angle = body * AngleDeg::DEG2RAD;
    const double along = push.x * std::cos( angle ) + push.y * std::sin( angle );
    return along > noise ? std::min( along / ( rate * effort.estimate ), sp.maxDashPower() ) : 0.0;
}

void
StaminaModel::readEffort( Player & player, const Dash & dash )
{
    if ( !dash.measured || !dash.at_ball || dash.raw <= LEAST_EFFORT_PUSH )
    {
        return;
    }
    player.pushes[player.push_count % EFFORT_WINDOW] = dash.raw;
    ++player.push_count;
    if ( player.push_count < EFFORT_WINDOW )
    {
        return;
    }

    const double strongest = strongestPush( player, EFFORT_WINDOW );

    Estimate & e = player.estimate;
    if ( e.effort.max - e.effort.min < KNOWN_EFFORT_WIDTH )
    {
        const double per_effort = strongest / e.effort.estimate;
        player.push_per_effort = ( player.push_per_effort > 0.0 ? ( 1.0 - PUSH_LEARNING_RATE ) * player.push_per_effort
                                                                      + PUSH_LEARNING_RATE * per_effort
                                                                : per_effort );
    }
    if ( player.push_per_effort <= 0.0 )
    {
        return;
    }

    // An effort clearly below the model's fell while the stamina was at
    // most effort_dec_thr x stamina_max, and the recovery fell with it (by
    // recover_dec for each effort_dec, the thresholds being the same). The
    // weaker pushes of a player that only chose lower powers (positioning
    // runs, a chaser slowing near the ball) read the same, so the reading
    // counts only where the fall is likely as well as possible: the upper
    // bound is under the threshold, or the lower bound is and the estimate
    // is near it. The effort falls only under the threshold, and a fall
    // that went unseen leaves the estimate above the truth by the few
    // dashes since then; an estimate far above it is taken as right.
    const ServerParam & sp = M_server_param;
    const double effort_read = strongest / player.push_per_effort;
    const double threshold = sp.effortDecThr() * sp.staminaMax();
    const bool fall_likely = e.stamina.max <= threshold
                             || ( e.stamina.min <= threshold
                                  && e.stamina.estimate <= threshold + EFFORT_FALL_ESTIMATE_MARGIN * sp.staminaMax() );
    if ( effort_read < e.effort.estimate - EFFORT_READING_MARGIN && fall_likely )
    {
        const double effort = std::max( e.effort.min, effort_read );
        e.recovery.estimate = std::clamp( e.recovery.estimate - recoveryOfEffort( e.effort.estimate - effort ),
                                          e.recovery.min, e.recovery.max );
        e.effort.estimate = effort;
        e.stamina.estimate = std::min( e.stamina.estimate, threshold );
    }
    // An effort in the last dashes (the whole window still holds the strong
    // pushes from before a fall), this one among them (a player may dash at
    // the ball seldom, and the last dashes be old), clearly above the
    // model's is taken over. Above the lowest the window read, it rose back
    // while the stamina was at least effort_inc_thr x stamina_max, which the
    // stamina's upper bound must allow; the recovery never rises. Otherwise
    // the estimate fell by the rules before the effort did, and the steps
    // the estimate spent under the threshold took no recovery either; an
    // effort still whole never fell, so a stamina estimate well under the
    // threshold (beyond the margin that counts as near it) was never there.
    player.lowest_read = std::min( player.lowest_read, effort_read );
    const double rise_threshold = sp.effortIncThr() * sp.staminaMax();
    const double recent_read = strongestPush( player, EFFORT_RISE_WINDOW ) / player.push_per_effort;
    const double newest_read = dash.raw / player.push_per_effort;
    if ( std::min( recent_read, newest_read ) > e.effort.estimate + EFFORT_READING_MARGIN )
    {
        const double effort = std::min( e.effort.max, recent_read );
        if ( recent_read > player.lowest_read + EFFORT_READING_MARGIN && e.stamina.max >= rise_threshold )
        {
            e.stamina.estimate = std::max( e.stamina.estimate, rise_threshold );
            player.lowest_read = recent_read;
        }
        else
        {
            e.recovery.estimate += recoveryOfEffort( effort - e.effort.estimate );
            if ( effort >= e.effort.max - EFFORT_READING_MARGIN
                 && e.stamina.estimate < threshold - EFFORT_FALL_ESTIMATE_MARGIN * sp.staminaMax() )
            {
                e.stamina.estimate = std::max( e.stamina.estimate, threshold );
            }
        }
        e.effort.estimate = effort;
    }
    e.stamina.estimate = std::clamp( e.stamina.estimate, e.stamina.min, e.stamina.max );
    e.recovery.estimate = std::clamp( e.recovery.estimate, e.recovery.min, e.recovery.max );
}

double
StaminaModel::recoveryOfEffort( const double effort_change ) const
{
    // Below the same threshold each step takes recover_dec and effort_dec.
    const ServerParam & sp = M_server_param;
    return sp.effortDec() > 0.0 ? effort_change * sp.recoverDec() / sp.effortDec() : 0.0;
}

double
StaminaModel::strongestPush( const Player & player, const int count )
{
    // The EFFORT_RANK-th strongest: the strongest dashes are at the largest
    // power most players use, whatever else they do.
    std::array< double, EFFORT_RANK > top{};
    for ( int k = 1; k <= count; ++k )
    {
        const double p = player.pushes[( player.push_count - k ) % EFFORT_WINDOW];
        if ( p <= top[EFFORT_RANK - 1] ) continue;
        int i = EFFORT_RANK - 1;
        for ( ; i > 0 && top[i - 1] < p; --i )
        {
            top[i] = top[i - 1];
        }
        top[i] = p;
    }
    return top[EFFORT_RANK - 1];
}

void
StaminaModel::applyStep( Estimate & e, const Dash & dash, const PlayerType & type ) const
{
    const ServerParam & sp = M_server_param;
    const double stamina_max = sp.staminaMax();

    // The dash's cost; a dash beyond the stamina draws on the extra
    // stamina and leaves none.
    e.stamina.estimate = std::max( 0.0, e.stamina.estimate - dash.estimate );
    e.stamina.min = std::max( 0.0, e.stamina.min - dash.max );
    e.stamina.max = std::max( 0.0, e.stamina.max - dash.min );

    // Recovery and effort by the stamina of each track: the lowest stamina
    // gives the lowest of both.
    const auto recover = [&]( double & recovery, const double stamina ) {
        if ( stamina <= sp.recoverDecThr() * stamina_max && recovery > sp.recoverMin() )
        {
            recovery = std::max( sp.recoverMin(), recovery - sp.recoverDec() );
        }
    };
    const auto effort = [&]( double & eff, const double stamina ) {
        if ( stamina <= sp.effortDecThr() * stamina_max && eff > type.effortMin() )
        {
            eff = std::max( type.effortMin(), eff - sp.effortDec() );
        }
        if ( stamina >= sp.effortIncThr() * stamina_max && eff < type.effortMax() )
        {
            eff = std::min( type.effortMax(), eff + sp.effortInc() );
        }
    };
    recover( e.recovery.estimate, e.stamina.estimate );
    recover( e.recovery.min, e.stamina.min );
    recover( e.recovery.max, e.stamina.max );
    effort( e.effort.estimate, e.stamina.estimate );
    effort( e.effort.min, e.stamina.min );
    effort( e.effort.max, e.stamina.max );

    // Growth: the least from the lowest stamina, recovery and capacity, the
    // most capacity spent from the lowest stamina with the highest recovery.
    const double inc_max = type.staminaIncMax();
    const double grown = growth( e.stamina.estimate, e.capacity.estimate, e.recovery.estimate, inc_max, stamina_max );
    const double least = growth( e.stamina.min, e.capacity.min, e.recovery.min, inc_max, stamina_max );
    const double most = growth( e.stamina.max, e.capacity.max, e.recovery.max, inc_max, stamina_max );
    const double most_spent = growth( e.stamina.min, e.capacity.min, e.recovery.max, inc_max, stamina_max );
    const double least_spent = growth( e.stamina.max, e.capacity.max, e.recovery.min, inc_max, stamina_max );
    e.stamina.estimate += grown;
    e.stamina.min += least;
    e.stamina.max += most;
    if ( e.capacity.estimate >= 0.0 ) e.capacity.estimate -= grown;
    if ( e.capacity.min >= 0.0 ) e.capacity.min -= most_spent;
    if ( e.capacity.max >= 0.0 ) e.capacity.max -= least_spent;
    e.capacity.estimate = std::clamp( e.capacity.estimate, e.capacity.min, e.capacity.max );
    e.stamina.estimate = std::clamp( e.stamina.estimate, e.stamina.min, e.stamina.max );
    e.effort.estimate = std::clamp( e.effort.estimate, e.effort.min, e.effort.max );
    e.recovery.estimate = std::clamp( e.recovery.estimate, e.recovery.min, e.recovery.max );
}

void
StaminaModel::hearMessages()
{
    const AudioMemory * memory = M_view->audio_memory;
    if ( !memory )
    {
        return;
    }
    const ServerParam & sp = M_server_param;
    if ( memory->staminaTime() != M_heard_stamina_time )
    {
        M_heard_stamina_time = memory->staminaTime();
        for ( const AudioMemory::Stamina & heard : memory->stamina() )
        {
            if ( heard.sender < 1 || heard.sender > MAX_UNUM ) continue;
            Range & s = M_players[heard.sender - 1].estimate.stamina;
            const double lo = std::max( 0.0, heard.rate - HEARD_RATE_ROUNDING ) * sp.staminaMax();
            const double hi = std::min( 1.0, heard.rate + HEARD_RATE_ROUNDING ) * sp.staminaMax();
            s.min = std::max( s.min, lo );
            s.max = std::min( s.max, hi );
            if ( s.min > s.max )
            {
                s.min = lo;
                s.max = hi;
            }
            s.estimate = std::clamp( heard.rate * sp.staminaMax(), s.min, s.max );
        }
    }
    if ( memory->recoveryTime() != M_heard_recovery_time )
    {
        M_heard_recovery_time = memory->recoveryTime();
        const double span = sp.recoverInit() - sp.recoverMin();
        for ( const AudioMemory::Recovery & heard : memory->recovery() )
        {
            if ( heard.sender < 1 || heard.sender > MAX_UNUM ) continue;
            Range & r = M_players[heard.sender - 1].estimate.recovery;
            const double lo = sp.recoverMin() + span * std::max( 0.0, heard.rate - HEARD_RATE_ROUNDING );
            const double hi = sp.recoverMin() + span * std::min( 1.0, heard.rate + HEARD_RATE_ROUNDING );
            r.min = std::max( r.min, lo );
            r.max = std::min( r.max, hi );
            if ( r.min > r.max )
            {
                r.min = lo;
                r.max = hi;
            }
            r.estimate = std::clamp( sp.recoverMin() + span * heard.rate, r.min, r.max );
        }
    }
}

}  // namespace marl
