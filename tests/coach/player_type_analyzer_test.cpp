#include "marl/coach/models/player_type_analyzer.h"

#include "marl/coach/sensors/global_visual_sensor.h"
#include "marl/coach/world/global_world_model.h"
#include "marl/coach/agent/parameter_messages.h"
#include "marl/param/match_params.h"
#include "marl/common/game_mode.h"
#include "marl/param/player_param.h"
#include "marl/param/player_type.h"
#include "marl/param/server_param.h"
#include "support/allocation_counter.h"
#include "support/output_capture.h"
#include "support/view_fixtures.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

using marl::GameMode;
using marl::GameTime;
using marl::GlobalVisualSensor;
using marl::GlobalWorldModel;
using marl::PlayerParam;
using marl::PlayerType;
using marl::PlayerTypeAnalyzer;
using marl::PlayerTypeSet;
using marl::ServerParam;
using marl::Vector2D;

namespace {

// One player of a constructed view.
struct ViewPlayer {
    bool ours;
    int unum;
    Vector2D pos;
    Vector2D vel = Vector2D( 0.0, 0.0 );
    double body = 0.0;
    bool kicked = false;
    bool tackling = false;
    bool goalie = false;
};

struct ViewBall {
    Vector2D pos = Vector2D( -30.0, -30.0 );
    Vector2D vel = Vector2D( 0.0, 0.0 );
};

// The see_global text of a view: our goalie far away first (so that our
// team is the one listed first, the left one), then the given players.
std::string
viewText( const int cycle, const ViewBall & ball, const std::vector< ViewPlayer > & players )
{
    char buf[256];
    std::snprintf( buf, sizeof( buf ),
                   "(see_global %d ((g r) 52.5 0) ((g l) -52.5 0) ((b) %.10g %.10g %.10g %.10g)"
                   " ((p \"OUR\" 1 goalie) -50 0 0 0 0 0)",
                   cycle, ball.pos.x, ball.pos.y, ball.vel.x, ball.vel.y );
    std::string text = buf;
    for ( const ViewPlayer & p : players )
    {
        std::snprintf( buf, sizeof( buf ), " ((p \"%s\" %d%s) %.10g %.10g %.10g %.10g %.10g 0%s%s)",
                       p.ours ? "OUR" : "THEM", p.unum, p.goalie ? " goalie" : "", p.pos.x, p.pos.y, p.vel.x, p.vel.y,
                       p.body, p.kicked ? " k" : "", p.tackling ? " t" : "" );
        text += buf;
    }
    return text + ")";
}

// Four types with clearly different abilities:
//   id  decay  inertia  dash accel  kickable area
//   0   0.4    5.0      0.6         1.085   (the server's default)
//   1   0.3    2.5      0.384       0.985
//   2   0.5    7.5      0.68        1.185
//   3   0.45   6.25     0.522       1.085
class AnalyzerTest : public ::testing::Test {
protected:
    AnalyzerTest()
    {
        M_server_param.parse( marl::test::fixtureLines( "server/server_param.txt" ).at( 0 ).c_str(), 13.0 );
        M_player_param.parse( "(player_param (player_types 4)(pt_max 1)(allow_mult_default_type 1))", 13.0 );
        M_types.reset( new PlayerTypeSet( M_server_param, M_player_param ) );
        const ServerParam & sp = M_server_param;
        M_types->insert( PlayerType( sp, 1, 1.05, 45, 0.3, 2.5, 0.0048, 0.3, 0.6, 0.1, 50, 0.8, 0.6 ) );
        M_types->insert( PlayerType( sp, 2, 1.05, 45, 0.5, 7.5, 0.0068, 0.3, 0.8, 0.1, 50, 1.0, 0.6 ) );
        M_types->insert( PlayerType( sp, 3, 1.05, 45, 0.45, 6.25, 0.0058, 0.3, 0.7, 0.1, 50, 0.9, 0.6 ) );
        start( 13 );
    }

    // A new world model and analyzer for a coach of the given protocol
    // version on the left side; play on.
    void start( const int version )
    {
        M_analyzer.reset();
        M_world.reset( new GlobalWorldModel( M_params ) );
        M_world->init( marl::LEFT, version );
        M_analyzer.reset( new PlayerTypeAnalyzer( M_server_param, M_player_param, *M_types ) );
        M_version = version;
        setMode( "play_on", GameTime( 0, 0 ) );
    }

    // As start( 13 ) under the current server's player_param with
    // player_types types, the default type open to many, and the types lost
    // lost; opponent 2 under analysis after warmUp.
    void startWithLostTypes( const int player_types, const std::vector< int > & lost )
    {
        M_player_param.parse( marl::ParameterMessages::CURRENT_SERVER_PLAYER_PARAM, 13.0 );
        M_player_param.parse(
            ( "(player_param (player_types " + std::to_string( player_types ) + ")(allow_mult_default_type 1))" )
                .c_str(),
            13.0 );
        start( 13 );
        M_analyzer->setLostPlayerTypes( lost );
        warmUp();
        M_analyzer->reset( 2 );
    }

    // The first view and the first in a new play mode are not compared with
    // the one before; after these two views (cycles 8 and 9) the next one is.
    void warmUp()
    {
        see( GameTime( 8, 0 ), ViewBall(), {} );
        see( GameTime( 9, 0 ), ViewBall(), {} );
    }

    void setMode( const char * referee_word, const GameTime & now )
    {
        M_mode.update( referee_word, now );
        M_world->updatePlayMode( M_mode, now );
    }

    // The world model takes the view over; then the analyzer runs, as in the
    // world model's own update.
    void see( const GameTime & now, const ViewBall & ball, const std::vector< ViewPlayer > & players )
    {
        const std::string text = viewText( now.cycle(), ball, players );
        M_sensor.parse( text.c_str(), M_version, now );
        M_world->updateAfterSeeGlobal( M_sensor, now );
        M_analyzer->update( M_world->matchView() );
    }

    // The type ids excluded for opponent unum.
    std::vector< int > excluded( const int unum ) const
    {
        std::vector< int > ids;
        const PlayerTypeAnalyzer::Data & d = *M_analyzer->opponentData( unum );
        for ( std::size_t j = 0; j < d.M_excluded.size(); ++j )
        {
            if ( d.M_excluded[j] != 0 ) ids.push_back( static_cast< int >( j ) );
        }
        return ids;
    }

    ServerParam M_server_param;
    PlayerParam M_player_param;
    std::unique_ptr< PlayerTypeSet > M_types;
    // the world model's own parameters, at their defaults: the analyzer
    // under test reads the three sets above
    const marl::MatchParams M_params;
    std::unique_ptr< GlobalWorldModel > M_world;
    std::unique_ptr< PlayerTypeAnalyzer > M_analyzer;
    GlobalVisualSensor M_sensor;
    GameMode M_mode;
    int M_version = 13;
};

// The opponent under analysis is THEM 2; a second view one cycle later.
struct MotionCase {
    const char * name;
    int version;
    const char * mode;  // play mode of both views
    ViewBall ball_before;
    ViewBall ball_after;
    ViewPlayer before;
    ViewPlayer after;
    std::vector< ViewPlayer > others;  // in both views
    std::vector< int > excluded;
};

void
PrintTo( const MotionCase & c, std::ostream * os )
{
    *os << c.name;
}

ViewPlayer
them( const Vector2D & pos, const Vector2D & vel = Vector2D( 0.0, 0.0 ), const double body = 0.0 )
{
    ViewPlayer p;
    p.ours = false;
    p.unum = 2;
    p.pos = pos;
    p.vel = vel;
    p.body = body;
    return p;
}

ViewPlayer
kicking( ViewPlayer p )
{
    p.kicked = true;
    return p;
}

ViewPlayer
tackling( ViewPlayer p )
{
    p.tackling = true;
    return p;
}

ViewPlayer
other( const bool ours, const int unum, const Vector2D & pos )
{
    ViewPlayer p;
    p.ours = ours;
    p.unum = unum;
    p.pos = pos;
    return p;
}

ViewBall
ballAt( const Vector2D & pos, const Vector2D & vel = Vector2D( 0.0, 0.0 ) )
{
    ViewBall b;
    b.pos = pos;
    b.vel = vel;
    return b;
}

// A dash against the motion that stops a player running at 0.5 within
// half a millimetre: more than type 1 can accelerate (0.384) even when the
// noise adds its most. The move is too short for the decay law to judge;
// the other checks judge it.
const ViewPlayer DASH_BEFORE = them( Vector2D( 0.4995, 0.0 ), Vector2D( 0.5, 0.0 ) );
const ViewPlayer DASH_AFTER = them( Vector2D( 0.5, 0.0 ), Vector2D( 0.0002, 0.0 ) );

// A move of (0.5, -0.3) after which the velocity is decay x the move, on a
// part of the field where positions are printed to 0.0001.
ViewPlayer
decayedStep( const double decay, const Vector2D & vel_error = Vector2D( 0.0, 0.0 ) )
{
    return them( Vector2D( 20.5, 10.7 ), Vector2D( 0.5, -0.3 ) * decay + vel_error );
}
const ViewPlayer DECAY_BEFORE = them( Vector2D( 20.0, 11.0 ), Vector2D( 0.2, 0.0 ) );

const MotionCase MOTION_CASES[] = {
    { "dash beyond the weakest acceleration", 13, "play_on", {}, {}, DASH_BEFORE, DASH_AFTER, {}, { 1 } },
    // velocity = decay x move: only the type of that decay is left
    { "step that one decay explains", 13, "play_on", {}, {}, DECAY_BEFORE, decayedStep( 0.45 ), {}, { 0, 1, 2 } },
    { "step of a turning, kicking player that one decay explains",
      13,
      "play_on",
      {},
      {},
      DECAY_BEFORE,
      kicking( them( Vector2D( 20.5, 10.7 ), Vector2D( 0.25, -0.15 ), 40.0 ) ),
      {},
      { 0, 1, 3 } },
    // the positions are rounded to 0.00005 and the velocity to 0.0000005:
    // decay 0.5 allows 0.0000505 on each axis
    { "velocity off by less than the rounding allows",
      13,
      "play_on",
      {},
      {},
      DECAY_BEFORE,
      decayedStep( 0.5, Vector2D( 0.00005, -0.00005 ) ),
      {},
      { 0, 1, 3 } },
    { "velocity off by more than the rounding allows, no type explains it",
      13,
      "play_on",
      {},
      {},
      DECAY_BEFORE,
      decayedStep( 0.5, Vector2D( 0.00006, 0.0 ) ),
      {},
      {} },
    { "collision: velocity against the move, no type explains it",
      13,
      "play_on",
      {},
      {},
      them( Vector2D( 0.0, 0.0 ) ),
      them( Vector2D( 0.3, 0.0 ), Vector2D( -0.012, 0.0 ) ),
      {},
      {} },
    { "move too short to tell the decays apart",
      13,
      "play_on",
      {},
      {},
      them( Vector2D( 20.0, 10.0 ) ),
      them( Vector2D( 20.0008, 10.0 ) ),
      {},
      {} },
    // beyond the field limit the server holds the player on that axis; the
    // other axis still shows the decay
    { "held at the edge of the field on x, free on y",
      13,
      "play_on",
      {},
      {},
      them( Vector2D( -57.5, 10.0 ), Vector2D( -0.05, 0.1 ) ),
      them( Vector2D( -57.5, 10.5 ), Vector2D( -0.03, 0.15 ) ),
      {},
      { 0, 2, 3 } },
    { "decayed step next to a teammate",
      13,
      "play_on",
      {},
      {},
      DECAY_BEFORE,
      decayedStep( 0.45 ),
      { other( true, 5, Vector2D( 20.5, 11.5 ) ) },
      {} },
    // turning, the speed 0.4 decayed to 0.2: only decay 0.5 explains it
    { "velocity decay while turning",
      13,
      "play_on",
      {},
      {},
      them( Vector2D( 0.0, 0.0 ), Vector2D( 0.4, 0.0 ), 0.0 ),
      them( Vector2D( 0.4, 0.0 ), Vector2D( 0.2, 0.0 ), 30.0 ),
      {},
      { 0, 1, 3 } },
    // a turn of 60 degrees at speed 0.4 is beyond inertia 6.25 (57.6) and
    // 7.5 (50.5); the teammate close by exempts the decay from the check
    { "turn beyond a type's inertia",
      13,
      "play_on",
      {},
      {},
      them( Vector2D( 0.0, 0.0 ), Vector2D( 0.4, 0.0 ), 0.0 ),
      them( Vector2D( 0.4, 0.0 ), Vector2D( 0.16, 0.0 ), 60.0 ),
      { other( true, 5, Vector2D( 0.4, 0.8 ) ) },
      { 2, 3 } },
    // the ball 1.1 away was kicked: only kickable area 1.185 reaches it
    { "kick from beyond a type's kickable area",
      13,
      "play_on",
      ballAt( Vector2D( 1.1, 0.0 ) ),
      ballAt( Vector2D( 2.1, 0.0 ), Vector2D( 0.94, 0.0 ) ),
      them( Vector2D( 0.0, 0.0 ) ),
      kicking( them( Vector2D( 0.0, 0.0 ) ) ),
      {},
      { 0, 1, 3 } },
    { "kick without marks by the only player near the ball",
      12,
      "play_on",
      ballAt( Vector2D( 1.1, 0.0 ) ),
      ballAt( Vector2D( 2.1, 0.0 ), Vector2D( 0.94, 0.0 ) ),
      them( Vector2D( 0.0, 0.0 ) ),
      them( Vector2D( 0.0, 0.0 ) ),
      {},
      { 0, 1, 3 } },
    // a free roll would have left the ball where it was on both axes
    { "kick seen only in the ball's y position, without marks",
      12,
      "play_on",
      ballAt( Vector2D( 1.1, 0.0 ) ),
      ballAt( Vector2D( 1.1, 0.9 ) ),
      them( Vector2D( 0.0, 0.0 ) ),
      them( Vector2D( 0.0, 0.0 ) ),
      {},
      { 0, 1, 3 } },
    { "kick without marks with two players near the ball",
      12,
      "play_on",
      ballAt( Vector2D( 1.1, 0.0 ) ),
      ballAt( Vector2D( 2.1, 0.0 ), Vector2D( 0.94, 0.0 ) ),
      them( Vector2D( 0.0, 0.0 ) ),
      them( Vector2D( 0.0, 0.0 ) ),
      { other( true, 5, Vector2D( 1.5, 0.5 ) ) },
      {} },
    { "kick without marks while another player tackles",
      12,
      "play_on",
      ballAt( Vector2D( 1.1, 0.0 ) ),
      ballAt( Vector2D( 2.1, 0.0 ), Vector2D( 0.94, 0.0 ) ),
      them( Vector2D( 0.0, 0.0 ) ),
      them( Vector2D( 0.0, 0.0 ) ),
      { tackling( other( true, 5, Vector2D( 2.5, 1.5 ) ) ) },
      {} },
    { "ball pushed by a player running into it, without marks",
      12,
      "play_on",
      ballAt( Vector2D( 1.1, 0.0 ) ),
      ballAt( Vector2D( 2.1, 0.0 ), Vector2D( 0.94, 0.0 ) ),
      them( Vector2D( 0.0, 0.0 ) ),
      them( Vector2D( 0.0, 0.0 ) ),
      { other( true, 5, Vector2D( 2.4, 0.2 ) ) },
      {} },
    { "slow ball rolling with rounded positions, without marks",
      12,
      "play_on",
      ballAt( Vector2D( 1.1, 0.0 ), Vector2D( 0.001, 0.0 ) ),
      ballAt( Vector2D( 1.1011, 0.0 ), Vector2D( 0.00094, 0.0 ) ),
      them( Vector2D( 0.0, 0.0 ) ),
      them( Vector2D( 0.0, 0.0 ) ),
      {},
      {} },
    { "kick marks on two players",
      13,
      "play_on",
      ballAt( Vector2D( 1.1, 0.0 ) ),
      ballAt( Vector2D( 2.1, 0.0 ), Vector2D( 0.94, 0.0 ) ),
      them( Vector2D( 0.0, 0.0 ) ),
      kicking( them( Vector2D( 0.0, 0.0 ) ) ),
      { kicking( other( true, 5, Vector2D( 1.5, 0.5 ) ) ) },
      {} },
    { "kicker touching the ball afterwards",
      13,
      "play_on",
      ballAt( Vector2D( 1.1, 0.0 ) ),
      ballAt( Vector2D( 0.3, 0.0 ), Vector2D( -0.75, 0.0 ) ),
      them( Vector2D( 0.0, 0.0 ) ),
      kicking( them( Vector2D( 0.0, 0.0 ) ) ),
      {},
      {} },
    { "ball rolling freely",
      13,
      "play_on",
      ballAt( Vector2D( 1.1, 0.0 ), Vector2D( 1.0, 0.0 ) ),
      ballAt( Vector2D( 2.1, 0.0 ), Vector2D( 0.94, 0.0 ) ),
      them( Vector2D( 0.0, 0.0 ) ),
      kicking( them( Vector2D( 0.0, 0.0 ) ) ),
      {},
      {} },
    // the same dash where a collision or the referee may have moved the player
    { "dash next to a teammate",
      13,
      "play_on",
      {},
      {},
      DASH_BEFORE,
      DASH_AFTER,
      { other( true, 5, Vector2D( 0.5, 0.8 ) ) },
      {} },
    { "dash next to another opponent",
      13,
      "play_on",
      {},
      {},
      DASH_BEFORE,
      DASH_AFTER,
      { other( false, 7, Vector2D( 1.1, 0.5 ) ) },
      {} },
    { "dash onto the ball",
      13,
      "play_on",
      ballAt( Vector2D( 0.8, 0.1 ) ),
      ballAt( Vector2D( 0.8, 0.1 ) ),
      DASH_BEFORE,
      DASH_AFTER,
      {},
      {} },
    { "dash at a goal post",
      13,
      "play_on",
      {},
      {},
      them( Vector2D( 51.5, -7.0 ) ),
      them( Vector2D( 52.0, -7.0 ), Vector2D( 0.2, 0.0 ) ),
      {},
      {} },
    { "dash outside the field",
      13,
      "play_on",
      {},
      {},
      them( Vector2D( 55.5, 0.0 ) ),
      them( Vector2D( 56.0, 0.0 ), Vector2D( 0.2, 0.0 ) ),
      {},
      {} },
    { "dash near the ball at our kick-in",
      13,
      "kick_in_l",
      ballAt( Vector2D( 10.0, 0.0 ) ),
      ballAt( Vector2D( 10.0, 0.0 ) ),
      DASH_BEFORE,
      DASH_AFTER,
      {},
      {} },
    { "dash in the penalty area at our goal kick",
      13,
      "goal_kick_l",
      ballAt( Vector2D( -47.0, 0.0 ) ),
      ballAt( Vector2D( -47.0, 0.0 ) ),
      them( Vector2D( 40.0, 5.0 ) ),
      them( Vector2D( 40.5, 5.0 ), Vector2D( 0.2, 0.0 ) ),
      {},
      {} },
    // at their set play the referee moves our players after the step's
    // collisions: a teammate standing inside the circle, a step from the
    // opponent, may have run into him and been cleared away
    { "dash near the ball at their kick-in beside a teammate inside the circle",
      13,
      "kick_in_r",
      ballAt( Vector2D( 10.0, 0.0 ) ),
      ballAt( Vector2D( 10.0, 0.0 ) ),
      DASH_BEFORE,
      DASH_AFTER,
      { other( true, 5, Vector2D( 2.5, 1.0 ) ) },
      {} },
    // no teammate could have reached him, or none stood where the referee
    // clears: 11.5 m from the ball, a step beyond the circle of 9.15 m
    { "dash near the ball at their kick-in with no teammate near",
      13,
      "kick_in_r",
      ballAt( Vector2D( 10.0, 0.0 ) ),
      ballAt( Vector2D( 10.0, 0.0 ) ),
      DASH_BEFORE,
      DASH_AFTER,
      { other( true, 5, Vector2D( 3.5, 4.0 ) ) },
      { 1 } },
    { "dash near the ball at their kick-in beside a teammate outside the circle",
      13,
      "kick_in_r",
      ballAt( Vector2D( 10.0, 0.0 ) ),
      ballAt( Vector2D( 10.0, 0.0 ) ),
      DASH_BEFORE,
      DASH_AFTER,
      { other( true, 5, Vector2D( -1.5, 0.0 ) ) },
      { 1 } },
    { "dash far from the ball at their kick-in",
      13,
      "kick_in_r",
      ballAt( Vector2D( 30.0, 0.0 ) ),
      ballAt( Vector2D( 30.0, 0.0 ) ),
      DASH_BEFORE,
      DASH_AFTER,
      {},
      { 1 } },
    { "dash far from the ball at our kick-in",
      13,
      "kick_in_l",
      ballAt( Vector2D( 30.0, 0.0 ) ),
      ballAt( Vector2D( 30.0, 0.0 ) ),
      DASH_BEFORE,
      DASH_AFTER,
      {},
      { 1 } },
    { "motion during kick-off", 13, "kick_off_l", {}, {}, DASH_BEFORE, DASH_AFTER, {}, {} },
    { "motion while tackling", 13, "play_on", {}, {}, DASH_BEFORE, tackling( DASH_AFTER ), {}, {} },

    // Edges of the checks' bounds: one case on each side where the bound
    // decides.
    // Views print whole degrees: 57 is over inertia 6.25's limit at speed
    // 0.4 (56.57) by less than a degree, so only inertia 7.5 (49.5) is out
    { "turn within a degree over a type's inertia",
      13,
      "play_on",
      {},
      {},
      them( Vector2D( 0.0, 0.0 ), Vector2D( 0.4, 0.0 ), 0.0 ),
      them( Vector2D( 0.4, 0.0 ), Vector2D( 0.16, 0.0 ), 57.0 ),
      { other( true, 5, Vector2D( 0.4, 0.8 ) ) },
      { 2 } },
    // beyond the field limit in the previous view only: that axis may have
    // been held there (its velocity against the move), the other shows
    // decay 0.45
    { "held at the edge of the field on x in the previous view only",
      13,
      "play_on",
      {},
      {},
      them( Vector2D( -55.6, 10.0 ), Vector2D( 0.1, 0.2 ) ),
      them( Vector2D( -55.4, 10.3 ), Vector2D( -0.03, 0.135 ) ),
      {},
      { 0, 1, 2 } },
    { "held at the edge of the field on y in the previous view only",
      13,
      "play_on",
      {},
      {},
      them( Vector2D( 10.0, 37.1 ), Vector2D( 0.2, -0.1 ) ),
      them( Vector2D( 10.3, 36.9 ), Vector2D( 0.135, 0.03 ) ),
      {},
      { 0, 1, 2 } },
    // held at the edge on y (only the position is moved there): the dash
    // that x shows is beyond type 1 all the same
    { "dash along the edge of the field held on y",
      13,
      "play_on",
      {},
      {},
      them( Vector2D( 10.0, 39.0 ), Vector2D( 0.5, 0.1 ) ),
      them( Vector2D( 10.0005, 39.0 ), Vector2D( 0.0002, 0.05 ) ),
      {},
      { 1 } },
    { "dash along the edge of the field held on x",
      13,
      "play_on",
      {},
      {},
      them( Vector2D( -57.5, 10.0 ), Vector2D( -0.1, 0.5 ) ),
      them( Vector2D( -57.5, 10.0005 ), Vector2D( -0.05, 0.0002 ) ),
      {},
      { 1 } },
    // a position of exactly 10 is printed to 0.0001 like 10.5: the velocity
    // 0.00004 off decay 0.5 x the move is within the rounding
    { "step from exactly 10 metres",
      13,
      "play_on",
      {},
      {},
      them( Vector2D( 10.0, 5.0 ), Vector2D( 0.2, 0.0 ) ),
      them( Vector2D( 10.5, 5.0 ), Vector2D( 0.25004, 0.0 ) ),
      {},
      { 0, 1, 3 } },
    // a free roll leaves the ball's velocity within ball_rand x decay (0.047
    // at speed 1) of decay x the velocity: 0.048 off is a kick, by the only
    // type that reaches the ball 1.1 away
    { "ball's velocity off a free roll by more than its decayed noise on x",
      13,
      "play_on",
      ballAt( Vector2D( 1.1, 0.0 ), Vector2D( 1.0, 0.0 ) ),
      ballAt( Vector2D( 2.1, 0.0 ), Vector2D( 0.988, 0.0 ) ),
      them( Vector2D( 0.0, 0.0 ) ),
      kicking( them( Vector2D( 0.0, 0.0 ) ) ),
      {},
      { 0, 1, 3 } },
    { "ball's velocity off a free roll by more than its decayed noise on y",
      13,
      "play_on",
      ballAt( Vector2D( 1.1, 0.0 ), Vector2D( 0.0, 1.0 ) ),
      ballAt( Vector2D( 1.1, 1.0 ), Vector2D( 0.0, 0.988 ) ),
      them( Vector2D( 0.0, 0.0 ) ),
      kicking( them( Vector2D( 0.0, 0.0 ) ) ),
      {},
      { 0, 1, 3 } },
    { "ball's velocity off a free roll within its decayed noise",
      13,
      "play_on",
      ballAt( Vector2D( 1.1, 0.0 ), Vector2D( 1.0, 0.0 ) ),
      ballAt( Vector2D( 2.1, 0.0 ), Vector2D( 0.986, 0.0 ) ),
      them( Vector2D( 0.0, 0.0 ) ),
      kicking( them( Vector2D( 0.0, 0.0 ) ) ),
      {},
      {} },
    // Steps whose velocity no decay explains: the referee may have placed
    // the player (its velocity stopped) with its word lost on the way, in
    // what still looks like one play mode. The speed check passes them
    // over; the turn check judges the player's own turn, which the referee
    // does not change.
    { "dash from standstill with a velocity no decay explains",
      13,
      "play_on",
      {},
      {},
      them( Vector2D( 0.0, 0.0 ) ),
      them( Vector2D( 0.5, 0.0 ), Vector2D( 0.1, 0.0 ) ),
      {},
      {} },
    // 0.6 m from standstill would be beyond types 1 and 3 (0.384, 0.522)
    { "placed 0.6 m by the referee",
      13,
      "play_on",
      {},
      {},
      them( Vector2D( 10.0, 5.0 ) ),
      them( Vector2D( 10.0, 5.6 ) ),
      {},
      {} },
    // the turn is beyond inertia 6.25 and 7.5 at speed 0.4; the placement
    // would be beyond types 1 and 3
    { "turned and placed by the referee",
      13,
      "play_on",
      {},
      {},
      them( Vector2D( 0.0, 0.0 ), Vector2D( 0.4, 0.0 ), 0.0 ),
      them( Vector2D( 0.4, 0.6 ), Vector2D( 0.0, 0.0 ), 60.0 ),
      {},
      { 2, 3 } },
};

class AnalyzerMotion : public AnalyzerTest, public ::testing::WithParamInterface< MotionCase > {};

TEST_P( AnalyzerMotion, ExcludesExactlyTheTypesThatCannotExplainIt )
{
    const MotionCase & c = GetParam();
    start( c.version );
    setMode( c.mode, GameTime( 7, 0 ) );
    warmUp();
    M_analyzer->reset( 2 );

    std::vector< ViewPlayer > before = c.others;
    before.push_back( c.before );
    std::vector< ViewPlayer > after = c.others;
    after.push_back( c.after );

    see( GameTime( 10, 0 ), c.ball_before, before );
    EXPECT_TRUE( excluded( 2 ).empty() ) << "the first view has nothing to compare with";
    see( GameTime( 11, 0 ), c.ball_after, after );
    EXPECT_EQ( excluded( 2 ), c.excluded );
}

INSTANTIATE_TEST_SUITE_P( Cases, AnalyzerMotion, ::testing::ValuesIn( MOTION_CASES ),
                          []( const ::testing::TestParamInfo< MotionCase > & info ) {
                              std::string name = info.param.name;
                              for ( char & ch : name )
                                  if ( !std::isalnum( static_cast< unsigned char >( ch ) ) ) ch = '_';
                              return name;
                          } );

// Motion is compared only between two views of one step in one play mode.
struct ContinuityCase {
    const char * name;
    GameTime second;
    const char * mode_between;  // referee word between the views, or null
    std::vector< int > excluded;
};

const ContinuityCase CONTINUITY_CASES[] = {
    { "next cycle", GameTime( 11, 0 ), nullptr, { 1 } },
    { "next stopped step", GameTime( 10, 1 ), nullptr, { 1 } },
    { "a cycle missed", GameTime( 12, 0 ), nullptr, {} },
    { "play mode changed", GameTime( 11, 0 ), "kick_in_r", {} },
};

void
PrintTo( const ContinuityCase & c, std::ostream * os )
{
    *os << c.name;
}

class AnalyzerContinuity : public AnalyzerTest, public ::testing::WithParamInterface< ContinuityCase > {};

TEST_P( AnalyzerContinuity, ComparesOnlyConsecutiveViewsOfOnePlayMode )
{
    const ContinuityCase & c = GetParam();
    marl::test::OutputCapture quiet;  // the world model warns of gaps
    warmUp();
    M_analyzer->reset( 2 );
    see( GameTime( 10, 0 ), ViewBall(), { DASH_BEFORE } );
    if ( c.mode_between ) setMode( c.mode_between, c.second );
    see( c.second, ViewBall(), { DASH_AFTER } );

    EXPECT_EQ( excluded( 2 ), c.excluded );
    // the motion of the new view is kept for the next step in any case
    const PlayerTypeAnalyzer::Data & d = *M_analyzer->opponentData( 2 );
    EXPECT_DOUBLE_EQ( d.M_pos.x, DASH_AFTER.pos.x );
    EXPECT_DOUBLE_EQ( d.M_vel.x, DASH_AFTER.vel.x );
    EXPECT_EQ( M_analyzer->updatedTime(), c.second );
}

INSTANTIATE_TEST_SUITE_P( Cases, AnalyzerContinuity, ::testing::ValuesIn( CONTINUITY_CASES ),
                          []( const ::testing::TestParamInfo< ContinuityCase > & info ) {
                              std::string name = info.param.name;
                              for ( char & ch : name )
                                  if ( ch == ' ' ) ch = '_';
                              return name;
                          } );

TEST_F( AnalyzerTest, SecondUpdateForTheSameTimeDoesNothing )
{
    warmUp();
    M_analyzer->reset( 2 );
    see( GameTime( 10, 0 ), ViewBall(), { DASH_BEFORE } );
    see( GameTime( 11, 0 ), ViewBall(), { DASH_AFTER } );
    M_analyzer->reset( 2 );
    M_analyzer->update( M_world->matchView() );
    EXPECT_TRUE( excluded( 2 ).empty() );
    // nothing stored either: the reset's clean start stays
    EXPECT_FALSE( M_analyzer->opponentData( 2 )->M_pos.valid() );
}

// The last candidate left is the type: a line on standard output. With
// pt_max 1 nobody else under analysis can hold it while it is held, and it
// is free again once its holder is put under analysis.
TEST_F( AnalyzerTest, DeterminesTheLastCandidateAndExcludesItForOthersAtPtMax )
{
    // the default type belongs to the goalie: candidates 1, 2 and 3
    M_player_param.parse( "(player_param (allow_mult_default_type 0))", 13.0 );
    warmUp();
    for ( const int unum : { 2, 3 } ) M_analyzer->reset( unum );
    const auto numbered = []( ViewPlayer p, const int unum, const double y ) {
        p.unum = unum;
        p.pos.y += y;
        return p;
    };
    see( GameTime( 10, 0 ), ViewBall(),
         { DECAY_BEFORE, numbered( DASH_BEFORE, 3, 0.0 ), numbered( DASH_BEFORE, 4, -20.0 ) } );

    // 2 takes a step of decay 0.5; 3 dashes beyond type 1's acceleration,
    // leaving 2 and 3, and 2 is held by then
    ::testing::internal::CaptureStdout();
    see( GameTime( 11, 0 ), ViewBall(),
         { decayedStep( 0.5 ), numbered( DASH_AFTER, 3, 0.0 ), numbered( DASH_BEFORE, 4, -20.0 ) } );
    EXPECT_EQ( ::testing::internal::GetCapturedStdout(), "[11, 0] OUR Coach: determined opponent 2 type = 2\n"
                                                         "[11, 0] OUR Coach: determined opponent 3 type = 3\n" );
    EXPECT_EQ( M_analyzer->typeUseCount(), ( std::vector< int >{ 1, 0, 1, 1 } ) );

    // 2 is substituted again and leaves the view: type 2 is free, and 4,
    // substituted too and stopping like 3, is left with it (the step to
    // the first view after its change is not judged)
    M_analyzer->reset( 2 );
    M_analyzer->reset( 4 );
    ::testing::internal::CaptureStdout();
    see( GameTime( 12, 0 ), ViewBall(), { numbered( DASH_AFTER, 3, 0.0 ), numbered( DASH_BEFORE, 4, -20.0 ) } );
    see( GameTime( 13, 0 ), ViewBall(), { numbered( DASH_AFTER, 3, 0.0 ), numbered( DASH_AFTER, 4, -20.0 ) } );
    EXPECT_EQ( ::testing::internal::GetCapturedStdout(), "[13, 0] OUR Coach: determined opponent 4 type = 2\n" );
    EXPECT_EQ( M_analyzer->opponentType( 2 ), -1 );
    EXPECT_EQ( M_analyzer->typeUseCount(), ( std::vector< int >{ 1, 0, 1, 1 } ) );
}

TEST_F( AnalyzerTest, AboveThePtMaxLimitOthersKeepTheType )
{
    M_player_param.parse( "(player_param (pt_max 2))", 13.0 );
    warmUp();
    M_analyzer->reset( 2 );
    M_analyzer->reset( 3 );
    ViewPlayer still = them( Vector2D( 20.0, 20.0 ) );
    still.unum = 3;
    see( GameTime( 10, 0 ), ViewBall(), { still, them( Vector2D( 0.0, 0.0 ), Vector2D( 0.4, 0.0 ), 0.0 ) } );
    ::testing::internal::CaptureStdout();
    see( GameTime( 11, 0 ), ViewBall(), { still, them( Vector2D( 0.4, 0.0 ), Vector2D( 0.2, 0.0 ), 30.0 ) } );
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ( M_analyzer->opponentType( 2 ), 2 );
    EXPECT_TRUE( excluded( 3 ).empty() );
}

// 0.75 from a speed of 0.3: within type 1's acceleration, but longer than
// any step its top speed allows (0.666). The velocity after it is type 1's
// decay times the move, which leaves type 1 alone: the top speed excludes it
// too, and the analysis starts over.
TEST_F( AnalyzerTest, StepBeyondTheTopSpeedOfTheTypeOfItsDecay )
{
    warmUp();
    M_analyzer->reset( 2 );
    see( GameTime( 10, 0 ), ViewBall(), { them( Vector2D( 0.0, 0.0 ), Vector2D( 0.3, 0.0 ) ) } );
    ::testing::internal::CaptureStdout();
    see( GameTime( 11, 0 ), ViewBall(), { them( Vector2D( 0.75, 0.0 ), Vector2D( 0.225, 0.0 ) ) } );
    EXPECT_EQ( ::testing::internal::GetCapturedStdout(),
               "[11, 0] OUR Coach: no player type for opponent 2. restart analysis.\n" );
}

// The server reports a change between the views of a step that the old type
// made (the referee's word for the stoppage being lost, the step looks like
// play): that step is not judged, the next one is.
TEST_F( AnalyzerTest, TheStepToTheFirstViewAfterAChangeIsNotJudged )
{
    warmUp();
    see( GameTime( 10, 0 ), ViewBall(), { DECAY_BEFORE } );
    M_analyzer->reset( 2 );
    see( GameTime( 11, 0 ), ViewBall(), { decayedStep( 0.45 ) } );
    EXPECT_TRUE( excluded( 2 ).empty() );
    see( GameTime( 12, 0 ), ViewBall(), { them( Vector2D( 21.0, 10.4 ), Vector2D( 0.5, -0.3 ) * 0.4 ) } );
    EXPECT_EQ( excluded( 2 ), ( std::vector< int >{ 1, 2, 3 } ) );
}

// A player missing from a view (sent off, say) keeps what was known of him,
// and the motion across his absence is not judged as one step.
TEST_F( AnalyzerTest, NoStepIsJudgedAcrossAnAbsence )
{
    warmUp();
    M_analyzer->reset( 2 );
    see( GameTime( 10, 0 ), ViewBall(), { DECAY_BEFORE } );
    see( GameTime( 11, 0 ), ViewBall(), {} );
    see( GameTime( 12, 0 ), ViewBall(), { decayedStep( 0.45 ) } );
    EXPECT_TRUE( excluded( 2 ).empty() );
    see( GameTime( 13, 0 ), ViewBall(), { them( Vector2D( 21.0, 10.4 ), Vector2D( 0.5, -0.3 ) * 0.4 ) } );
    EXPECT_EQ( excluded( 2 ), ( std::vector< int >{ 1, 2, 3 } ) );
    const int type = M_analyzer->opponentType( 2 );
    see( GameTime( 14, 0 ), ViewBall(), {} );
    EXPECT_EQ( excluded( 2 ), ( std::vector< int >{ 1, 2, 3 } ) );
    EXPECT_EQ( M_analyzer->opponentType( 2 ), type );
}

// A goalie appointed after a red card keeps the type he had on the field:
// he is not taken for the default type's goalie.
TEST_F( AnalyzerTest, AnAppointedGoalieIsNotTheDefaultType )
{
    warmUp();
    M_world->setCard( marl::RIGHT, 1, marl::GlobalPlayerObject::RED_CARD );
    M_world->setGoalie( marl::RIGHT, 5 );
    M_analyzer->reset( 5 );
    ViewPlayer goalie = them( Vector2D( 48.0, 0.0 ) );
    goalie.unum = 5;
    goalie.goalie = true;
    see( GameTime( 10, 0 ), ViewBall(), { goalie } );
    see( GameTime( 11, 0 ), ViewBall(), { goalie } );
    EXPECT_EQ( M_analyzer->opponentType( 5 ), -1 );
}

// Motion that no type explains: the analysis of that opponent starts over.
TEST_F( AnalyzerTest, RestartsWhenEveryTypeIsExcluded )
{
    warmUp();
    M_analyzer->reset( 2 );
    see( GameTime( 10, 0 ), ViewBall(), { DASH_BEFORE } );
    ::testing::internal::CaptureStdout();
    // a step of decay 0.4, longer than any type's top speed allows
    see( GameTime( 11, 0 ), ViewBall(), { them( Vector2D( 2.9995, 0.0 ), Vector2D( 1.0, 0.0 ) ) } );
    EXPECT_EQ( ::testing::internal::GetCapturedStdout(),
               "[11, 0] OUR Coach: no player type for opponent 2. restart analysis.\n" );
    EXPECT_EQ( M_analyzer->opponentType( 2 ), -1 );
    EXPECT_TRUE( excluded( 2 ).empty() );
    EXPECT_EQ( M_analyzer->opponentData( 2 )->M_excluded.size(), 4u );
}

// The referee may have moved an opponent near the ball at our set play: it
// is not decided then, even with one candidate left; the turn and the kick
// are checked all the same.
TEST_F( AnalyzerTest, NoDecisionWhereTheRefereeMayHaveMovedThePlayer )
{
    setMode( "kick_in_l", GameTime( 7, 0 ) );
    warmUp();
    M_analyzer->reset( 2 );
    see( GameTime( 10, 0 ), ballAt( Vector2D( 1.0, 0.0 ) ),
         { them( Vector2D( 0.0, 0.0 ), Vector2D( 0.4, 0.0 ), 0.0 ) } );
    // a turn beyond inertia 6.25 and 7.5, a kick beyond kickable area 0.985
    ::testing::internal::CaptureStdout();
    see( GameTime( 11, 0 ), ballAt( Vector2D( 2.0, 0.0 ), Vector2D( 0.94, 0.0 ) ),
         { kicking( them( Vector2D( 0.4, 0.0 ), Vector2D( 0.16, 0.0 ), 60.0 ) ) } );
    EXPECT_TRUE( M_analyzer->opponentData( 2 )->M_maybe_referee );
    EXPECT_EQ( excluded( 2 ), ( std::vector< int >{ 1, 2, 3 } ) );
    EXPECT_EQ( M_analyzer->opponentType( 2 ), -1 );

    // away from the ball it is decided
    see( GameTime( 12, 0 ), ballAt( Vector2D( 30.0, 0.0 ) ),
         { them( Vector2D( 0.5, 0.0 ), Vector2D( 0.0, 0.0 ), 60.0 ) } );
    EXPECT_EQ( M_analyzer->opponentType( 2 ), 0 );
    EXPECT_EQ( ::testing::internal::GetCapturedStdout(), "[12, 0] OUR Coach: determined opponent 2 type = 0\n" );
}

TEST_F( AnalyzerTest, GoalieIsAlwaysTheDefaultType )
{
    warmUp();
    M_analyzer->reset( 1 );
    EXPECT_EQ( M_analyzer->opponentType( 1 ), -1 );
    ViewPlayer goalie = them( Vector2D( 48.0, 0.0 ) );
    goalie.unum = 1;
    goalie.goalie = true;
    see( GameTime( 10, 0 ), ViewBall(), { goalie } );
    goalie.pos = Vector2D( 51.0, 0.0 );  // beyond every type
    see( GameTime( 11, 0 ), ViewBall(), { goalie } );
    EXPECT_EQ( M_analyzer->opponentType( 1 ), 0 );
}

// With one use of each type and no second default-type player, the default
// type belongs to the goalie and no one else can hold it; a second use
// (pt_max above 1) or multiple default types leave it to anyone.
TEST_F( AnalyzerTest, SingleDefaultTypeIsExcludedForEveryone )
{
    struct Rule {
        const char * allow_mult_default_type;
        const char * pt_max;
        int excluded;
    };
    for ( const Rule & rule : { Rule{ "1", "1", 0 }, Rule{ "0", "1", 1 }, Rule{ "0", "2", 0 }, Rule{ "1", "2", 0 } } )
    {
        M_player_param.parse( ( std::string( "(player_param (allow_mult_default_type " ) + rule.allow_mult_default_type
                                + ")(pt_max " + rule.pt_max + "))" )
                                  .c_str(),
                              13.0 );
        start( 13 );
        see( GameTime( 10, 0 ), ViewBall(), { DASH_BEFORE } );
        for ( int unum = 1; unum <= 11; ++unum )
        {
            const std::string rule_text = std::string( "allow_mult_default_type " ) + rule.allow_mult_default_type
                                          + ", pt_max " + rule.pt_max + ", player " + std::to_string( unum );
            EXPECT_EQ( M_analyzer->opponentData( unum )->M_excluded.at( 0 ), rule.excluded ) << rule_text;
            EXPECT_EQ( M_analyzer->teammateData( unum )->M_excluded.at( 0 ), rule.excluded ) << rule_text;
        }
    }
}

// More types announced later: every exclusion vector and the use counts
// follow; the goalie keeps its use of the default type.
TEST_F( AnalyzerTest, FollowsTheNumberOfTypes )
{
    see( GameTime( 10, 0 ), ViewBall(), { DASH_BEFORE } );
    EXPECT_EQ( M_analyzer->typeUseCount(), ( std::vector< int >{ 1, 0, 0, 0 } ) );
    M_player_param.parse( "(player_param (player_types 6))", 13.0 );
    see( GameTime( 11, 0 ), ViewBall(), { DASH_AFTER } );
    EXPECT_EQ( M_analyzer->typeUseCount(), ( std::vector< int >{ 1, 0, 0, 0, 0, 0 } ) );
    EXPECT_EQ( M_analyzer->opponentData( 4 )->M_excluded.size(), 6u );
}

// Five types of which the parameters of id 4 never arrived: it may be the
// true type of anyone, and it cannot be excluded. No opponent is named while
// it is open to him, however narrowly his steps pin the decay down to a
// known type's; an opponent that no known type explains is left
// undetermined, without a restart.
TEST_F( AnalyzerTest, NoOpponentIsNamedWhileATypeWithoutParametersIsOpen )
{
    M_player_param.parse( "(player_param (player_types 5))", 13.0 );
    warmUp();
    for ( const int unum : { 2, 3, 4 } ) M_analyzer->reset( unum );
    const auto numbered = []( ViewPlayer p, const int unum, const Vector2D & shift ) {
        p.unum = unum;
        p.pos += shift;
        return p;
    };
    // 3 moves like 2 elsewhere with decay 0.37, which no known type has; 4
    // takes 2's step near the centre, where positions are printed to 0.00001
    const Vector2D to_3( -40.0, -22.0 );
    const Vector2D to_4( -18.0, -6.0 );
    ViewPlayer third = numbered( decayedStep( 0.0 ), 3, to_3 );
    third.vel = Vector2D( 0.5, -0.3 ) * 0.37;

    ::testing::internal::CaptureStdout();
    see( GameTime( 10, 0 ), ViewBall(),
         { DECAY_BEFORE, numbered( DECAY_BEFORE, 3, to_3 ), numbered( DECAY_BEFORE, 4, to_4 ) } );
    see( GameTime( 11, 0 ), ViewBall(), { decayedStep( 0.45 ), third, numbered( decayedStep( 0.45 ), 4, to_4 ) } );

    // 2: decay 0.45 within about 0.0002, type 3 the one known type left
    EXPECT_EQ( excluded( 2 ), ( std::vector< int >{ 0, 1, 2 } ) );
    EXPECT_EQ( M_analyzer->opponentType( 2 ), -1 );
    // 3: no known type explains the step; nothing is excluded
    EXPECT_TRUE( excluded( 3 ).empty() );
    EXPECT_EQ( M_analyzer->opponentType( 3 ), -1 );
    // 4: decay 0.45 within 0.00003, and still not named
    EXPECT_EQ( excluded( 4 ), ( std::vector< int >{ 0, 1, 2 } ) );
    EXPECT_EQ( M_analyzer->opponentType( 4 ), -1 );
    EXPECT_EQ( ::testing::internal::GetCapturedStdout(), "" );
}

// P(X <= s) for X binomial with n draws and chance p, term by term.
double
binomialAtMost( const int s, const int n, const double p )
{
    double sum = 0.0;
    for ( int k = 0; k <= s; ++k )
    {
        sum += std::exp( std::lgamma( n + 1.0 ) - std::lgamma( k + 1.0 ) - std::lgamma( n - k + 1.0 )
                         + k * std::log( p ) + ( n - k ) * std::log1p( -p ) );
    }
    return sum;
}

// The player_type of types 4 to 8 was lost, and parameter sets drawn as the
// server draws types measure the risk of naming an opponent to whom they are
// open. The steps of the test above: 2's decay is pinned within about
// 0.0002, which dozens of the sets (decays from 0.3 to 0.5) still explain;
// 4's within 0.00003, which a few do: five lost types times their share is
// below 1 in 1000, but so few survivors do not make it sure (the 95 % bound
// is above): a lost type of decay 0.45001 would show the same step, and
// naming him type 3 would be wrong. He is not named yet. His kick from
// 1.084 m, which type 3 reaches (1.085), shuts out the sets that do not: he
// is then named, with the risk and its bound. 3, whom no known type
// explains, is not named, nor is anything excluded for him.
TEST_F( AnalyzerTest, ALostTypeIsOpenAtTheRiskItsDrawnSetsMeasure )
{
    M_player_param.parse( marl::ParameterMessages::CURRENT_SERVER_PLAYER_PARAM, 13.0 );
    M_player_param.parse( "(player_param (player_types 9)(allow_mult_default_type 1))", 13.0 );
    start( 13 );
    M_analyzer->setLostPlayerTypes( { 0, 5, 4, 4, 6, 7, 8, 9 } );
    const std::vector< int > lost = { 4, 5, 6, 7, 8 };
    EXPECT_EQ( M_analyzer->lostPlayerTypes(), lost );
    warmUp();
    for ( const int unum : { 2, 3, 4 } ) M_analyzer->reset( unum );
    const auto numbered = []( ViewPlayer p, const int unum, const Vector2D & shift ) {
        p.unum = unum;
        p.pos += shift;
        return p;
    };
    const Vector2D to_3( -40.0, -22.0 );
    const Vector2D to_4( -18.0, -6.0 );
    ViewPlayer third = numbered( decayedStep( 0.0 ), 3, to_3 );
    third.vel = Vector2D( 0.5, -0.3 ) * 0.37;
    const ViewPlayer fourth = numbered( decayedStep( 0.45 ), 4, to_4 );
    const ViewBall ball_near_fourth = ballAt( fourth.pos + Vector2D( 1.084, 0.0 ) );

    ::testing::internal::CaptureStdout();
    see( GameTime( 10, 0 ), ViewBall(),
         { DECAY_BEFORE, numbered( DECAY_BEFORE, 3, to_3 ), numbered( DECAY_BEFORE, 4, to_4 ) } );
    see( GameTime( 11, 0 ), ball_near_fourth, { decayedStep( 0.45 ), third, fourth } );
    EXPECT_EQ( ::testing::internal::GetCapturedStdout(), "" );

    constexpr double MAX_RISK = PlayerTypeAnalyzer::MAX_LOST_TYPE_RISK;
    constexpr int DRAWS = PlayerTypeAnalyzer::LOST_TYPE_DRAWS;
    const double open_types = static_cast< double >( lost.size() );
    const double risk_4 = M_analyzer->lostTypeRisk( 4 );
    const double bound_4 = M_analyzer->lostTypeRiskBound( 4 );
    EXPECT_GT( risk_4, 0.0 );
    EXPECT_LT( risk_4, MAX_RISK );
    EXPECT_GE( bound_4, MAX_RISK );
    EXPECT_EQ( M_analyzer->opponentType( 4 ), -1 );
    // the bound is the chance per type at which as few survivors come 5 %
    // of the time
    const int survivors_4 = static_cast< int >( std::lround( risk_4 / open_types * DRAWS ) );
    EXPECT_NEAR( binomialAtMost( survivors_4, DRAWS, bound_4 / open_types ), 0.05, 1e-9 );

    EXPECT_EQ( M_analyzer->opponentType( 2 ), -1 );
    EXPECT_GE( M_analyzer->lostTypeRisk( 2 ), MAX_RISK );
    EXPECT_LT( M_analyzer->lostTypeRisk( 2 ), 0.01 );
    // 3's step, which no known type explains, was disturbed as far as can
    // be known: it excludes nothing, though drawn sets would explain it
    EXPECT_EQ( M_analyzer->opponentType( 3 ), -1 );
    EXPECT_TRUE( excluded( 3 ).empty() );
    EXPECT_EQ( M_analyzer->lostTypeRisk( 3 ), open_types );
    EXPECT_EQ( M_analyzer->lostTypeRiskBound( 3 ), 1.0 );

    // the kick: the ball goes on, he rolls on by his velocity
    ViewPlayer kicker = kicking( fourth );
    kicker.pos += fourth.vel;
    kicker.vel = fourth.vel * 0.45;
    ::testing::internal::CaptureStdout();
    see( GameTime( 12, 0 ), ballAt( ball_near_fourth.pos + Vector2D( 1.0, 0.0 ), Vector2D( 0.94, 0.0 ) ), { kicker } );
    const std::string told = ::testing::internal::GetCapturedStdout();
    std::smatch line;
    ASSERT_TRUE( std::regex_match( told, line,
                                   std::regex( "\\[12, 0\\] OUR Coach: determined opponent 4 type = 3 \\(lost types "
                                               "not excluded: risk ([0-9.e-]+), below ([0-9.e-]+) at 95 %, 65536 "
                                               "draws\\)\n" ) ) )
        << told;
    EXPECT_EQ( M_analyzer->opponentType( 4 ), 3 );
    // the determination keeps the risk its line gives
    EXPECT_NEAR( M_analyzer->determinationRisk( 4 ), std::stod( line[1] ), 0.05 * std::stod( line[1] ) );
    EXPECT_EQ( M_analyzer->determinationRisk( 2 ), -1.0 );
    // printed to two digits
    EXPECT_NEAR( std::stod( line[1] ), M_analyzer->lostTypeRisk( 4 ), 0.05 * M_analyzer->lostTypeRisk( 4 ) );
    EXPECT_LT( M_analyzer->lostTypeRisk( 4 ), risk_4 );
    EXPECT_NEAR( std::stod( line[2] ), M_analyzer->lostTypeRiskBound( 4 ), 0.05 * M_analyzer->lostTypeRiskBound( 4 ) );
    EXPECT_LT( M_analyzer->lostTypeRiskBound( 4 ), MAX_RISK );

    // a stoppage opens every set again
    setMode( "kick_in_l", GameTime( 13, 0 ) );
    see( GameTime( 13, 0 ), ViewBall(), {} );
    EXPECT_EQ( M_analyzer->lostTypeRisk( 2 ), open_types );
}

// An opponent whose steps exclude every known type holds a type whose
// parameters were lost. His decay is 0.45 (types 0 to 2 out) and he kicks
// from 1.12 m, beyond type 3's kickable area of 1.085. With one lost type,
// which drawn sets of decay 0.45 and a larger area still explain, that is
// his: he is named it. With two lost, either may be his. A kick from 1.19 m
// is beyond every area the server draws (1.185 at most): no type, known or
// lost, explains him, and his analysis starts over.
TEST_F( AnalyzerTest, TheOnlyTypeLeftIsALostOne )
{
    struct Case {
        int player_types;
        std::vector< int > lost;
        double kick_distance;
        const char * told;  // at the kick
        int type;
    };
    const Case cases[] = {
        { 5, { 4 }, 1.12, "[12, 0] OUR Coach: determined opponent 2 type = 4 (a lost type: the only one left)\n", 4 },
        { 6, { 4, 5 }, 1.12, "", -1 },
        { 5, { 4 }, 1.19, "[12, 0] OUR Coach: no player type for opponent 2. restart analysis.\n", -1 },
    };
    for ( const Case & c : cases )
    {
        SCOPED_TRACE( c.told );
        startWithLostTypes( c.player_types, c.lost );
        const ViewPlayer stepped = decayedStep( 0.45 );
        const ViewBall ball = ballAt( stepped.pos + Vector2D( c.kick_distance, 0.0 ) );
        see( GameTime( 10, 0 ), ViewBall(), { DECAY_BEFORE } );
        see( GameTime( 11, 0 ), ball, { stepped } );
        ASSERT_EQ( excluded( 2 ), ( std::vector< int >{ 0, 1, 2 } ) );

        // he kicks and rolls on by his velocity
        ViewPlayer kicker = kicking( stepped );
        kicker.pos += stepped.vel;
        kicker.vel = stepped.vel * 0.45;
        ::testing::internal::CaptureStdout();
        see( GameTime( 12, 0 ), ballAt( ball.pos + Vector2D( 1.0, 0.0 ), Vector2D( 0.94, 0.0 ) ), { kicker } );
        EXPECT_EQ( ::testing::internal::GetCapturedStdout(), c.told );
        EXPECT_EQ( M_analyzer->opponentType( 2 ), c.type );
    }
}

// An opponent who holds a lost type of decay 0.42, which no known type has
// (0.3, 0.4, 0.45 and 0.5), shows steps that no known type explains: each
// alone is taken for a disturbed one and excludes nothing, but three whose
// decays agree are his type's. They exclude every known type: with one
// lost type he is named it at the third; with two, he is not named. Steps
// that disagree (a third of 0.35) exclude nothing, and with nothing lost
// neither do steps that agree.
TEST_F( AnalyzerTest, StepsAgreeingOnADecayNoKnownTypeHasAreALostTypes )
{
    struct Case {
        const char * name;
        int player_types;
        std::vector< int > lost;
        double third_decay;
        const char * told;  // at the third step
        std::vector< int > excluded;
    };
    const Case cases[] = {
        { "one lost type",
          5,
          { 4 },
          0.42,
          "[13, 0] OUR Coach: determined opponent 2 type = 4 (a lost type: the only one left)\n",
          { 0, 1, 2, 3 } },
        { "two lost types", 6, { 4, 5 }, 0.42, "", { 0, 1, 2, 3 } },
        { "steps that disagree", 5, { 4 }, 0.35, "", {} },
        { "nothing lost", 4, {}, 0.42, "", {} },
    };
    for ( const Case & c : cases )
    {
        SCOPED_TRACE( c.name );
        startWithLostTypes( c.player_types, c.lost );
        // steps of (0.5, -0.3), each ending at the velocity decay x the step
        const Vector2D step( 0.5, -0.3 );
        const double decays[] = { 0.42, 0.42, c.third_decay };
        Vector2D pos( 20.0, 11.0 );
        see( GameTime( 10, 0 ), ViewBall(), { them( pos ) } );
        std::string told;
        for ( int i = 0; i < 3; ++i )
        {
            pos += step;
            ::testing::internal::CaptureStdout();
            see( GameTime( 11 + i, 0 ), ViewBall(), { them( pos, step * decays[i] ) } );
            told += ::testing::internal::GetCapturedStdout();
            if ( i < 2 )
            {
                EXPECT_TRUE( excluded( 2 ).empty() ) << "after step " << i + 1;
            }
        }
        EXPECT_EQ( told, c.told );
        EXPECT_EQ( excluded( 2 ), c.excluded );
    }
}

// Type 4's parameters never arrived. Opponent 3's steps exclude every known
// type (a decay of 0.45 leaves type 3, whose inertia forbids his turn of 120
// degrees): he holds type 4. With pt_max 1 and the default type the
// goalie's, no one else can hold it, and opponent 2, left with type 3 and
// type 4, is type 3. Where the rule does not hold (pt_max 2, or the default
// type open to all), nobody is named.
TEST_F( AnalyzerTest, ATypeWithoutParametersProvablyHeldByAnotherIsNoLongerOpen )
{
    struct Rule {
        const char * player_param;
        const char * told;
    };
    const Rule rules[] = {
        { "(player_param (player_types 5)(pt_max 1)(allow_mult_default_type 0))",
          "[11, 0] OUR Coach: determined opponent 2 type = 3\n" },
        { "(player_param (player_types 5)(pt_max 2)(allow_mult_default_type 0))", "" },
        { "(player_param (player_types 5)(pt_max 1)(allow_mult_default_type 1))", "" },
    };
    for ( const Rule & rule : rules )
    {
        M_player_param.parse( rule.player_param, 13.0 );
        start( 13 );
        warmUp();
        for ( const int unum : { 2, 3 } ) M_analyzer->reset( unum );
        const Vector2D to_3( -40.0, -22.0 );
        ViewPlayer third_before = DECAY_BEFORE;
        third_before.unum = 3;
        third_before.pos += to_3;
        ViewPlayer third_after = decayedStep( 0.45 );
        third_after.unum = 3;
        third_after.pos += to_3;
        third_after.body = 120.0;

        ::testing::internal::CaptureStdout();
        see( GameTime( 10, 0 ), ViewBall(), { DECAY_BEFORE, third_before } );
        see( GameTime( 11, 0 ), ViewBall(), { decayedStep( 0.45 ), third_after } );
        EXPECT_EQ( ::testing::internal::GetCapturedStdout(), rule.told ) << rule.player_param;
        // 3 holds type 4 as far as can be known, and is not named
        EXPECT_EQ( M_analyzer->opponentType( 3 ), -1 ) << rule.player_param;
        EXPECT_EQ( M_analyzer->candidateTypes( 3 ), std::vector< int >() ) << rule.player_param;
    }
}

// Without the server's parameters the bounds would rest on an older
// server's noise: no step is judged, nobody is named, until they arrive.
TEST_F( AnalyzerTest, NothingIsJudgedWhileTheServerParametersAreLost )
{
    warmUp();
    M_analyzer->reset( 2 );
    M_analyzer->setServerParamLost( true );
    see( GameTime( 10, 0 ), ViewBall(), { DECAY_BEFORE } );
    ::testing::internal::CaptureStdout();
    see( GameTime( 11, 0 ), ViewBall(), { decayedStep( 0.45 ) } );
    EXPECT_EQ( ::testing::internal::GetCapturedStdout(), "" );
    EXPECT_TRUE( excluded( 2 ).empty() );
    EXPECT_EQ( M_analyzer->opponentType( 2 ), -1 );

    M_analyzer->setServerParamLost( false );
    see( GameTime( 12, 0 ), ViewBall(), { DECAY_BEFORE } );
    ::testing::internal::CaptureStdout();
    see( GameTime( 13, 0 ), ViewBall(), { decayedStep( 0.45 ) } );
    EXPECT_EQ( ::testing::internal::GetCapturedStdout(), "[13, 0] OUR Coach: determined opponent 2 type = 3\n" );
}

// A stoppage is where a team substitutes, and the server's word of the
// change may be lost: what the steps before it excluded for an opponent
// still under analysis is forgotten; a change back to play_on forgets
// nothing.
TEST_F( AnalyzerTest, AStoppageForgetsTheStepsOfOpponentsUnderAnalysis )
{
    warmUp();
    M_analyzer->reset( 2 );
    see( GameTime( 10, 0 ), ViewBall(), { DASH_BEFORE } );
    see( GameTime( 11, 0 ), ViewBall(), { DASH_AFTER } );
    ASSERT_EQ( excluded( 2 ), ( std::vector< int >{ 1 } ) );

    setMode( "play_on", GameTime( 12, 0 ) );
    see( GameTime( 12, 0 ), ViewBall(), { DASH_AFTER } );
    EXPECT_EQ( excluded( 2 ), ( std::vector< int >{ 1 } ) );

    setMode( "kick_in_l", GameTime( 13, 0 ) );
    see( GameTime( 13, 0 ), ViewBall(), { DASH_AFTER } );
    EXPECT_TRUE( excluded( 2 ).empty() );
    EXPECT_EQ( M_analyzer->opponentType( 2 ), -1 );
}

TEST_F( AnalyzerTest, ReportsIllegalUniformNumbers )
{
    warmUp();
    marl::test::OutputCapture capture;
    M_analyzer->reset( 12 );
    M_analyzer->reset( 0 );
    see( GameTime( 10, 0 ), ViewBall(), { them( Vector2D( 0.0, 0.0 ) ) } );
    ViewPlayer stranger = them( Vector2D( 5.0, 0.0 ) );
    stranger.unum = 12;
    see( GameTime( 11, 0 ), ViewBall(), { them( Vector2D( 0.0, 0.0 ) ), stranger } );

    static const std::regex tag( "^player_type_analyzer [0-9]+" );
    std::vector< std::string > lines;
    for ( const std::string & line : capture.lines() )
    {
        lines.push_back( std::regex_replace( line, tag, "@" ) );
    }
    // the world model's own analyzer meets the stranger too
    EXPECT_EQ( lines, ( std::vector< std::string >{ "@ Illegal unum = 12", "@ Illegal unum = 0",
                                                    "@ Illegal uniform number 12", "@ Illegal uniform number 12" } ) );
    EXPECT_EQ( M_analyzer->opponentType( 12 ), -1 );
    EXPECT_EQ( M_analyzer->opponentData( 12 ), nullptr );
}

// Once the number of types is known, an update allocates nothing: with every
// type known, and with a lost type whose drawn sets the checks judge.
TEST_F( AnalyzerTest, UpdateAllocatesNothing )
{
    struct Setup {
        const char * player_param;
        std::vector< int > lost;
    };
    const Setup setups[] = {
        { "(player_param (player_types 4))", {} },
        { "(player_param (player_types 5))", { 4 } },
    };
    for ( const Setup & setup : setups )
    {
        M_player_param.parse( setup.player_param, 13.0 );
        start( 13 );
        M_analyzer->setLostPlayerTypes( setup.lost );
        warmUp();
        for ( int unum = 2; unum <= 11; ++unum ) M_analyzer->reset( unum );
        std::vector< ViewPlayer > players;
        for ( int unum = 2; unum <= 11; ++unum )
        {
            players.push_back( other( true, unum, Vector2D( -40.0 + 3.0 * unum, -20.0 ) ) );
            players.push_back( them( Vector2D( -40.0 + 3.0 * unum, 20.0 ) ) );
            players.back().unum = unum;
        }
        see( GameTime( 10, 0 ), ballAt( Vector2D( 0.0, 0.0 ) ), players );

        long allocations = 0;
        for ( int cycle = 11; cycle < 20; ++cycle )
        {
            for ( ViewPlayer & p : players )
            {
                p.pos.x += 0.3;
                p.vel = Vector2D( 0.12, 0.0 );
                p.body += ( cycle % 2 ) ? 20.0 : 0.0;
            }
            const std::string text = viewText( cycle, ballAt( Vector2D( 0.1 * cycle, 0.0 ) ), players );
            M_sensor.parse( text.c_str(), M_version, GameTime( cycle, 0 ) );
            M_world->updateAfterSeeGlobal( M_sensor, GameTime( cycle, 0 ) );

            const long before = marl::test::allocationCount();
            M_analyzer->update( M_world->matchView() );
            allocations += marl::test::allocationCount() - before;
        }
        EXPECT_EQ( allocations, 0 ) << setup.player_param;
    }
}

}  // namespace
