/*
 * Drives a GlobalWorldModel with textual see_global views, referee play modes and direct setter
 * calls, then checks its state and the lines it writes to standard error. A view goes as text
 * through a GlobalVisualSensor, which parses it, and then into updateAfterSeeGlobal; modes are
 * built from a word and a time and go to updatePlayMode. The model reads the MatchParams it was
 * built with, so a test may change server parameters before or after building it, and the params
 * object has to outlive the model. Order matters throughout: the model compares each view with the
 * one before, and its freeform rules depend on the last mode and the last view.
 */
#include "marl/coach/world/global_world_model.h"

#include "marl/coach/sensors/global_visual_sensor.h"
#include "marl/param/player_param.h"
#include "marl/param/server_param.h"
#include "marl/param/match_params.h"

#include "support/allocation_counter.h"
#include "support/output_capture.h"
#include "support/view_fixtures.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using marl::GameMode;
using marl::GameTime;
using marl::GlobalPlayerObject;
using marl::GlobalVisualSensor;
using marl::GlobalWorldModel;
using marl::MatchParams;
using marl::Vector2D;

namespace {

const char * const HEAD = "(see_global 0 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0)";

// Lines written to standard error, the location tag of the world model
// replaced by "@".
class ErrorLines {
public:
    // The argument names the source file whose location tag is shortened to "@", so expected texts
    // need no line numbers. Lines without such a tag, like "coach: [6000, 0] add new freeform
    // allowed", come back unchanged.
    std::vector< std::string > take() { return M_capture.lines( "global_world_model" ); }

private:
    // Capturing starts with construction, so an ErrorLines object has to be declared after the
    // set-up calls whose output doesn't matter and before the call under test.
    marl::test::OutputCapture M_capture;
};

// Sets some server parameters of params over what they hold.
void
setServerParams( marl::MatchParams & params, const std::string & pairs )
{
    // Parameters not named in pairs keep their values, so a test that needs an old value back must
    // set it again itself. The pairs are written as parenthesised name and value groups, one after
    // another.
    EXPECT_TRUE( params.server().parse( ( "(server_param " + pairs + ")" ).c_str(), 13.0 ) );
}

// A view of the given player objects, in the newer grammar.
class ViewFeeder {
public:
    // Parses and hands over the view at time now.
    void feed( GlobalWorldModel & world, const GameTime & now, const std::string & players,
               const std::string & ball = "((b) 0 0 0 0)" )
    {
        // The text always says cycle 0; the time that counts is now, given to both the parser and
        // the model. With no players the message holds just the two goals and the ball, which is
        // still a complete view.
        const std::string msg = "(see_global 0 ((g r) 52.5 0) ((g l) -52.5 0) " + ball + " " + players + ")";
        M_sensor.parse( msg.c_str(), 13.0, now );
        world.updateAfterSeeGlobal( M_sensor, now );
    }

    // Hands over a view of cycle 0 with the ball alone, lying at pos.
    void feedBallAt( GlobalWorldModel & world, const Vector2D & pos )
    {
        std::ostringstream ball;
        ball << "((b) " << pos.x << ' ' << pos.y << " 0 0)";
        // Cycle 0 is the one that follows a new model's starting time [-1, 0], so on a fresh model
        // this causes no missed-cycle line.
        feed( world, GameTime( 0, 0 ), "", ball.str() );
    }

private:
    GlobalVisualSensor M_sensor;
};

GameMode
modeOf( const char * word, const GameTime & time )
{
    GameMode mode;
    mode.update( word, time );
    return mode;
}

// Left players come first, so in allPlayers() indexes 0 and 1 are L and 2 and 3 are R. Number 2
// stands at x -10 for L and +10 for R, which lets a test tell the sides apart by position.
const std::string TWO_TEAMS = "((p \"L\" 1 goalie) -50 0 0 0 0 0) ((p \"L\" 2) -10 0 0 0 0 0)"
                              " ((p \"R\" 1 goalie) 50 0 0 0 0 0) ((p \"R\" 2) 10 0 0 0 0 0)";

}  // namespace

TEST( GlobalWorldModelTest, InitialState )
{
    const MatchParams params;
    GlobalWorldModel world( params );
    EXPECT_EQ( world.time(), GameTime( -1, 0 ) );
    EXPECT_EQ( world.seeTime(), GameTime( -1, 0 ) );
    EXPECT_EQ( world.ourSide(), marl::NEUTRAL );
    EXPECT_EQ( world.clientVersion(), 0 );
    // Before any player types are known there is one type, 0, and all 11 players of a side have
    // it; hence a vector with the single entry 11.
    EXPECT_EQ( world.leftTypeCounts(), std::vector< int >( 1, 11 ) );
    EXPECT_EQ( world.rightTypeCounts(), std::vector< int >( 1, 11 ) );
    for ( int unum = 1; unum <= 11; ++unum )
    {
        EXPECT_EQ( world.heteroID( marl::LEFT, unum ), 0 );
        EXPECT_EQ( world.heteroID( marl::RIGHT, unum ), 0 );
    }
    EXPECT_EQ( world.freeformAllowed(), params.server().sayCoachCntMax() );
    EXPECT_EQ( world.freeformSent(), 0 );
    EXPECT_EQ( world.gameMode().type(), GameMode::BeforeKickOff );
    EXPECT_EQ( world.getPlayerNearestTo( Vector2D( 0.0, 0.0 ) ), nullptr );
    EXPECT_FALSE( world.existKickablePlayer() );
}

TEST( GlobalWorldModelTest, ContinuityWarning )
{
    // A view follows the last one if it is the next cycle with no stopped count, or the same cycle
    // with the stopped count one higher. Falling back to stopped count 0 within the same cycle is
    // accepted too. A skipped count, a step back and a repeated time are each reported.
    const struct {
        GameTime last;
        GameTime now;
        bool warned;
    } cases[] = {
        { GameTime( 0, 0 ), GameTime( 1, 0 ), false },
        { GameTime( 0, 3 ), GameTime( 0, 4 ), false },
        { GameTime( 0, 7 ), GameTime( 1, 0 ), false },
        { GameTime( 300, 49 ), GameTime( 300, 0 ), false },  // end of a stopped period
        { GameTime( 5, 0 ), GameTime( 7, 0 ), true },
        { GameTime( 5, 0 ), GameTime( 5, 2 ), true },
        { GameTime( 5, 2 ), GameTime( 4, 0 ), true },
        { GameTime( 5, 0 ), GameTime( 5, 0 ), true },
    };
    for ( const auto & c : cases )
    {
        MatchParams params;
        GlobalWorldModel world( params );
        ViewFeeder feeder;
        // This first view may itself be reported, as [5, 0] does not follow [-1, 0]. It is
        // therefore fed before the capture begins, and only the step from last to now is judged.
        feeder.feed( world, c.last, TWO_TEAMS );
        std::ostringstream expected;
        expected << "@ missed cycles? last updated time = " << c.last << " current = " << c.now;
        ErrorLines errors;
        feeder.feed( world, c.now, TWO_TEAMS );
        EXPECT_EQ( errors.take(),
                   c.warned ? std::vector< std::string >{ expected.str() } : std::vector< std::string >{} )
            << c.last << " -> " << c.now;
        // The warning does not stop the clocks: even after a step back from [5, 2] to [4, 0] both
        // times read the newest view.
        EXPECT_EQ( world.time(), c.now );
        EXPECT_EQ( world.seeTime(), c.now );
    }
}

// A new model counts as having seen [-1, 0]: the server's first view, at
// cycle 0, follows it; a first view at any later cycle is reported.
TEST( GlobalWorldModelTest, FirstViewFollowsTheStartingTime )
{
    const struct {
        GameTime first;
        bool warned;
    } cases[] = {
        { GameTime( 0, 0 ), false },
        { GameTime( 0, 1 ), false },
        { GameTime( 1, 0 ), true },
        { GameTime( 10, 0 ), true },
    };
    for ( const auto & c : cases )
    {
        MatchParams params;
        GlobalWorldModel world( params );
        ViewFeeder feeder;
        std::ostringstream expected;
        expected << "@ missed cycles? last updated time = [-1, 0] current = " << c.first;
        ErrorLines errors;
        feeder.feed( world, c.first, TWO_TEAMS );
        EXPECT_EQ( errors.take(),
                   c.warned ? std::vector< std::string >{ expected.str() } : std::vector< std::string >{} )
            << c.first;
        EXPECT_EQ( world.seeTime(), c.first );
        // A reported gap is no reason to drop the view: all four players are taken over in the
        // warned cases as well.
        EXPECT_EQ( world.allPlayers().size(), 4u ) << c.first;
    }
}

TEST( GlobalWorldModelTest, SameTimeViewOnlyMovesTheClock )
{
    MatchParams params;
    GlobalWorldModel world( params );
    ViewFeeder feeder;
    feeder.feed( world, GameTime( 10, 0 ), "((p \"L\" 3) 1 1 0 0 0 0 t)", "((b) 1 1 0 0)" );
    // The mode word comes between two views of the same time, to show that the next view is
    // compared with the last view's time, 10, and not with the mode's time, 12.
    world.updatePlayMode( modeOf( "play_on", GameTime( 12, 0 ) ), GameTime( 12, 0 ) );
    {
        ErrorLines errors;
        // This repeats the time of the last view, so its contents are ignored: the ball stays at
        // (1, 1) instead of (9, 9), and the tackle count stays 1, where a second view taken over
        // would have made it 2.
        feeder.feed( world, GameTime( 10, 0 ), "((p \"L\" 3) 1 1 0 0 0 0 t)", "((b) 9 9 0 0)" );
        EXPECT_EQ( errors.take().size(), 1u );
    }
    EXPECT_EQ( world.time(), GameTime( 10, 0 ) );
    EXPECT_EQ( world.ballPos(), Vector2D( 1.0, 1.0 ) );
    ASSERT_EQ( world.allPlayers().size(), 1u );
    EXPECT_EQ( world.allPlayers()[0].tackleCycles(), 1 );
}

TEST( GlobalWorldModelTest, PlayerHistoryAcrossConsecutiveAndInterruptedViews )
{
    MatchParams params;
    GlobalWorldModel world( params );
    ViewFeeder feeder;
    // In a player entry the "t" marks a tackle and the number after it is the pointing direction.
    // Player 5 has the mark without a direction, so he tackles but does not point.
    feeder.feed( world, GameTime( 1, 0 ), "((p \"L\" 2) 0 0 0 0 0 0 t 30) ((p \"L\" 5) 0 0 0 0 0 0 t)" );
    feeder.feed( world, GameTime( 2, 0 ), "((p \"L\" 2) 0 0 0 0 0 0 t 40) ((p \"L\" 5) 0 0 0 0 0 0 t)" );
    ASSERT_EQ( world.allPlayers().size(), 2u );
    EXPECT_EQ( world.allPlayers()[0].tackleCycles(), 2 );
    // The pointing count goes on while the direction changes from 30 to 40; only the direction
    // itself is replaced by the newest one.
    EXPECT_EQ( world.allPlayers()[0].armCycles(), 2 );
    EXPECT_EQ( world.allPlayers()[0].armDir(), 40.0 );

    // 5 is missing from one view, then back: its history starts again
    feeder.feed( world, GameTime( 3, 0 ), "((p \"L\" 2) 0 0 0 0 0 0 t 40)" );
    // The two players swap places in this view, so history has to follow side and number rather
    // than the index. Player 2 was seen tackling in views 1 to 4 and has 4; having no direction
    // now, his pointing count drops to 0.
    feeder.feed( world, GameTime( 4, 0 ), "((p \"L\" 5) 0 0 0 0 0 0 t) ((p \"L\" 2) 1 0 0 0 0 0 t)" );
    ASSERT_EQ( world.allPlayers().size(), 2u );
    EXPECT_EQ( world.allPlayers()[0].unum(), 5 );
    EXPECT_EQ( world.allPlayers()[0].tackleCycles(), 1 );
    EXPECT_EQ( world.allPlayers()[1].unum(), 2 );
    EXPECT_EQ( world.allPlayers()[1].tackleCycles(), 4 );
    EXPECT_EQ( world.allPlayers()[1].armCycles(), 0 );
    EXPECT_EQ( world.allPlayers()[1].pos(), Vector2D( 1.0, 0.0 ) );

    // a gap in time does not clear the history of players seen in both views
    ErrorLines errors;
    // Player 5 was in the view of cycle 4 and is in this one, so his tackle count goes from 1 to 2
    // although five cycles have passed: it counts views, not cycles.
    feeder.feed( world, GameTime( 9, 0 ), "((p \"L\" 5) 0 0 0 0 0 0 t)" );
    EXPECT_EQ( errors.take().size(), 1u );
    EXPECT_EQ( world.allPlayers()[0].tackleCycles(), 2 );
}

TEST( GlobalWorldModelTest, TakesOverBallNamesAndSides )
{
    MatchParams params;
    GlobalWorldModel world( params );
    world.init( marl::RIGHT, 13 );
    ViewFeeder feeder;
    feeder.feed( world, GameTime( 1, 0 ), TWO_TEAMS, "((b) 3 4 0.5 0.25)" );
    EXPECT_EQ( world.clientVersion(), 13 );
    EXPECT_EQ( world.ballPos(), Vector2D( 3.0, 4.0 ) );
    EXPECT_EQ( world.ballVel(), Vector2D( 0.5, 0.25 ) );
    EXPECT_EQ( world.leftTeamName(), "L" );
    EXPECT_EQ( world.rightTeamName(), "R" );
    ASSERT_EQ( world.leftPlayers().size(), 2u );
    ASSERT_EQ( world.rightPlayers().size(), 2u );
    // The side lists hold pointers into the allPlayers() storage rather than copies, which is why
    // addresses are compared here.
    EXPECT_EQ( world.leftPlayers()[1], &world.allPlayers()[1] );
    EXPECT_EQ( world.rightPlayers()[0], &world.allPlayers()[2] );

    // RIGHT is our side
    ASSERT_NE( world.teammate( 2 ), nullptr );
    // Positions stay in the coordinates of the view and are not mirrored for a team on the right:
    // teammate 2 is R's player at +10.
    EXPECT_EQ( world.teammate( 2 )->pos(), Vector2D( 10.0, 0.0 ) );
    EXPECT_EQ( world.opponent( 2 )->pos(), Vector2D( -10.0, 0.0 ) );
    EXPECT_EQ( world.opponent( 7 ), nullptr );

    // names set by the server are replaced only by names from views
    world.setTeamName( marl::LEFT, "Lions" );
    // This view has only an empty team name to offer. Afterwards the left name is neither empty
    // nor "Lions" but "L", the one that came with the earlier view.
    feeder.feed( world, GameTime( 2, 0 ), "((p \"\" 1) 0 0 0 0 0 0)" );
    EXPECT_EQ( world.leftTeamName(), "L" );
}

TEST( GlobalWorldModelTest, SetTeamNameReports )
{
    MatchParams params;
    GlobalWorldModel world( params );
    ErrorLines errors;
    world.setTeamName( marl::LEFT, "A" );
    world.setTeamName( marl::RIGHT, "" );
    world.setTeamName( marl::NEUTRAL, "C" );
    // The valid call for the left side writes nothing, so there are two lines for three calls. The
    // empty name is reported and not stored, and the neutral side prints as 0.
    EXPECT_EQ( errors.take(), ( std::vector< std::string >{ "@ *** ERROR *** Empty team name ",
                                                            "@ *** ERROR *** Invalid side = 0" } ) );
    EXPECT_EQ( world.leftTeamName(), "A" );
    EXPECT_EQ( world.rightTeamName(), "" );
}

TEST( GlobalWorldModelTest, SetPlayerTypeAndHeteroID )
{
    MatchParams params;
    GlobalWorldModel world( params );
    world.init( marl::LEFT, 13 );
    // Valid type ids run from -1, meaning unknown, to n - 1. The number n comes from the player
    // parameters, so the upper limit is tested relative to it.
    const int n = params.player().playerTypes();

    const struct {
        marl::SideID side;
        int unum;
        int type;
        // nullptr stands for the one message that contains n and so cannot be a literal; the loop
        // builds it with std::to_string.
        const char * error;
    } bad[] = {
        { marl::NEUTRAL, 5, 1, "@ ***ERROR*** Illegal side = 0" },
        { marl::LEFT, 0, 1, "@ ***ERROR*** Illegal unum 0" },
        { marl::RIGHT, 12, 1, "@ ***ERROR*** Illegal unum 12" },
        { marl::LEFT, 5, -2, "@ ***ERROR*** Illegal player type id -2" },
        { marl::LEFT, 5, n, nullptr },
    };
    for ( const auto & c : bad )
    {
        ErrorLines errors;
        world.setPlayerType( c.side, c.unum, c.type );
        const std::vector< std::string > lines = errors.take();
        ASSERT_EQ( lines.size(), 1u );
        if ( c.error )
            EXPECT_EQ( lines[0], c.error );
        else
            EXPECT_EQ( lines[0], "@ ***ERROR*** Illegal player type id " + std::to_string( n ) );
    }
    // A refused call must leave the old type in place, so left player 5 still has type 0 after the
    // bad calls.
    EXPECT_EQ( world.heteroID( marl::LEFT, 5 ), 0 );

    // changes before kick-off are not counted
    world.setPlayerType( marl::LEFT, 5, n - 1 );
    world.setPlayerType( marl::RIGHT, 5, -1 );
    EXPECT_EQ( world.heteroID( marl::LEFT, 5 ), n - 1 );
    EXPECT_EQ( world.heteroID( marl::RIGHT, 5 ), -1 );
    EXPECT_EQ( world.leftTypeChangeCount(), 0 );
    EXPECT_EQ( world.rightTypeChangeCount(), 0 );
    // The counts now have one entry per type. Left player 5 went from type 0 to n - 1, giving 10
    // and 1. Right player 5 went to -1, which has no entry, so the right side loses one from type
    // 0 and gains it nowhere.
    ASSERT_EQ( world.leftTypeCounts().size(), static_cast< std::size_t >( n ) );
    EXPECT_EQ( world.leftTypeCounts()[0], 10 );
    EXPECT_EQ( world.leftTypeCounts()[n - 1], 1 );
    EXPECT_EQ( world.rightTypeCounts()[0], 10 );

    // a change during the game is counted, until the next before_kick_off
    world.updatePlayMode( modeOf( "kick_in_l", GameTime( 100, 0 ) ), GameTime( 100, 0 ) );
    world.setPlayerType( marl::LEFT, 6, 1 );
    world.setPlayerType( marl::LEFT, 7, 1 );
    EXPECT_EQ( world.leftTypeChangeCount(), 2 );
    world.updatePlayMode( modeOf( "before_kick_off", GameTime( 101, 0 ) ), GameTime( 101, 0 ) );
    EXPECT_EQ( world.leftTypeChangeCount(), 0 );

    ErrorLines errors;
    // heteroID answers -1 for a bad side or number, the same value as for an unknown type. Only
    // the error line tells the two apart.
    EXPECT_EQ( world.heteroID( marl::NEUTRAL, 1 ), -1 );
    EXPECT_EQ( world.heteroID( marl::LEFT, 12 ), -1 );
    EXPECT_EQ( world.heteroID( marl::RIGHT, -3 ), -1 );
    EXPECT_EQ( errors.take(),
               ( std::vector< std::string >{ "@ ***ERROR*** Invalid side = 0", "@ ***ERROR*** Invalid unum = 12",
                                             "@ ***ERROR*** Invalid unum = -3" } ) );
}

TEST( GlobalWorldModelTest, CardsBookAndSendOff )
{
    MatchParams params;
    GlobalWorldModel world( params );
    world.init( marl::LEFT, 19 );
    ViewFeeder feeder;
    feeder.feed( world, GameTime( 1, 0 ),
                 "((p \"A\" 1 goalie) -50 0 0 0 0 0) ((p \"A\" 4) -30 0 0 0 0 0)"
                 " ((p \"B\" 1 goalie) 50 0 0 0 0 0) ((p \"B\" 6) 10 0 0 0 0 0 f y)" );
    EXPECT_EQ( world.goalieUnum( marl::LEFT ), 1 );
    EXPECT_EQ( world.goalieUnum( marl::RIGHT ), 1 );
    // the view's mark books the opponent
    EXPECT_TRUE( world.booked( marl::RIGHT, 6 ) );
    EXPECT_FALSE( world.sentOff( marl::RIGHT, 6 ) );

    world.setCard( marl::LEFT, 4, GlobalPlayerObject::YELLOW_CARD );
    EXPECT_TRUE( world.booked( marl::LEFT, 4 ) );
    EXPECT_FALSE( world.goalieSentOff( marl::LEFT ) );

    world.setCard( marl::LEFT, 1, GlobalPlayerObject::RED_CARD );
    EXPECT_TRUE( world.sentOff( marl::LEFT, 1 ) );
    // Sending off the goalie also clears the goalie number. goalieSentOff then stays true until
    // another goalie is named, so a caller can tell this -1 from a side whose goalie has not been
    // seen yet.
    EXPECT_EQ( world.goalieUnum( marl::LEFT ), -1 );
    EXPECT_TRUE( world.goalieSentOff( marl::LEFT ) );
    // he is in no later view, and stays sent off; a view from before the card
    // that still shows him in goal makes him no goalie again
    feeder.feed( world, GameTime( 2, 0 ), "((p \"A\" 1 goalie) -50 0 0 0 0 0) ((p \"B\" 1 goalie) 50 0 0 0 0 0)" );
    feeder.feed( world, GameTime( 3, 0 ), "((p \"A\" 4) -30 0 0 0 0 0) ((p \"B\" 1 goalie) 50 0 0 0 0 0)" );
    EXPECT_TRUE( world.sentOff( marl::LEFT, 1 ) );
    EXPECT_TRUE( world.goalieSentOff( marl::LEFT ) );

    // the appointed goalie is no type change and no substitution
    world.setGoalie( marl::LEFT, 4 );
    EXPECT_EQ( world.goalieUnum( marl::LEFT ), 4 );
    EXPECT_TRUE( world.appointedGoalie( marl::LEFT, 4 ) );
    EXPECT_FALSE( world.goalieSentOff( marl::LEFT ) );
    EXPECT_EQ( world.substitutionCount( marl::LEFT ), 0 );
    EXPECT_EQ( world.heteroID( marl::LEFT, 4 ), 0 );
    feeder.feed( world, GameTime( 4, 0 ), "((p \"A\" 4 goalie) -30 0 0 0 0 0) ((p \"B\" 1 goalie) 50 0 0 0 0 0)" );
    EXPECT_TRUE( world.appointedGoalie( marl::LEFT, 4 ) );
    // B's number 1 is the first goalie the views showed for his side, and that alone does not make
    // him an appointed one.
    EXPECT_FALSE( world.appointedGoalie( marl::RIGHT, 1 ) );

    // a substitute comes on without his predecessor's booking
    world.updatePlayMode( modeOf( "kick_in_l", GameTime( 100, 0 ) ), GameTime( 100, 0 ) );
    // Setting the type during the game brings on a new player under the same number, even when his
    // type is unknown (-1). So the yellow mark of the old number 6 must go.
    world.setPlayerType( marl::RIGHT, 6, -1 );
    EXPECT_FALSE( world.booked( marl::RIGHT, 6 ) );

    ErrorLines errors;
    world.setCard( marl::NEUTRAL, 3, GlobalPlayerObject::RED_CARD );
    world.setCard( marl::LEFT, 12, GlobalPlayerObject::RED_CARD );
    world.setGoalie( marl::RIGHT, 0 );
    // Sides print as numbers: left 1, neutral 0, right -1. Each refused call writes one line and
    // changes nothing, as the two checks below confirm.
    EXPECT_EQ( errors.take(),
               ( std::vector< std::string >{ "@ ***ERROR*** Illegal player 0 3", "@ ***ERROR*** Illegal player 1 12",
                                             "@ ***ERROR*** Illegal player -1 0" } ) );
    EXPECT_FALSE( world.sentOff( marl::LEFT, 12 ) );
    EXPECT_EQ( world.goalieUnum( marl::RIGHT ), 1 );
}

TEST( GlobalWorldModelTest, AGoalieAfterTheFirstIsAppointedThoughNobodySaidSo )
{
    // below protocol 16 the server tells no coach of a new goalie: the views do
    MatchParams params;
    GlobalWorldModel world( params );
    world.init( marl::LEFT, 14 );
    ViewFeeder feeder;
    feeder.feed( world, GameTime( 1, 0 ), "((p \"A\" 2) -30 0 0 0 0 0) ((p \"B\" 1 goalie) 50 0 0 0 0 0)" );
    world.setCard( marl::RIGHT, 1, GlobalPlayerObject::RED_CARD );
    // B's goalie was number 1, so number 5 in goal has to be a successor and counts as appointed,
    // though setGoalie was never called.
    feeder.feed( world, GameTime( 2, 0 ), "((p \"A\" 2) -30 0 0 0 0 0) ((p \"B\" 5 goalie) 50 0 0 0 0 0)" );
    EXPECT_EQ( world.goalieUnum( marl::RIGHT ), 5 );
    EXPECT_TRUE( world.appointedGoalie( marl::RIGHT, 5 ) );
    // No view showed a goalie for A. Its number is -1, as after a red card, but with nobody sent
    // off goalieSentOff has to be false.
    EXPECT_EQ( world.goalieUnum( marl::LEFT ), -1 );
    EXPECT_FALSE( world.goalieSentOff( marl::LEFT ) );
}

TEST( GlobalWorldModelTest, OpponentTypesFollowTheAnalyzerAfterEachView )
{
    MatchParams params;
    GlobalWorldModel world( params );
    world.init( marl::LEFT, 13 );
    world.setPlayerType( marl::RIGHT, 4, -1 );
    world.setPlayerType( marl::LEFT, 4, -1 );
    EXPECT_EQ( world.heteroID( marl::RIGHT, 4 ), -1 );

    ViewFeeder feeder;
    feeder.feed( world, GameTime( 1, 0 ), TWO_TEAMS );
    // the model copies the analyzer's type of each opponent unless it is -1
    const int analyzed = world.playerTypeAnalyzer().opponentType( 4 );
    // The analyzer may have no type to offer after a single view, so the copy is checked only if
    // there is one.
    if ( analyzed != -1 )
    {
        EXPECT_EQ( world.heteroID( marl::RIGHT, 4 ), analyzed );
    }
    // our own ids change only through setPlayerType
    EXPECT_EQ( world.heteroID( marl::LEFT, 4 ), -1 );
    int counted = 0;
    for ( const int c : world.rightTypeCounts() ) counted += c;
    // A player of unknown type is in no entry. The comparison gives 1 or 0, so the sum must be 10
    // while opponent 4 is unknown and 11 once he has a type.
    EXPECT_EQ( counted, 11 - ( world.heteroID( marl::RIGHT, 4 ) == -1 ) );
    EXPECT_EQ( world.rightTypeCounts().size(), static_cast< std::size_t >( params.player().playerTypes() ) );
}

TEST( GlobalWorldModelTest, FreeformTable )
{
    MatchParams params;
    setServerParams( params, "(freeform_wait_period 600)(freeform_send_period 20)" );
    GlobalWorldModel world( params );
    world.updatePlayMode( modeOf( "play_on", GameTime( 0, 0 ) ), GameTime( 0, 0 ) );
    ViewFeeder feeder;
    // The last cycle of each window is left out: a message decided there may
    // be judged in the next cycle, outside the window.
    const struct {
        // With play_on at cycle 0, sending needs more than 600 cycles gone by and a remainder by
        // 600 below 20, less the last cycle. Cycle 600 fails the first condition, 601 passes, and
        // 619 has remainder 19, the cycle left out. At 1200 the remainder is 0 and the first
        // condition has long been met, so the second window opens one cycle earlier in its period.
        int from;
        int to;
        bool allowed;
    } ranges[] = {
        { 0, 600, false }, { 601, 618, true }, { 619, 1199, false }, { 1200, 1218, true }, { 1219, 1230, false },
    };
    marl::test::OutputCapture quiet;
    for ( const auto & r : ranges )
    {
        for ( int cycle = r.from; cycle <= r.to; ++cycle )
        {
            // views move the clock without touching the play-on start
            feeder.feed( world, GameTime( cycle, 0 ), "" );
            EXPECT_EQ( world.canSendFreeform(), r.allowed ) << cycle;
        }
    }
    // The windows are counted from here. If views moved this start, the elapsed time would never
    // reach the wait period.
    EXPECT_EQ( world.playonStartCycle(), 0 );
}

// The server takes a freeform message in every mode but play_on. A set play
// that a kick ends is play_on at the server from the step of the kick, which
// the coach sees as a moving ball before the referee's word may arrive; a
// view from before the set play tells nothing of it.
TEST( GlobalWorldModelTest, FreeformInASetPlayWhileItsBallLiesStill )
{
    MatchParams params;
    setServerParams( params, "(freeform_wait_period 600)(freeform_send_period 20)" );
    const char * const STILL = "((b) 10 34 0 0)";
    const char * const MOVING = "((b) 10 33 0 -0.5)";
    // view_cycle is compared with 1205, the time of the mode word: 1204 is a view from before the
    // set play, 1205 or later one from within it. "-0 -0" counts as lying still, while a speed of
    // 0.01 already counts as moving.
    const struct {
        const char * word;
        const char * ball;
        int view_cycle;
        bool allowed;
    } cases[] = {
        { "kick_off_l", "((b) 0 0 -0 -0)", 1205, true },
        { "kick_in_r", STILL, 1205, true },
        { "free_kick_l", STILL, 1205, true },
        { "foul_r", STILL, 1205, true },
        { "corner_kick_l", STILL, 1205, true },
        { "goal_kick_r", STILL, 1205, true },
        { "indirect_free_kick_l", STILL, 1205, true },
        { "goalie_catch_ball_r", STILL, 1205, true },
        { "kick_in_r", MOVING, 1205, false },
        { "corner_kick_l", "((b) 10 34 0.01 0)", 1206, false },
        { "goal_kick_r", MOVING, 1206, false },
        // every set play a kick ends: its moving ball is play_on at the server
        { "kick_off_r", MOVING, 1205, false },
        { "free_kick_r", MOVING, 1205, false },
        { "indirect_free_kick_r", MOVING, 1205, false },
        { "goalie_catch_ball_l", MOVING, 1206, false },
        { "kick_in_l", STILL, 1204, false },
        { "before_kick_off", MOVING, 1205, true },
        { "goal_l_1", MOVING, 1205, true },
        { "offside_r", MOVING, 1205, true },
        { "back_pass_l", MOVING, 1204, true },
        { "free_kick_fault_r", MOVING, 1205, true },
        { "catch_fault_l", MOVING, 1205, true },
        { "half_time", MOVING, 1205, true },
        { "time_up", MOVING, 1205, true },
    };
    // The first view of each fresh model comes more than a thousand cycles after [-1, 0] and would
    // print a missed-cycle line; the capture keeps these out of the test output.
    marl::test::OutputCapture quiet;
    for ( const auto & c : cases )
    {
        GlobalWorldModel world( params );
        ViewFeeder feeder;
        // long after play began: play_on itself would be in a window at 1205
        world.updatePlayMode( modeOf( "play_on", GameTime( 0, 0 ) ), GameTime( 0, 0 ) );
        // The view is fed on one side of the mode word or the other, so that the model gets both
        // in the order of their times.
        if ( c.view_cycle < 1205 ) feeder.feed( world, GameTime( c.view_cycle, 0 ), "", c.ball );
        world.updatePlayMode( modeOf( c.word, GameTime( 1205, 0 ) ), GameTime( 1205, 0 ) );
        if ( c.view_cycle >= 1205 ) feeder.feed( world, GameTime( c.view_cycle, 0 ), "", c.ball );
        EXPECT_EQ( world.canSendFreeform(), c.allowed ) << c.word << ' ' << c.ball << ' ' << c.view_cycle;
    }
}

// In synchronous mode the server waits for the coach's (done): a message
// decided in the last cycle of a window is judged in that cycle.
TEST( GlobalWorldModelTest, SynchronousFreeformWindowKeepsItsLastCycle )
{
    MatchParams params;
    setServerParams( params, "(freeform_wait_period 600)(freeform_send_period 20)(synch_mode 1)" );
    GlobalWorldModel world( params );
    world.updatePlayMode( modeOf( "play_on", GameTime( 0, 0 ) ), GameTime( 0, 0 ) );
    ViewFeeder feeder;
    marl::test::OutputCapture quiet;
    // Only the edges of the windows are tried. 619 and 1219 have remainder 19 and are allowed
    // here, unlike in the asynchronous case; 620 and 1220 have remainder 20 and are outside.
    const struct {
        int cycle;
        bool allowed;
    } cases[] = {
        { 600, false }, { 601, true }, { 619, true }, { 620, false }, { 1219, true }, { 1220, false },
    };
    for ( const auto & c : cases )
    {
        feeder.feed( world, GameTime( c.cycle, 0 ), "" );
        EXPECT_EQ( world.canSendFreeform(), c.allowed ) << c.cycle;
    }
}

// Only an accepted message counts against the server's budget: a refusal in
// play_on gives the count back; a refusal for the budget spends it.
TEST( GlobalWorldModelTest, RefusedFreeformTakesNothingFromTheBudget )
{
    MatchParams params;
    GlobalWorldModel world( params );
    const int allowed = world.freeformAllowed();
    // Two messages must fit with room to spare. Otherwise the budget would already be spent before
    // the refusal, and the jump of the sent count to the full budget could not be seen.
    ASSERT_GT( allowed, 2 );
    world.incFreeformSent();
    world.incFreeformSent();
    world.freeformRefused( false );
    EXPECT_EQ( world.freeformSent(), 1 );
    world.freeformRefused( true );
    EXPECT_EQ( world.freeformSent(), allowed );
    EXPECT_FALSE( world.canSendFreeform() );

    const MatchParams fresh_params;
    GlobalWorldModel fresh( fresh_params );
    // Nothing was sent, so there is nothing to give back: the count stops at 0 and does not become
    // negative.
    fresh.freeformRefused( false );
    EXPECT_EQ( fresh.freeformSent(), 0 );
}

TEST( GlobalWorldModelTest, FreeformBudget )
{
    MatchParams params;
    GlobalWorldModel world( params );
    const int allowed = world.freeformAllowed();
    ASSERT_GT( allowed, 0 );
    for ( int i = 0; i < allowed; ++i )
    {
        EXPECT_TRUE( world.canSendFreeform() );
        world.incFreeformSent();
    }
    EXPECT_FALSE( world.canSendFreeform() );

    // a negative budget never blocks
    const std::string budget = "(say_coach_cnt_max " + std::to_string( params.server().sayCoachCntMax() ) + ")";
    // The new value reaches freeformAllowed() through initFreeformCount, so each change of the
    // parameter here is followed by that call. The old value was saved above because setting
    // parameters does not undo earlier ones.
    setServerParams( params, "(say_coach_cnt_max -1)" );
    world.initFreeformCount();
    EXPECT_EQ( world.freeformAllowed(), -1 );
    EXPECT_TRUE( world.canSendFreeform() );
    setServerParams( params, budget );
    world.initFreeformCount();
    EXPECT_EQ( world.freeformAllowed(), allowed );
}

// The server counts half_time in seconds: at 100 ms a cycle two halves of
// 300 s end at cycle 6000, and only then (and every 6000 cycles of extra
// time) does the budget grow; not at the half-time break.
TEST( GlobalWorldModelTest, NewFreeformBudgetAtTheEndOfNormalTime )
{
    MatchParams params;
    setServerParams( params, "(nr_normal_halfs 2)(half_time 300)(simulator_step 100)(say_coach_cnt_max 128)" );
    GlobalWorldModel world( params );
    world.initFreeformCount();
    // 300 s at 100 ms are 3000 cycles a half, so 6000 for both. Cycles 300 and 600 would add a
    // budget if seconds were taken for cycles. Cycle 0 is a multiple of 6000 as well but must add
    // nothing.
    const struct {
        int cycle;
        bool added;
    } cases[] = {
        { 0, false }, { 300, false }, { 600, false }, { 3000, false }, { 6000, true }, { 9000, false }, { 12000, true },
    };
    int expected = 128;
    for ( const auto & c : cases )
    {
        ErrorLines errors;
        world.updatePlayMode( modeOf( "before_kick_off", GameTime( c.cycle, 0 ) ), GameTime( c.cycle, 0 ) );
        // One model goes through all rows, so the additions pile up: 128 up to cycle 3000, 256
        // from 6000 on and 384 at 12000.
        expected += c.added ? 128 : 0;
        EXPECT_EQ( world.freeformAllowed(), expected ) << c.cycle;
        EXPECT_EQ( errors.take(), c.added ? std::vector< std::string >{ "coach: [" + std::to_string( c.cycle )
                                                                        + ", 0] add new freeform allowed" }
                                          : std::vector< std::string >{} );
    }
}

// Only a positive budget grows: none stays none, no limit stays no limit.
TEST( GlobalWorldModelTest, ZeroAndUnlimitedBudgetsStayAsTheyAre )
{
    for ( const int budget : { 0, -1 } )
    {
        MatchParams params;
        setServerParams( params, "(nr_normal_halfs 2)(half_time 300)(simulator_step 100)(say_coach_cnt_max "
                                     + std::to_string( budget ) + ")" );
        GlobalWorldModel world( params );
        world.initFreeformCount();
        ErrorLines errors;
        // This is the cycle at which a positive budget would grow under the same parameters, so
        // the unchanged value shows that the sign was checked.
        world.updatePlayMode( modeOf( "before_kick_off", GameTime( 6000, 0 ) ), GameTime( 6000, 0 ) );
        EXPECT_EQ( errors.take(), std::vector< std::string >{} ) << budget;
        EXPECT_EQ( world.freeformAllowed(), budget );
        EXPECT_EQ( world.canSendFreeform(), budget < 0 ) << budget;
    }
}

TEST( GlobalWorldModelTest, ZeroPeriodsDoNotDivideByZero )
{
    MatchParams params;
    setServerParams( params, "(freeform_wait_period 0)(half_time 0)(freeform_send_period 20)" );
    GlobalWorldModel world( params );
    // With half_time 0 normal time is 0 cycles long, and a remainder by that length must not be
    // taken. The budget stays as it was.
    world.updatePlayMode( modeOf( "before_kick_off", GameTime( 600, 0 ) ), GameTime( 600, 0 ) );
    EXPECT_EQ( world.freeformAllowed(), params.server().sayCoachCntMax() );

    world.updatePlayMode( modeOf( "play_on", GameTime( 10, 0 ) ), GameTime( 10, 0 ) );
    // No cycle has passed since play_on, and 0 is not more than a wait period of 0. One cycle
    // later, at 11, the condition holds and sending is allowed.
    EXPECT_FALSE( world.canSendFreeform() );
    ViewFeeder feeder;
    marl::test::OutputCapture quiet;
    feeder.feed( world, GameTime( 11, 0 ), "" );
    EXPECT_TRUE( world.canSendFreeform() );
}

TEST( GlobalWorldModelTest, KickableAndNearestPlayer )
{
    MatchParams params;
    GlobalWorldModel world( params );
    ViewFeeder feeder;
    // default type: kickable area 0.3 + 0.7 + 0.085 = 1.085
    feeder.feed( world, GameTime( 1, 0 ), "((p \"L\" 2) 1.085 0 0 0 0 0) ((p \"R\" 2) -1.2 0 0 0 0 0)" );
    // A player at the limit itself does not count, while 1.08 in the next view is near enough. The
    // player at 1.2 is out of reach in both.
    EXPECT_FALSE( world.existKickablePlayer() );
    feeder.feed( world, GameTime( 2, 0 ), "((p \"L\" 2) 1.08 0 0 0 0 0) ((p \"R\" 2) -1.2 0 0 0 0 0)" );
    EXPECT_TRUE( world.existKickablePlayer() );

    feeder.feed( world, GameTime( 3, 0 ), "((p \"L\" 2) 3 4 0 0 0 0) ((p \"R\" 2) -3 -4 0 0 0 0)" );
    // Both players are 5 from the origin, and the tie goes to the one listed first. From (-3, -3)
    // the second is 1 away and wins. The point 500 out is too far from everyone, so a caller must
    // expect nullptr even with players in view.
    EXPECT_EQ( world.getPlayerNearestTo( Vector2D( 0.0, 0.0 ) ), &world.allPlayers()[0] );
    EXPECT_EQ( world.getPlayerNearestTo( Vector2D( -3.0, -3.0 ) ), &world.allPlayers()[1] );
    EXPECT_EQ( world.getPlayerNearestTo( Vector2D( 500.0, 0.0 ) ), nullptr );
}

TEST( GlobalWorldModelTest, BallStatus )
{
    // goal mouth half width 7.01 + 0.06; ball size 0.085
    const struct {
        // The pitch reaches half a ball beyond its lines, to 52.5425 and 34.0425, while a goal
        // starts a whole ball beyond, at 52.585. So 52.55 in front of the goal is neither in the
        // field nor a goal. In y the mouth ends at 7.07: 7.06 is a goal and 7.1 is not.
        Vector2D ball;
        GlobalWorldModel::BallStatus status;
    } cases[] = {
        { Vector2D( 0.0, 0.0 ), GlobalWorldModel::BALL_IN_FIELD },
        { Vector2D( 52.54, 34.04 ), GlobalWorldModel::BALL_IN_FIELD },
        { Vector2D( -53.5, 0.0 ), GlobalWorldModel::BALL_GOAL_L },
        { Vector2D( -55.02, 7.06 ), GlobalWorldModel::BALL_GOAL_L },
        { Vector2D( -53.5, 7.1 ), GlobalWorldModel::BALL_OUT_OF_FIELD },
        { Vector2D( 53.0, -7.0 ), GlobalWorldModel::BALL_GOAL_R },
        { Vector2D( 52.55, 0.0 ), GlobalWorldModel::BALL_OUT_OF_FIELD },
        { Vector2D( 0.0, 35.0 ), GlobalWorldModel::BALL_OUT_OF_FIELD },
    };
    for ( const auto & c : cases )
    {
        MatchParams params;
        GlobalWorldModel world( params );
        ViewFeeder feeder;
        feeder.feedBallAt( world, c.ball );
        EXPECT_EQ( world.getBallStatus(), c.status ) << c.ball;
    }
}

// The goal mouths and the pitch follow a server_param that arrives after the
// ball status was first asked for.
TEST( GlobalWorldModelTest, BallStatusFollowsALaterServerParam )
{
    // wide goal: half width 10 + 0.06; big ball: goals from x 53.5, pitch to 53
    const struct {
        const char * pairs;
        Vector2D ball;
        GlobalWorldModel::BallStatus before, after;
    } cases[] = {
        { "(goal_width 20)", Vector2D( 53.0, 9.0 ), GlobalWorldModel::BALL_OUT_OF_FIELD,
          GlobalWorldModel::BALL_GOAL_R },
        { "(goal_width 20)", Vector2D( -53.0, -10.0 ), GlobalWorldModel::BALL_OUT_OF_FIELD,
          GlobalWorldModel::BALL_GOAL_L },
        { "(ball_size 1)", Vector2D( 52.9, 0.0 ), GlobalWorldModel::BALL_GOAL_R, GlobalWorldModel::BALL_IN_FIELD },
    };
    for ( const auto & c : cases )
    {
        MatchParams params;
        GlobalWorldModel world( params );
        ViewFeeder feeder;
        feeder.feedBallAt( world, c.ball );
        EXPECT_EQ( world.getBallStatus(), c.before ) << c.ball;
        // No new view is fed after the change, so the same ball must be judged by the new sizes.
        // Limits worked out once and kept would still give the first answer: 9.0 is outside a
        // mouth of 7.07 but inside one of 10.06.
        setServerParams( params, c.pairs );
        EXPECT_EQ( world.getBallStatus(), c.after ) << c.pairs << ' ' << c.ball;
    }
}

TEST( GlobalWorldModelTest, Print )
{
    MatchParams params;
    GlobalWorldModel world( params );
    ViewFeeder feeder;
    feeder.feed( world, GameTime( 4, 1 ), "((p \"L\" 2 goalie) 3 4 0 0 10 0) ((p \"R\" 5) -3 -4 1 0 0 0 k)",
                 "((b) 1 2 0.5 0)" );
    std::ostringstream os;
    world.print( os );
    // Body 10 and neck 0 print as "10 10": the second direction is absolute, not relative to the
    // body. The marks "g" and "kicked" appear only for players who have them.
    EXPECT_EQ( os.str(), "coach world [4, 1]\n"
                         "Ball: (1, 2) (0.5, 0)\n"
                         "Player (l 2 g) (3, 4) (0, 0) 10 10\n"
                         "Player (r 5) (-3, -4) (1, 0) 0 0 kicked\n" );
}

TEST( GlobalWorldModelTest, OddViewsLeaveTheModelConsistent )
{
    MatchParams params;
    GlobalWorldModel world( params );
    ViewFeeder feeder;
    std::string many;
    for ( int i = 0; i < 30; ++i )
    {
        // Numbers 0, 1 and 2 come up ten times each, and 0 is no valid shirt number. With the
        // right player added below, whose number and x are too large to represent, the view has 31
        // entries, more than two full teams.
        many += " ((p \"L\" " + std::to_string( i % 3 ) + ") 0 0 0 0 0 0 t)";
    }
    many += " ((p \"R\" 99999999999) 1e999 0 0 0 0 0)";
    marl::test::OutputCapture quiet;
    for ( int cycle = 1; cycle <= 3; ++cycle )
    {
        feeder.feed( world, GameTime( cycle, 0 ), many );
        ASSERT_EQ( world.allPlayers().size(), 31u );
        EXPECT_EQ( world.leftPlayers().size() + world.rightPlayers().size(), 31u );
        for ( const GlobalPlayerObject * p : world.leftPlayers() )
        {
            // allPlayers() holds more entries than a normal match needs, so its storage may have
            // moved while growing. A pointer left from before would fall outside this range.
            EXPECT_TRUE( p >= world.allPlayers().data() && p < world.allPlayers().data() + 31 );
        }
        // duplicates are matched in order, so each keeps its own history
        EXPECT_EQ( world.allPlayers()[29].tackleCycles(), cycle );
    }
    // These results are not checked. The calls only have to get through the invalid numbers and
    // the infinite position without failing.
    world.existKickablePlayer();
    world.getPlayerNearestTo( Vector2D( 0.0, 0.0 ) );
    world.getBallStatus();

    // a cut view and garbage
    feeder.feed( world, GameTime( 4, 0 ), "((p \"L\" 1) 0 0" );
    // The player entry breaks off before its last fields and is not taken in part. The 31 players
    // of the previous view are gone too, from the list and from the side pointers.
    EXPECT_TRUE( world.allPlayers().empty() );
    EXPECT_TRUE( world.leftPlayers().empty() );
}

TEST( GlobalWorldModelTest, TakingOverAFullViewAllocatesNothing )
{
    const std::string views[] = { marl::test::fullViewV7(), marl::test::fullViewV6() };
    const double versions[] = { 13.0, 6.0 };
    for ( int g = 0; g < 2; ++g )
    {
        MatchParams params;
        GlobalWorldModel world( params );
        world.init( marl::LEFT, 13 );
        GlobalVisualSensor sensor;
        int cycle = 0;
        // The first three views let the sensor and the model grow their storage to the needed
        // size. Both objects are kept for the second loop, which continues at cycle 3; new ones
        // would have to allocate again.
        for ( ; cycle < 3; ++cycle )
        {
            sensor.parse( views[g].c_str(), versions[g], GameTime( cycle, 0 ) );
            world.updateAfterSeeGlobal( sensor, GameTime( cycle, 0 ) );
        }
        const long before = marl::test::allocationCount();
        for ( ; cycle < 20; ++cycle )
        {
            sensor.parse( views[g].c_str(), versions[g], GameTime( cycle, 0 ) );
            world.updateAfterSeeGlobal( sensor, GameTime( cycle, 0 ) );
        }
        // The counter covers parsing as well as the update, over 17 views in consecutive cycles,
        // so no missed-cycle line is written while it is being measured.
        EXPECT_EQ( marl::test::allocationCount(), before ) << versions[g];
        EXPECT_EQ( world.allPlayers().size(), 22u );
        EXPECT_EQ( world.leftPlayers().size(), 11u );
        EXPECT_EQ( world.leftTeamName(), "VELDOR_base" );
        if ( g == 0 )
        {
            // left 9 points and right 7 tackles in every view
            EXPECT_EQ( world.allPlayers()[8].armCycles(), 20 );
            // The views of cycles 0 to 19 make 20 in all. A full count shows that history is kept
            // during the views that must not allocate, not only in the first three.
            EXPECT_EQ( world.allPlayers()[17].tackleCycles(), 20 );
        }
    }
}
