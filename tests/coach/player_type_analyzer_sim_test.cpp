// Opponents of known hidden types play a match under the server's rules of
// motion, as the practice server simulates them; the analyzer watches it
// through see_global texts taken over by the world model. It must never settle on a wrong type, never exclude the true
// one, and work out most of them within a few hundred cycles.

#include "marl/coach/sensors/global_visual_sensor.h"
#include "marl/coach/world/global_world_model.h"
#include "marl/coach/models/player_type_analyzer.h"
#include "marl/param/match_params.h"
#include "marl/common/game_mode.h"
#include "marl/param/player_param.h"
#include "marl/param/player_type.h"
#include "marl/param/server_param.h"
#include "marl/geometry/angle_deg.h"
#include "practice/body_physics.h"
#include "practice/collisions.h"
#include "practice/player_type_draw.h"
#include "support/output_capture.h"
#include "support/view_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace marl {
namespace {

constexpr int TEAM_SIZE = PLAYERS_PER_SIDE;

// The parameter sets of the recorded server.
void
loadServerFixtures( ServerParam & server_param, PlayerParam & player_param )
{
    server_param.parse( test::fixtureLines( "server/server_param.txt" ).at( 0 ).c_str(), 13.0 );
    player_param.parse( test::fixtureLines( "server/player_param.txt" ).at( 0 ).c_str(), 13.0 );
}

// The 18 types the recorded server drew.
std::vector< PlayerType >
recordedTypes( const ServerParam & server_param )
{
    std::vector< PlayerType > types;
    for ( const std::string & line : test::fixtureLines( "server/player_types.txt" ) )
    {
        types.emplace_back( server_param, line.c_str(), 13.0 );
    }
    return types;
}

// player_types types drawn from seed as the practice server draws them, with
// speed_delta_max as the top of the speed delta range (0 on the current
// server).
std::vector< PlayerType >
drawnTypes( const ServerParam & sp, const PlayerParam & pp, const unsigned seed, const double speed_delta_max )
{
    PlayerParam widened;
    widened.parse( pp.toStr().c_str(), 13.0 );
    widened.parse( ( "(player_param (player_speed_max_delta_max " + std::to_string( speed_delta_max ) + "))" ).c_str(),
                   13.0 );
    std::mt19937 rng( seed );
    return practice::drawPlayerTypes( sp, widened, rng );
}

struct SimPlayer {
    SideID side = LEFT;
    int unum = 0;
    bool goalie = false;
    const PlayerType * type = nullptr;
    practice::PlayerBody motion;  // tackle_cycles: views still showing the tackle
    Vector2D target;              // where it strolls to
};

// One match between two teams under the server's rules of motion, as the
// practice server's units apply them (practice::BodyPhysics: dashes, turns
// with noisy moments, kicks within the kickable area, the move with its
// limits, noise and decay, stamina and effort; practice::separateOverlap:
// overlapping objects pushed apart with their velocities reversed and cut to
// a tenth). The practice server dashes along the body only: a dash to the
// side or back is its push turned to that direction, at the server's
// direction rate. Players in a tackle are frozen for tackle_cycles. The ball
// leaving the field gives a kick-in, during which the referee keeps the
// defending side 9.15 metres away; the next kick restarts play. Every step
// yields the see_global text a coach receives.
class Match {
public:
    Match( const ServerParam & sp, const std::vector< const PlayerType * > & left_types,
           const std::vector< const PlayerType * > & right_types, const unsigned seed )
        : M_sp( sp )
        , M_rng( seed )
        , M_physics( sp, M_rng )
    {
        for ( int i = 0; i < TEAM_SIZE; ++i )
        {
            M_players.push_back( makePlayer( LEFT, i + 1, left_types[i] ) );
        }
        for ( int i = 0; i < TEAM_SIZE; ++i )
        {
            M_players.push_back( makePlayer( RIGHT, i + 1, right_types[i] ) );
        }
    }

    int cycle() const { return M_cycle; }

    // The opponents' field players stand at the field's edge beyond a touch
    // line and stroll to points farther out, where the server holds them.
    void sendOpponentsToTheEdge()
    {
        M_opponents_to_edge = true;
        for ( SimPlayer & p : M_players )
        {
            if ( p.side != RIGHT || p.goalie ) continue;
            p.motion.pos.y = ( p.motion.pos.y < 0.0 ? -39.0 : 39.0 );
            p.target = Vector2D( uniform( -45.0, 45.0 ), p.motion.pos.y * 2.0 );
        }
    }

    // The referee word announced during the last step, or empty.
    const std::string & refereeWord() const { return M_referee; }

    // One simulation step: every player acts, then everything moves.
    void step()
    {
        M_referee.clear();
        for ( SimPlayer & p : M_players ) p.motion.kicked = false;

        for ( SimPlayer & p : M_players )
        {
            act( p );
        }
        for ( SimPlayer & p : M_players )
        {
            M_physics.movePlayer( p.motion, *p.type );
            M_physics.updateStamina( p.motion, *p.type );
        }
        M_physics.moveBall( M_ball );
        collide();
        for ( SimPlayer & p : M_players ) practice::BodyPhysics::holdInPlayerArea( p.motion );
        ++M_cycle;
        refereeStep();
    }

    // The see_global text of the current state, as the server prints it.
    std::string view() const
    {
        std::string text = "(see_global " + std::to_string( M_cycle ) + " ((g r) 52.5 0) ((g l) -52.5 0) ((b) ";
        appendNumbers( &text, { M_ball.pos.x, M_ball.pos.y, M_ball.vel.x, M_ball.vel.y } );
        text += ")";
        for ( const SimPlayer & p : M_players )
        {
            const practice::PlayerBody & m = p.motion;
            text += p.side == LEFT ? " ((p \"OUR_team\" " : " ((p \"THEIR_team\" ";
            text += std::to_string( p.unum );
            text += p.goalie ? " goalie) " : ") ";
            appendNumbers( &text, { m.pos.x, m.pos.y, m.vel.x, m.vel.y } );
            char buf[32];
            std::snprintf( buf, sizeof( buf ), " %.0f 0", std::round( m.body ) );
            text += buf;
            if ( m.kicked ) text += " k";
            if ( m.tackle_cycles > 0 ) text += " t";
            text += ")";
        }
        text += ")";
        return text;
    }

private:
    static void appendNumbers( std::string * text, std::initializer_list< double > values )
    {
        bool first = true;
        for ( const double v : values )
        {
            char buf[32];
            std::snprintf( buf, sizeof( buf ), first ? "%g" : " %g", v );
            *text += buf;
            first = false;
        }
    }

    double uniform( const double lo, const double hi )
    {
        return std::uniform_real_distribution< double >( lo, hi )( M_rng );
    }

    bool chance( const double p ) { return uniform( 0.0, 1.0 ) < p; }

    Vector2D randomPoint() { return Vector2D( uniform( -45.0, 45.0 ), uniform( -28.0, 28.0 ) ); }

    SimPlayer makePlayer( const SideID side, const int unum, const PlayerType * type )
    {
        SimPlayer p;
        p.side = side;
        p.unum = unum;
        p.goalie = ( unum == 1 );
        p.type = type;
        p.motion.pos = p.goalie ? Vector2D( side == LEFT ? -48.0 : 48.0, 0.0 ) : randomPoint();
        p.motion.body = uniform( -180.0, 180.0 );
        M_physics.resetStamina( p.motion, *type );
        p.target = randomPoint();
        return p;
    }

    bool setPlayOfSide( const SideID side ) const
    {
        return M_mode != "play_on" && ( M_mode.back() == 'l' ) == ( side == LEFT );
    }

    // The chaser of a side: its field player nearest to the ball.
    bool isChaser( const SimPlayer & p ) const
    {
        double best = 1.0e9;
        const SimPlayer * chaser = nullptr;
        for ( const SimPlayer & q : M_players )
        {
            if ( q.side != p.side || q.goalie || q.motion.tackle_cycles > 0 ) continue;
            const double d = q.motion.pos.distanceTo( M_ball.pos );
            if ( d < best )
            {
                best = d;
                chaser = &q;
            }
        }
        // during a set play only the side that takes it goes to the ball
        return chaser == &p && ( M_mode == "play_on" || setPlayOfSide( p.side ) );
    }

    void act( SimPlayer & p )
    {
        practice::PlayerBody & m = p.motion;
        if ( m.tackle_cycles > 0 )
        {
            --m.tackle_cycles;
        }
        else if ( isChaser( p ) )
        {
            const double to_ball = ( M_ball.pos - m.pos ).direction().degrees();
            if ( m.pos.distanceTo( M_ball.pos ) <= p.type->kickableArea() )
            {
                M_physics.kick( m, *p.type, M_ball, uniform( 20.0, 100.0 ), uniform( -180.0, 180.0 ) );
            }
            else if ( std::fabs( AngleDeg::normalize( to_ball - m.body ) ) > 20.0 )
            {
                M_physics.turn( m, *p.type, turnMomentTo( p, to_ball ) );
            }
            else
            {
                dash( p, 100.0, 0.0 );
            }
        }
        else
        {
            strollOrIdle( p );
        }
    }

    // A field player's own business: runs, turns, stands, now and then
    // tackles; back into the field when it strays.
    void strollOrIdle( SimPlayer & p )
    {
        practice::PlayerBody & m = p.motion;
        if ( M_opponents_to_edge && p.side == RIGHT && !p.goalie )
        {
            if ( m.pos.distanceTo( p.target ) < 2.0 || chance( 0.01 ) )
            {
                p.target = Vector2D( uniform( -45.0, 45.0 ), m.pos.y < 0.0 ? -78.0 : 78.0 );
            }
        }
        else if ( std::fabs( m.pos.x ) > 48.0 || std::fabs( m.pos.y ) > 31.0 )
        {
            p.target = randomPoint();
        }
        if ( m.pos.distanceTo( p.target ) < 2.0 || chance( 0.01 ) )
        {
            p.target = randomPoint();
        }

        const double r = uniform( 0.0, 1.0 );
        if ( r < 0.45 )
        {
            const double power = chance( 0.5 ) ? 100.0 : uniform( 10.0, 100.0 );
            static const double DIRS[] = { 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 45.0, -90.0, 90.0, 180.0 };
            dash( p, power, DIRS[std::uniform_int_distribution< int >( 0, 9 )( M_rng )] );
        }
        else if ( r < 0.65 )
        {
            M_physics.turn( m, *p.type, uniform( -180.0, 180.0 ) );
        }
        else if ( r < 0.85 )
        {
            M_physics.turn( m, *p.type, turnMomentTo( p, ( p.target - m.pos ).direction().degrees() ) );
        }
        else if ( r < 0.86 && !p.goalie )
        {
            m.tackle_cycles = M_sp.tackleCycles();
        }
    }

    // The moment that turns the body to dir at the current speed.
    double turnMomentTo( const SimPlayer & p, const double dir ) const
    {
        const double angle = AngleDeg::normalize( dir - p.motion.body );
        return angle * ( 1.0 + p.type->inertiaMoment() * p.motion.vel.length() );
    }

    // The practice server's dash, its push turned by dir off the body at the
    // server's rate for that direction.
    void dash( SimPlayer & p, const double power, const double dir )
    {
        practice::PlayerBody & m = p.motion;
        const Vector2D before = m.accel;
        M_physics.dash( m, *p.type, power );
        const double push = ( m.accel - before ).length();
        m.accel = before + Vector2D::fromPolar( push * M_sp.dashDirRate( dir ), AngleDeg( m.body + dir ) );
    }

    // Overlapping objects are pushed apart, their velocities reversed and
    // cut to a tenth.
    void collide()
    {
        for ( std::size_t i = 0; i < M_players.size(); ++i )
        {
            practice::PlayerBody & a = M_players[i].motion;
            const double a_size = M_players[i].type->playerSize();
            for ( std::size_t k = i + 1; k < M_players.size(); ++k )
            {
                practice::PlayerBody & b = M_players[k].motion;
                practice::separateOverlap( { a.pos, a.vel, a_size },
                                           { b.pos, b.vel, M_players[k].type->playerSize() } );
            }
            practice::separateOverlap( { a.pos, a.vel, a_size }, { M_ball.pos, M_ball.vel, M_sp.ballSize() } );
        }
    }

    // The ball out of the field gives a kick-in; a kick restarts play.
    void refereeStep()
    {
        if ( M_mode == "play_on" )
        {
            if ( std::fabs( M_ball.pos.x ) > 52.5 || std::fabs( M_ball.pos.y ) > 34.0 )
            {
                M_ball.pos = Vector2D( std::max( -52.0, std::min( 52.0, M_ball.pos.x ) ),
                                       std::max( -34.0, std::min( 34.0, M_ball.pos.y ) ) );
                M_ball.vel = Vector2D( 0.0, 0.0 );
                M_mode = chance( 0.5 ) ? "kick_in_l" : "kick_in_r";
                M_referee = M_mode;
            }
            return;
        }

        bool kicked = false;
        for ( const SimPlayer & p : M_players ) kicked = kicked || p.motion.kicked;
        if ( kicked )
        {
            M_mode = "play_on";
            M_referee = M_mode;
            return;
        }
        // the defending side keeps its distance
        for ( SimPlayer & p : M_players )
        {
            if ( setPlayOfSide( p.side ) ) continue;
            const Vector2D rel = p.motion.pos - M_ball.pos;
            if ( rel.length() < 9.15 )
            {
                p.motion.pos = M_ball.pos + Vector2D::fromPolar( 9.2, rel.direction() );
            }
        }
    }

    const ServerParam & M_sp;
    std::mt19937 M_rng;
    const practice::BodyPhysics M_physics;
    std::vector< SimPlayer > M_players;
    practice::BallBody M_ball;
    int M_cycle = 0;
    bool M_opponents_to_edge = false;
    std::string M_mode = "play_on";
    std::string M_referee;
};

// What became of one opponent under analysis.
struct Outcome {
    int unum = 0;
    int true_type = 0;
    int determined_type = -1;
    int determined_cycle = -1;
    int true_type_excluded_cycle = -1;
};

// Who watches the match: an analyzer of the test's own on the given
// parameter sets, or the world model with the analyzer it owns (on the
// process-wide sets), told of the hidden changes as the agent tells it.
enum class Watcher { OWN_ANALYZER, WORLD_MODEL };

// Plays one match of cycles steps in which the right team (the opponents)
// has just changed its field players to hidden_types (unums 2 on; the
// goalie keeps the default type) and the coach of the left team watches.
std::vector< Outcome >
watchMatch( const ServerParam & sp, const PlayerParam & pp, const PlayerTypeSet & type_set,
            const std::vector< int > & hidden_types, const unsigned seed, const int cycles, const double version,
            const Watcher watcher = Watcher::OWN_ANALYZER, const bool opponents_to_edge = false,
            const MatchParams * world_params = nullptr )
{
    std::vector< const PlayerType * > ours( TEAM_SIZE, type_set.get( 0 ) );
    std::vector< const PlayerType * > theirs( TEAM_SIZE, type_set.get( 0 ) );
    for ( std::size_t i = 0; i < hidden_types.size(); ++i )
    {
        theirs[i + 1] = type_set.get( hidden_types[i] );
    }

    Match match( sp, ours, theirs, seed );
    if ( opponents_to_edge ) match.sendOpponentsToTheEdge();
    const MatchParams defaults;
    GlobalWorldModel world( world_params ? *world_params : defaults );
    world.init( LEFT, static_cast< int >( version ) );
    std::unique_ptr< PlayerTypeAnalyzer > own;
    if ( watcher == Watcher::OWN_ANALYZER )
    {
        own.reset( new PlayerTypeAnalyzer( sp, pp, type_set ) );
    }
    const PlayerTypeAnalyzer & analyzer = ( own ? *own : world.playerTypeAnalyzer() );

    std::vector< Outcome > outcomes;
    for ( std::size_t i = 0; i < hidden_types.size(); ++i )
    {
        Outcome o;
        o.unum = static_cast< int >( i ) + 2;
        o.true_type = hidden_types[i];
        outcomes.push_back( o );
        if ( own )
        {
            own->reset( o.unum );
        }
        else
        {
            world.setPlayerType( RIGHT, o.unum, -1 );
        }
    }

    GameMode mode;
    mode.update( "play_on", GameTime( 0, 0 ) );
    world.updatePlayMode( mode, GameTime( 0, 0 ) );

    GlobalVisualSensor sensor;
    std::mt19937 gaps( seed + 1 );
    for ( int c = 0; c < cycles; ++c )
    {
        match.step();
        const GameTime now( match.cycle(), 0 );
        // referee words caused by the step come before the view
        if ( !match.refereeWord().empty() && match.refereeWord() != "play_on" )
        {
            mode.update( match.refereeWord(), now );
            world.updatePlayMode( mode, now );
        }

        // now and then a view is lost
        if ( std::uniform_real_distribution< double >( 0.0, 1.0 )( gaps ) >= 0.005 )
        {
            const std::string text = match.view();
            sensor.parse( text.c_str(), version, now );
            world.updateAfterSeeGlobal( sensor, now );
            if ( own ) own->update( world.matchView() );
        }

        // play_on after a kick arrives after the view of that step
        if ( match.refereeWord() == "play_on" )
        {
            mode.update( "play_on", now );
            world.updatePlayMode( mode, now );
        }

        for ( Outcome & o : outcomes )
        {
            const PlayerTypeAnalyzer::Data & d = *analyzer.opponentData( o.unum );
            const int type = ( own ? d.M_type : world.heteroID( RIGHT, o.unum ) );
            if ( o.determined_cycle < 0 && type != -1 )
            {
                o.determined_cycle = match.cycle();
                o.determined_type = type;
            }
            if ( o.true_type_excluded_cycle < 0 && d.M_excluded.at( o.true_type ) != 0 )
            {
                o.true_type_excluded_cycle = match.cycle();
            }
        }
    }
    return outcomes;
}

struct TypeSetCase {
    const char * name;
    unsigned seed;           // 0: the recorded server's types
    double speed_delta_max;  // top of the speed delta range of drawn types
    double version;          // the coach's protocol version
    const char * test_name;
};

void
PrintTo( const TypeSetCase & c, std::ostream * os )
{
    *os << c.name;
}

class AnalyzerOnSimulatedMotion : public ::testing::TestWithParam< TypeSetCase > {};

// Every non-default type is hidden once (types 1 to 10 in one match, 11 to
// 17 in a second), and the default type in a third match in which the
// server allows several players of it.
TEST_P( AnalyzerOnSimulatedMotion, NeverWrongAndMostlyDeterminedWithinAFewHundredCycles )
{
    const TypeSetCase & tc = GetParam();
    ServerParam sp;
    PlayerParam pp;
    loadServerFixtures( sp, pp );

    // The world model warns of the views lost on purpose, and the process-wide
    // player parameters may not know 18 types: their lines are not looked at.
    test::OutputCapture quiet;

    PlayerTypeSet type_set( sp, pp );
    const std::vector< PlayerType > types =
        ( tc.seed == 0 ? recordedTypes( sp ) : drawnTypes( sp, pp, tc.seed, tc.speed_delta_max ) );
    for ( const PlayerType & t : types ) type_set.insert( t );
    ASSERT_EQ( type_set.playerTypeMap().size(), 18u );

    constexpr int CYCLES = 400;
    std::vector< Outcome > all;
    testing::internal::CaptureStdout();
    // The third match is played where the server allows several players of
    // the default type, so that it too can be hidden.
    PlayerParam pp_mult;
    pp_mult.parse( test::fixtureLines( "server/player_param.txt" ).at( 0 ).c_str(), 13.0 );
    pp_mult.parse( "(player_param (allow_mult_default_type 1))", 13.0 );
    struct Hidden {
        const PlayerParam & param;
        std::vector< int > types;
    };
    const Hidden matches[] = {
        { pp, { 4, 1, 9, 2, 7, 10, 3, 6, 5, 8 } },
        { pp, { 13, 17, 11, 15, 12, 16, 14 } },
        { pp_mult, { 0, 12, 5, 17, 3 } },
    };
    for ( const Hidden & m : matches )
    {
        const std::vector< Outcome > outcomes = watchMatch(
            sp, m.param, type_set, m.types, tc.seed + static_cast< unsigned >( m.types.size() ), CYCLES, tc.version );
        all.insert( all.end(), outcomes.begin(), outcomes.end() );
    }
    const std::string lines = testing::internal::GetCapturedStdout();

    int determined = 0;
    int wrong = 0;
    std::vector< int > cycles_needed;
    for ( const Outcome & o : all )
    {
        EXPECT_EQ( o.true_type_excluded_cycle, -1 )
            << "opponent " << o.unum << " of type " << o.true_type << ": its true type was excluded at cycle "
            << o.true_type_excluded_cycle;
        if ( o.determined_cycle < 0 ) continue;
        ++determined;
        cycles_needed.push_back( o.determined_cycle );
        if ( o.determined_type != o.true_type )
        {
            ++wrong;
            ADD_FAILURE() << "opponent " << o.unum << " of type " << o.true_type << " determined as "
                          << o.determined_type;
        }
    }
    EXPECT_EQ( lines.find( "restart analysis" ), std::string::npos ) << lines;

    std::sort( cycles_needed.begin(), cycles_needed.end() );
    const int median = cycles_needed.empty() ? -1 : cycles_needed[cycles_needed.size() / 2];
    std::cout << "[ analysis ] " << tc.name << ": determined " << determined << " of " << all.size() << ", wrong "
              << wrong << ", cycles to determination: median " << median << ", longest "
              << ( cycles_needed.empty() ? -1 : cycles_needed.back() ) << std::endl;

    EXPECT_EQ( wrong, 0 );
    EXPECT_GE( determined * 10, static_cast< int >( all.size() ) * 7 );
}

// Opponents held at the field's edge while they run along it (the server
// moves only their positions back): the free axis still tells their types,
// and the held one never excludes the true type.
TEST( AnalyzerOnSimulatedMotionAtTheEdge, NeverWrongAndMostlyDeterminedWhileHeldAtTheEdge )
{
    ServerParam sp;
    PlayerParam pp;
    loadServerFixtures( sp, pp );
    test::OutputCapture quiet;
    PlayerTypeSet type_set( sp, pp );
    for ( const PlayerType & t : recordedTypes( sp ) ) type_set.insert( t );

    const std::vector< int > hidden = { 4, 1, 9, 2, 7, 10, 3, 6, 5, 8 };
    const std::vector< Outcome > outcomes =
        watchMatch( sp, pp, type_set, hidden, 5, 400, 13.0, Watcher::OWN_ANALYZER, true );
    int determined = 0;
    for ( const Outcome & o : outcomes )
    {
        EXPECT_EQ( o.true_type_excluded_cycle, -1 ) << "opponent " << o.unum;
        if ( o.determined_cycle < 0 ) continue;
        ++determined;
        EXPECT_EQ( o.determined_type, o.true_type ) << "opponent " << o.unum;
    }
    EXPECT_GE( determined, 8 );
}

// The world model hands a hidden change to the analyzer it owns and takes
// the types it determines over into its table of opponent types.
TEST( PlayerTypeAnalyzerInWorldModel, TakesOverTheDeterminedTypes )
{
    test::OutputCapture quiet;
    MatchParams params;
    ServerParam & sp = params.server();
    PlayerParam & pp = params.player();
    loadServerFixtures( sp, pp );
    PlayerTypeSet & type_set = params.types();
    type_set.resetDefaultType( sp );
    for ( const PlayerType & t : recordedTypes( sp ) ) type_set.insert( t );
    ASSERT_EQ( type_set.playerTypeMap().size(), 18u );

    const std::vector< int > hidden = { 4, 1, 9, 2, 7, 10, 3, 6, 5, 8 };
    const std::vector< Outcome > outcomes =
        watchMatch( sp, pp, type_set, hidden, 11, 400, 13.0, Watcher::WORLD_MODEL, false, &params );
    int determined = 0;
    for ( const Outcome & o : outcomes )
    {
        if ( o.determined_cycle < 0 ) continue;
        ++determined;
        EXPECT_EQ( o.determined_type, o.true_type ) << "opponent " << o.unum;
        // -1 while under analysis, from the first view on
        EXPECT_GT( o.determined_cycle, 1 ) << "opponent " << o.unum;
    }
    EXPECT_GE( determined, 7 );
}

// Right after the reports of hidden changes the table holds -1 for those
// opponents, while the goalie and the others keep the default type.
TEST( PlayerTypeAnalyzerInWorldModel, ReportedChangesAreUnknownUntilDetermined )
{
    test::OutputCapture quiet;
    MatchParams params;
    loadServerFixtures( params.server(), params.player() );

    GlobalWorldModel world( params );
    world.init( LEFT, 13 );
    world.setPlayerType( RIGHT, 5, -1 );
    world.setPlayerType( LEFT, 6, -1 );
    EXPECT_EQ( world.heteroID( RIGHT, 5 ), -1 );
    EXPECT_EQ( world.playerTypeAnalyzer().opponentType( 5 ), -1 );
    // an own player's change is not analysed
    EXPECT_EQ( world.playerTypeAnalyzer().opponentType( 6 ), 0 );
    EXPECT_EQ( world.heteroID( RIGHT, 1 ), 0 );
}

INSTANTIATE_TEST_SUITE_P( TypeSets, AnalyzerOnSimulatedMotion,
                          ::testing::Values( TypeSetCase{ "recorded server types", 0, 0.0, 13.0, "Recorded" },
                                             TypeSetCase{ "drawn types, seed 7", 7, 0.0, 13.0, "Drawn7" },
                                             TypeSetCase{ "drawn types, seed 2024", 2024, 0.0, 13.0, "Drawn2024" },
                                             // an older server: speeds differ by type, and views
                                             // without kick marks
                                             TypeSetCase{ "drawn types with speed deltas, seed 99, protocol 12", 99,
                                                          0.2, 12.0, "DrawnSpeeds99Protocol12" } ),
                          []( const ::testing::TestParamInfo< TypeSetCase > & info ) {
                              return std::string( info.param.test_name );
                          } );

}  // namespace
}  // namespace marl
