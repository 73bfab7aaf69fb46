/*
 * Plays whole practice matches step by step and checks the rules through what the match reports.
 * MatchTest builds a match of short halves with a RecordingListener, which keeps the referee's
 * words, the type changes and more for later comparison; the derived fixtures change the settings.
 * A test steps the match to a mode, a cycle or the end, with a bound on the steps so that a match
 * that sticks fails instead of hanging, and then compares the record with the state of the match.
 */
#include "practice/match.h"

#include "marl/param/player_param.h"
#include "marl/param/server_param.h"
#include "support/practice_params.h"
#include "practice/player_type_draw.h"
#include "practice/practice_params.h"
#include "practice/referee_moves.h"
#include "practice/stand_in_coach.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

using practice::ChangeResult;
using practice::LEFT;
using practice::Mode;
using practice::RIGHT;

struct Word {
    int cycle;
    std::string word;
};

struct Change {
    int cycle;
    practice::SideID side;
    int unum;
    int type;
};

// The lists grow in the order of the calls, and only what the tests ask for is kept: of a
// disturbance its kind, of an appointment the player's number.
class RecordingListener : public practice::MatchListener {
public:
    std::vector< Word > words;
    std::vector< Change > changes;
    std::set< practice::Disturbance > disturbance_kinds;
    void onDisturbance( int, practice::SideID, int, practice::Disturbance kind ) override
    {
        disturbance_kinds.insert( kind );
    }
    void onRefereeWord( int cycle, const std::string & word ) override { words.push_back( { cycle, word } ); }
    void onTypeChange( int cycle, practice::SideID side, int unum, int type ) override
    {
        changes.push_back( { cycle, side, unum, type } );
    }
    std::vector< int > goalies;
    void onGoalieAppointed( int, practice::SideID, int unum ) override { goalies.push_back( unum ); }
};

// A match of short halves on the practice server's parameters (pt_max 1,
// subs_max 3, no multiple default type).
class MatchTest : public ::testing::Test {
protected:
    // The default settings come from a static method because they are needed before the object
    // exists; derived fixtures pass their own in the same way.
    explicit MatchTest( const practice::MatchSettings & match_settings = settings() )
        : rng( 11 )
        , types( practice::drawPlayerTypes( params.server, params.player, rng ) )
        , physics( params.server, rng )
        , match( match_settings, types, params.server, params.player, physics, rng, listener )
    {}

    static practice::MatchSettings settings()
    {
        practice::MatchSettings s;
        s.half_time = 150;
        s.kick_off_wait = 5;
        s.half_time_break = 4;
        s.goal_break = 3;
        return s;
    }

    void stepUntil( Mode mode )
    {
        // The match may already be in the mode, and then nothing is stepped. The bound counts
        // steps, not cycles: the cycle stands still while a kick-off is awaited, so there are more
        // steps than cycles.
        for ( int i = 0; i < 2000 && match.mode() != mode; ++i )
        {
            match.step();
        }
        // A failure here leaves only this helper; the calling test runs on.
        ASSERT_EQ( match.mode(), mode );
    }

    // Members are built in the order of their declaration, and the match comes last because it
    // takes all the others. The types are drawn with params and rng, so those two stand before
    // them. Moving a member changes what is ready when the next is built.
    const marl::test::PracticeParams params;
    std::mt19937 rng;
    std::vector< marl::PlayerType > types;
    practice::BodyPhysics physics;
    RecordingListener listener;
    practice::Match match;
};

TEST_F( MatchTest, SubstitutionRulesInOrder )
{
    // The rows run in order on one match and build on each other: 9 takes type 4, so 10 is refused
    // it; 9 moves on to 5, and 10 gets it. In the rows with a wrong player number the type is a
    // good one, so only the number can be the cause.
    const struct {
        int unum;
        int type;
        ChangeResult expected;
    } before_kick_off[] = {
        { 12, 1, ChangeResult::NO_SUCH_PLAYER },
        { 0, 1, ChangeResult::NO_SUCH_PLAYER },
        { 3, 18, ChangeResult::OUT_OF_RANGE_TYPE },
        { 3, -1, ChangeResult::OUT_OF_RANGE_TYPE },
        { 9, 4, ChangeResult::OK },
        { 10, 4, ChangeResult::MAX_OF_THAT_TYPE },  // pt_max 1
        { 9, 5, ChangeResult::OK },                 // frees type 4
        { 10, 4, ChangeResult::OK },
        // the default type is the goalie's alone (allow_mult_default_type 0)
        { 11, 0, ChangeResult::MAX_OF_THAT_TYPE },
    };
    for ( const auto & c : before_kick_off )
    {
        EXPECT_EQ( match.changePlayerType( LEFT, c.unum, c.type ), c.expected ) << c.unum << ' ' << c.type;
    }
    EXPECT_EQ( match.subsUsed( LEFT ), 0 );  // free before the kick-off
    EXPECT_EQ( match.player( LEFT, 9 ).type, 5 );
    // Refused requests do not reach the listener: of the nine above, three were accepted.
    ASSERT_EQ( listener.changes.size(), 3u );
    EXPECT_EQ( listener.changes[0].unum, 9 );
    EXPECT_EQ( listener.changes[0].type, 4 );

    stepUntil( Mode::PLAY_ON );
    // Type 0 is held by the goalie and would be refused anyway, so this answer also shows that
    // play_on is looked at before the types.
    EXPECT_EQ( match.changePlayerType( LEFT, 2, 0 ), ChangeResult::CANNOT_SUB_WHILE_PLAYON );
}

TEST_F( MatchTest, FirstKickOffGivesEveryUnchangedFieldPlayerAnUnusedType )
{
    ASSERT_EQ( match.changePlayerType( RIGHT, 7, 3 ), ChangeResult::OK );
    stepUntil( Mode::KICK_OFF );
    ASSERT_FALSE( listener.words.empty() );
    EXPECT_EQ( listener.words.back().word, "kick_off_l" );
    EXPECT_EQ( listener.words.back().cycle, 0 );
    for ( practice::SideID side : { LEFT, RIGHT } )
    {
        std::set< int > used;
        EXPECT_EQ( match.player( side, 1 ).type, 0 );  // the goalie keeps the default type
        for ( int unum = 2; unum <= practice::PLAYERS_PER_SIDE; ++unum )
        {
            const int type = match.player( side, unum ).type;
            EXPECT_NE( type, 0 ) << practice::sideChar( side ) << ' ' << unum;
            EXPECT_TRUE( used.insert( type ).second ) << "type " << type << " twice";
        }
    }
    EXPECT_EQ( match.player( RIGHT, 7 ).type, 3 );  // a coach's choice stays
    // 1 coach change + 10 + 9 automatic ones, all at cycle 0.
    EXPECT_EQ( listener.changes.size(), 20u );
}

TEST_F( MatchTest, AfterKickOffChangesCountAgainstSubsMax )
{
    stepUntil( Mode::KICK_OFF );
    // kick_off is not play_on: substitutions are allowed and counted.
    const int subs_max = params.player.subsMax();
    // With one player to a type, a request for a type already held would be refused for that
    // reason. The types now in use are collected so that the requests below can fail on the number
    // of substitutions alone.
    std::set< int > held;
    for ( int unum = 1; unum <= practice::PLAYERS_PER_SIDE; ++unum )
    {
        held.insert( match.player( LEFT, unum ).type );
    }
    int free_type = 1;
    int changes = 0;
    // With subs_max 3 this makes four requests, for the players 2 to 5; the fourth must be
    // refused.
    for ( int unum = 2; changes < subs_max + 1; ++unum )
    {
        while ( held.count( free_type ) != 0 )
        {
            ++free_type;
        }
        const ChangeResult result = match.changePlayerType( LEFT, unum, free_type );
        if ( changes < subs_max )
        {
            ASSERT_EQ( result, ChangeResult::OK ) << unum;
            // The type the player gives up stays in held, so it is not asked for again.
            held.insert( free_type );
        }
        else
        {
            EXPECT_EQ( result, ChangeResult::NO_SUBS_LEFT );
        }
        ++changes;
    }
    EXPECT_EQ( match.subsUsed( LEFT ), subs_max );
}

TEST_F( MatchTest, AWholeMatchAnnouncesHalvesGoalsAndTheEnd )
{
    for ( int i = 0; i < 5000 && !match.isOver(); ++i )
    {
        match.step();
    }
    ASSERT_TRUE( match.isOver() );
    EXPECT_EQ( match.cycle(), 300 );

    const std::vector< Word > & words = listener.words;
    // A match without goals has six words: two kick-offs, half_time, before_kick_off, time_up and
    // time_over. The check also covers the index size() - 2 below.
    ASSERT_GE( words.size(), 6u );
    EXPECT_EQ( words.front().word, "kick_off_l" );
    EXPECT_EQ( words[words.size() - 2].word, "time_up" );
    EXPECT_EQ( words.back().word, "time_over" );
    EXPECT_EQ( words.back().cycle, 300 );

    int previous_cycle = 0;
    practice::BySide< int > goals{ 0, 0 };
    bool half_time_seen = false;
    for ( std::size_t i = 0; i < words.size(); ++i )
    {
        EXPECT_GE( words[i].cycle, previous_cycle );
        previous_cycle = words[i].cycle;
        if ( words[i].word == "half_time" )
        {
            half_time_seen = true;
            EXPECT_EQ( words[i].cycle, 150 );
            ASSERT_LT( i + 2, words.size() );
            EXPECT_EQ( words[i + 1].word, "before_kick_off" );
            EXPECT_EQ( words[i + 1].cycle, 150 );
            EXPECT_EQ( words[i + 2].word, "kick_off_r" );
        }
        for ( practice::SideID side : { LEFT, RIGHT } )
        {
            // The running number is part of the word: a side's second goal is goal_l_2 or
            // goal_r_2. Only a word that begins this way counts, which leaves out goalie_catch.
            const std::string goal = std::string( "goal_" ) + practice::sideChar( side ) + '_';
            if ( words[i].word.rfind( goal, 0 ) == 0 )
            {
                ++goals[side];
                EXPECT_EQ( words[i].word, goal + std::to_string( goals[side] ) );
            }
        }
    }
    EXPECT_TRUE( half_time_seen );
    EXPECT_EQ( match.score( LEFT ), goals[LEFT] );
    EXPECT_EQ( match.score( RIGHT ), goals[RIGHT] );
}

// Extra time after a drawn normal time: halves of one cycle, so that
// nobody can score and every half is played.
class ExtraTimeMatchTest : public MatchTest {
protected:
    ExtraTimeMatchTest()
        : MatchTest( extraTimeSettings( 1 ) )
    {}

    static practice::MatchSettings extraTimeSettings( int extra_half_time )
    {
        practice::MatchSettings s = settings();
        // With one cycle to a half normal time ends 0 - 0, which is the draw that extra time
        // needs.
        s.half_time = 1;
        s.nr_extra_halfs = 2;
        s.extra_half_time = extra_half_time;
        return s;
    }

    std::vector< std::string > wordsOnly() const
    {
        std::vector< std::string > only;
        for ( const Word & word : listener.words )
        {
            only.push_back( word.word );
        }
        return only;
    }
};

TEST_F( ExtraTimeMatchTest, ADrawnMatchGoesIntoTheExtraHalvesThenEnds )
{
    for ( int i = 0; i < 200 && !match.isOver(); ++i )
    {
        match.step();
    }
    ASSERT_TRUE( match.isOver() );
    // Two normal and two extra halves of one cycle each; the waits between them add no cycles.
    EXPECT_EQ( match.cycle(), 4 );
    // time_extended stands where time_up would end a decided match, and the extra halves have
    // their own kick-offs, left first again.
    const std::vector< std::string > expected = {
        "kick_off_l", "half_time", "before_kick_off", "kick_off_r", "time_extended", "before_kick_off",
        "kick_off_l", "half_time", "before_kick_off", "kick_off_r", "time_up",       "time_over",
    };
    EXPECT_EQ( wordsOnly(), expected );
}

TEST_F( ExtraTimeMatchTest, TheFirstGoalOfExtraTimeEndsTheMatch )
{
    // This second match writes to the fixture's listener. The fixture's own match is not stepped,
    // so the words are those of this one alone. Halves of 100000 cycles leave ample time for a
    // goal.
    practice::Match long_extra( extraTimeSettings( 100000 ), types, params.server, params.player, physics, rng,
                                listener );
    for ( int i = 0; i < 200000 && !long_extra.isOver(); ++i )
    {
        long_extra.step();
    }
    ASSERT_TRUE( long_extra.isOver() );
    const std::vector< std::string > words = wordsOnly();
    ASSERT_GE( words.size(), 3u );
    // The goal stands third from the end, directly before time_up and time_over, so no kick-off
    // followed it.
    EXPECT_EQ( words[words.size() - 3].rfind( "goal_", 0 ), 0u ) << words[words.size() - 3];
    EXPECT_EQ( words[words.size() - 2], "time_up" );
    EXPECT_NE( std::find( words.begin(), words.end(), "time_extended" ), words.end() );
    EXPECT_NE( long_extra.score( practice::LEFT ), long_extra.score( practice::RIGHT ) );
    EXPECT_LT( long_extra.cycle(), 2 + 2 * 100000 );
}

// A match whose left goalie is sent off at cycle 30 and whose left 5 is
// booked at cycle 20.
class CardMatchTest : public MatchTest {
protected:
    CardMatchTest()
        : MatchTest( cardSettings() )
    {}

    static practice::MatchSettings cardSettings()
    {
        practice::MatchSettings s = settings();
        s.yellow_card = practice::CardPlan{ LEFT, 5, 20 };
        s.red_card = practice::CardPlan{ LEFT, 1, 30 };
        return s;
    }

    // The referee's words from the first of the word on.
    std::vector< std::string > wordsFrom( const std::string & first ) const
    {
        std::vector< std::string > words;
        for ( const Word & w : listener.words )
        {
            // Once the first word is found the list is no longer empty, so all later words follow
            // it, and entry 1 is what the referee said next.
            if ( w.word == first || !words.empty() ) words.push_back( w.word );
        }
        return words;
    }
};

TEST_F( CardMatchTest, CardsInPlayOnGiveTheOtherSideAFreeKickAndSendOff )
{
    for ( int i = 0; i < 2000 && match.cycle() < 40; ++i )
    {
        match.step();
    }
    const std::vector< std::string > yellow = wordsFrom( "yellow_card_l_5" );
    ASSERT_GE( yellow.size(), 2u );
    EXPECT_EQ( yellow[1], "free_kick_r" );
    const std::vector< std::string > red = wordsFrom( "red_card_l_1" );
    ASSERT_GE( red.size(), 2u );
    EXPECT_EQ( red[1], "free_kick_r" );

    EXPECT_TRUE( match.player( LEFT, 5 ).booked );
    EXPECT_FALSE( match.player( LEFT, 5 ).sent_off );
    const practice::MatchPlayer & sent_off = match.player( LEFT, 1 );
    EXPECT_TRUE( sent_off.sent_off );
    // The goalie mark goes with the red card; that is what leaves room for a new goalie in the
    // next test.
    EXPECT_FALSE( sent_off.goalie );
    // beside the pitch, still
    EXPECT_GT( std::fabs( sent_off.body.pos.y ), practice::PITCH_HALF_WIDTH );
    EXPECT_EQ( sent_off.body.vel, marl::Vector2D( 0.0, 0.0 ) );
}

TEST_F( CardMatchTest, ANewGoalieOnlyWhereTheSideHasNoneAndOutsidePlayOn )
{
    EXPECT_EQ( match.appointGoalie( LEFT, 4 ), practice::GoalieResult::GOALIE_EXISTS );
    for ( int i = 0; i < 2000 && !match.player( LEFT, 1 ).sent_off; ++i )
    {
        match.step();
    }
    // The red card leads to a free kick, and the appointments below need a mode other than
    // play_on.
    ASSERT_EQ( match.mode(), Mode::FREE_KICK );
    EXPECT_EQ( match.appointGoalie( LEFT, 1 ), practice::GoalieResult::NO_SUCH_PLAYER ) << "sent off";
    EXPECT_EQ( match.appointGoalie( LEFT, 12 ), practice::GoalieResult::NO_SUCH_PLAYER );
    EXPECT_EQ( match.appointGoalie( LEFT, 4 ), practice::GoalieResult::OK );
    EXPECT_TRUE( match.player( LEFT, 4 ).goalie );
    // 4 now fills the place, so 6 is refused, and the listener hears of 4 alone.
    EXPECT_EQ( match.appointGoalie( LEFT, 6 ), practice::GoalieResult::GOALIE_EXISTS );
    EXPECT_EQ( listener.goalies, ( std::vector< int >{ 4 } ) );
}

TEST_F( CardMatchTest, NoNewGoalieInPlayOn )
{
    // play_on is checked before the goalie on the field
    stepUntil( Mode::PLAY_ON );
    EXPECT_EQ( match.appointGoalie( RIGHT, 4 ), practice::GoalieResult::WHILE_PLAYON );
}

TEST_F( MatchTest, CleanMotionHasNoDisturbanceNorCatchNorOffside )
{
    // The match plays 3000 cycles, ten times the fixture's, to give disturbances and offsides the
    // time to show. It reports to a listener of its own.
    practice::MatchSettings clean = settings();
    clean.half_time = 1500;
    clean.disturbances = false;
    RecordingListener clean_listener;
    practice::Match clean_match( clean, types, params.server, params.player, physics, rng, clean_listener );
    for ( int i = 0; i < 5000 && !clean_match.isOver(); ++i )
    {
        clean_match.step();
    }
    ASSERT_TRUE( clean_match.isOver() );
    EXPECT_TRUE( clean_listener.disturbance_kinds.empty() );
    for ( const Word & word : clean_listener.words )
    {
        EXPECT_EQ( word.word.find( "offside" ), std::string::npos );
        EXPECT_EQ( word.word.find( "goalie_catch" ), std::string::npos );
    }
}

// At every kick-off the referee has put each player where the rules allow:
// in its own half, and outside the centre circle unless of the kicking side.
// Over these matches some player of the other side, late for its kick-off
// move, stands inside the circle and is moved out of it.
TEST_F( MatchTest, EveryKickOffFindsEachPlayerWhereTheRulesAllow )
{
    practice::MatchSettings long_halves = settings();
    long_halves.half_time = 1500;
    int kick_offs = 0;
    int moved_out_of_the_circle = 0;
    // The rounds share rng, which runs on from one to the next, so they do not start from the same
    // random state.
    for ( int round = 0; round < 3; ++round )
    {
        RecordingListener round_listener;
        practice::Match round_match( long_halves, types, params.server, params.player, physics, rng, round_listener );
        for ( int i = 0; i < 5000 && !round_match.isOver(); ++i )
        {
            // A copy, since the step changes the players. It shows where each stood before the
            // referee moved him.
            const auto before = round_match.players();
            const bool was_kick_off = round_match.mode() == Mode::KICK_OFF;
            round_match.step();
            // Only the step that enters KICK_OFF is looked at; on later steps of the mode players
            // may have moved on.
            if ( was_kick_off || round_match.mode() != Mode::KICK_OFF )
            {
                continue;
            }
            ++kick_offs;
            const practice::SideID kicking = round_match.modeSide();
            for ( std::size_t k = 0; k < before.size(); ++k )
            {
                const practice::MatchPlayer & player = round_match.players()[k];
                EXPECT_FALSE( practice::misplacedForKickOff( player.body.pos, player.side, kicking ) )
                    << "cycle " << round_match.cycle() << " side " << practice::sideChar( player.side ) << " player "
                    << player.unum;
                // The check above has found him placed well now, so a position inside the circle
                // before the step means that he was moved out. The kicking side may stand there
                // and is not counted.
                if ( player.side != kicking
                     && before[k].body.pos.length() < marl::ServerParam::DEFAULT_CENTER_CIRCLE_R )
                {
                    ++moved_out_of_the_circle;
                }
            }
        }
        ASSERT_TRUE( round_match.isOver() );
    }
    // Three matches with a kick-off for each half give at least six; goals add more.
    EXPECT_GE( kick_offs, 6 );
    EXPECT_GE( moved_out_of_the_circle, 1 );
}

}  // namespace

// A match with edge runners: left 4 and right 7 and 9.
class EdgeRunnerMatchTest : public MatchTest {
protected:
    EdgeRunnerMatchTest()
        : MatchTest( edgeRunnerSettings() )
    {}

    static practice::MatchSettings edgeRunnerSettings()
    {
        practice::MatchSettings s = settings();
        for ( const auto & [side, unum] : RUNNERS )
        {
            s.edge_runners[practice::playerIndex( side, unum )] = true;
        }
        return s;
    }

    static constexpr std::pair< practice::SideID, int > RUNNERS[] = { { LEFT, 4 }, { RIGHT, 7 }, { RIGHT, 9 } };
};

// Each runner reaches its touchline and runs along it both ways, held on the
// edge of the players' area by position only: on a step from the edge to the
// edge his velocity across it is what the step left it, not the decay times
// the move (nought), while x moves freely.
TEST_F( EdgeRunnerMatchTest, RunnersAreHeldOnTheEdgeByPositionOnly )
{
    for ( const auto & [side, unum] : RUNNERS )
    {
        EXPECT_TRUE( match.edgeRunner( side, unum ) );
    }
    // The mark belongs to side and number together: right 7 runs, left 7 does not.
    EXPECT_FALSE( match.edgeRunner( LEFT, 7 ) );

    struct Run {
        int held = 0;      // steps of play from the edge to the edge
        int moved_on = 0;  // of them, steps that moved him along it
        int outward = 0;   // of them, steps that left his velocity outward
        // Start values beyond any place on the field, so the first held step replaces both.
        double least_x = 1.0e9;
        double most_x = -1.0e9;
    };
    Run runs[std::size( RUNNERS )];
    const double edge = practice::PLAYER_AREA_HALF_WIDTH;
    stepUntil( Mode::PLAY_ON );
    for ( int i = 0; i < 2000 && match.cycle() < settings().half_time; ++i )
    {
        const auto before = match.players();
        match.step();
        for ( std::size_t k = 0; k < std::size( RUNNERS ); ++k )
        {
            const auto & [side, unum] = RUNNERS[k];
            const practice::PlayerBody & was = before[practice::playerIndex( side, unum )].body;
            const practice::PlayerBody & now = match.player( side, unum ).body;
            // The exact comparison works because the hold writes the edge itself into the
            // position. A step without any movement is left out too, since it tells nothing about
            // the hold.
            if ( std::fabs( was.pos.y ) != edge || std::fabs( now.pos.y ) != edge || was.pos == now.pos )
            {
                continue;  // off the edge, or a stopped step
            }
            Run & run = runs[k];
            ++run.held;
            EXPECT_NE( now.vel.y, 0.0 ) << "cycle " << match.cycle() << " runner " << k;
            // Outward has the sign of the side the runner is on: at y = -39 a velocity of -0.2
            // gives a positive product.
            run.outward += ( now.vel.y * now.pos.y > 0.0 ) ? 1 : 0;
            run.moved_on += ( now.pos.x != was.pos.x ) ? 1 : 0;
            run.least_x = std::min( run.least_x, now.pos.x );
            run.most_x = std::max( run.most_x, now.pos.x );
        }
    }
    for ( std::size_t k = 0; k < std::size( RUNNERS ); ++k )
    {
        SCOPED_TRACE( k );
        EXPECT_GT( runs[k].held, settings().half_time / 2 );
        EXPECT_EQ( runs[k].moved_on, runs[k].held );
        // pushing outward, but for a turn now and then
        EXPECT_GT( runs[k].outward, runs[k].held * 9 / 10 );
        // a run along the line, not a stand at one spot
        EXPECT_GT( runs[k].most_x - runs[k].least_x, practice::PITCH_HALF_LENGTH / 2 );
    }
    EXPECT_EQ( listener.disturbance_kinds.count( practice::Disturbance::EDGE_HOLD ), 1u );
}

// The stand-in coach's changes after the kick-off take the side's edge
// runners: a player changed while he runs along the edge.
TEST_F( EdgeRunnerMatchTest, StandInCoachChangesTheRunnersAfterTheKickOff )
{
    practice::StandInCoach stand_in( RIGHT, 6, settings().kick_off_wait, params.player.subsMax(), rng );
    for ( int i = 0; i < 2000 && !match.isOver(); ++i )
    {
        stand_in.beforeStep( match, false );
        match.step();
    }
    ASSERT_TRUE( match.isOver() );
    int after_kick_off = 0;
    for ( const Change & change : listener.changes )
    {
        // Cycle 0 holds the changes made before the kick-off and the automatic ones at it, so they
        // are left out. The left has no coach here.
        if ( change.side == RIGHT && change.cycle > 0 )
        {
            ++after_kick_off;
            EXPECT_TRUE( match.edgeRunner( RIGHT, change.unum ) ) << change.unum << " at " << change.cycle;
        }
    }
    // Without this, a coach that changed nobody would pass the loop above.
    EXPECT_GT( after_kick_off, 0 );
}
