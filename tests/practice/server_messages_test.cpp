/*
 * Checks the texts that the practice server sends for its parameters, the player types and the
 * global view, each at several protocol versions. Parameter texts are either read back by the marl
 * classes and compared value by value, or compared with toStr(). The global view has no reader
 * here, so its text is matched directly against a match built from drawn player types. Random
 * draws start from fixed seeds, so every run sees the same generator sequence.
 */
#include "practice/server_messages.h"

#include "marl/param/player_param.h"
#include "marl/param/player_type.h"
#include "marl/param/server_param.h"
#include "support/practice_params.h"
#include "practice/match.h"
#include "practice/player_type_draw.h"
#include "practice/practice_params.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>

namespace {

class ServerMessagesTest : public ::testing::Test {
protected:
    const marl::test::PracticeParams M_params;
};

// Counts the words after the first one. The closing bracket sticks to the last value and adds no
// word: "(x 1 2)" gives 2.
int
countValues( const std::string & message )
{
    std::istringstream in( message );
    std::string word;
    in >> word;  // the type word
    int count = 0;
    while ( in >> word )
    {
        ++count;
    }
    return count;
}

TEST_F( ServerMessagesTest, FixedFormsReadBackIntoTheSameValues )
{
    const marl::ServerParam & sp = M_params.server;
    const std::string server = practice::serverParamMessage( sp, 7.0 );
    // rfind() with position 0 can match only at the very start, which makes it a prefix test.
    EXPECT_EQ( server.rfind( "(server_param ", 0 ), 0u );
    // This form carries no names, so a value is known by its place alone. One value too many or
    // too few would shift those after it, which the count and the check of the last value below
    // would show.
    EXPECT_EQ( countValues( server ), 103 );
    marl::ServerParam read_back;
    EXPECT_TRUE( read_back.parse( server.c_str(), 7.0 ) );
    EXPECT_DOUBLE_EQ( read_back.playerRand(), sp.playerRand() );
    EXPECT_DOUBLE_EQ( read_back.staminaMax(), sp.staminaMax() );
    EXPECT_EQ( read_back.halfTime(), sp.halfTime() );
    EXPECT_DOUBLE_EQ( read_back.playerSpeedMax(), sp.playerSpeedMax() );
    EXPECT_EQ( read_back.dropBallTime(), sp.dropBallTime() );  // the last value

    const marl::PlayerParam & pp = M_params.player;
    const std::string player = practice::playerParamMessage( pp, 7.0 );
    EXPECT_EQ( countValues( player ), 19 );
    marl::PlayerParam player_back;
    EXPECT_TRUE( player_back.parse( player.c_str(), 7.0 ) );
    EXPECT_EQ( player_back.playerTypes(), pp.playerTypes() );
    EXPECT_EQ( player_back.ptMax(), pp.ptMax() );
    EXPECT_DOUBLE_EQ( player_back.effortMinDeltaFactor(), pp.effortMinDeltaFactor() );

    std::mt19937 rng( 9 );
    const auto types = practice::drawPlayerTypes( sp, pp, rng );
    // The versions lie on both sides of 8, so the fixed and the named form must both give the same
    // type. Comparing toStr() covers each field it writes at once.
    for ( double version : { 6.0, 7.5, 13.0 } )
    {
        const std::string text = practice::playerTypeMessage( types[3], version );
        const marl::PlayerType read( sp, text.c_str(), version );
        EXPECT_EQ( read.id(), 3 ) << version;
        EXPECT_EQ( read.toStr(), types[3].toStr() ) << version;
    }
}

TEST_F( ServerMessagesTest, NamedFormsFromVersionEight )
{
    EXPECT_EQ( practice::serverParamMessage( M_params.server, 8.0 ), M_params.server.toStr() );
    // Version 13 is used here, not 8, because below 12 the player parameters lack one pair, as the
    // next test shows.
    EXPECT_EQ( practice::playerParamMessage( M_params.player, 13.0 ), M_params.player.toStr() );
}

// The server names allow_mult_default_type only from version 12 on.
TEST_F( ServerMessagesTest, AllowMultDefaultTypeFromVersionTwelve )
{
    const std::string all = M_params.player.toStr();
    const std::string pair = "(allow_mult_default_type false)";
    // The pair must be present before it is cut out: erase() at npos would throw. The text also
    // fixes the value to false, so it depends on the fixture's parameters.
    ASSERT_NE( all.find( pair ), std::string::npos ) << all;
    std::string without = all;
    without.erase( without.find( pair ), pair.size() );
    // 11.9 shows that the limit is 12.0 itself and that the version is not rounded up.
    for ( const double version : { 8.0, 11.0, 11.9 } )
    {
        EXPECT_EQ( practice::playerParamMessage( M_params.player, version ), without ) << version;
    }
    EXPECT_EQ( practice::playerParamMessage( M_params.player, 12.0 ), all );
}

TEST_F( ServerMessagesTest, FurtherPlayerTypeParametersFromVersionFourteen )
{
    const marl::ServerParam & sp = M_params.server;
    std::mt19937 rng( 9 );
    const auto types = practice::drawPlayerTypes( sp, M_params.player, rng );
    const struct {
        double version;
        // The counts are cumulative: 14 brings 3 further parameters, 18 adds 11 and 19 adds 4
        // more.
        int announced;
    } cases[] = { { 13.0, 0 }, { 14.0, 3 }, { 17.0, 3 }, { 18.0, 14 }, { 19.0, 18 } };
    for ( const auto & c : cases )
    {
        SCOPED_TRACE( c.version );
        const std::string text = practice::playerTypeMessage( types[3], c.version );
        // Only the reading is captured, so a complaint of the parser about an entry it does not
        // know fails the test.
        testing::internal::CaptureStderr();
        const marl::PlayerType read( sp, text.c_str(), c.version );
        EXPECT_EQ( testing::internal::GetCapturedStderr(), "" );
        EXPECT_EQ( read.id(), 3 );
        EXPECT_EQ( read.dashDistanceTable(), types[3].dashDistanceTable() );
        int announced = 0;
        for ( int i = 0; i < marl::PlayerType::FURTHER_PARAM_COUNT; ++i )
        {
            // A parameter that the text did not announce reads as NaN, so each one that is not NaN
            // adds 1.
            announced += !std::isnan( read.furtherParam( static_cast< marl::PlayerType::FurtherParam >( i ) ) );
        }
        EXPECT_EQ( announced, c.announced );
    }
    EXPECT_EQ( practice::playerTypeMessage( types[3], 13.0 ), types[3].toStr() );
}

// A match needs a listener, but these tests look only at its state and its text, so both events
// are dropped.
class RecordingListener : public practice::MatchListener {
public:
    void onRefereeWord( int, const std::string & ) override {}
    void onTypeChange( int, practice::SideID, int, int ) override {}
};

TEST_F( ServerMessagesTest, GlobalViewInBothGrammars )
{
    const marl::ServerParam & sp = M_params.server;
    std::mt19937 rng( 1 );
    const auto types = practice::drawPlayerTypes( sp, M_params.player, rng );
    practice::BodyPhysics physics( sp, rng );
    RecordingListener listener;
    practice::Match match( practice::MatchSettings(), types, sp, M_params.player, physics, rng, listener );

    std::string view;
    practice::writeGlobalView( view, "see_global", match, "LEFT", "RIGHT", 13.0 );
    EXPECT_EQ( view.rfind( "(see_global 0 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0) "
                           "((p \"LEFT\" 1 goalie) -50 0 0 0 0 0) ((p \"LEFT\" 2) -36 -20 0 0 0 0)",
                           0 ),
               0u )
        << view;
    // The second closing bracket ends the whole message, so this also shows that the right side's
    // player 11 comes last.
    EXPECT_NE( view.find( "((p \"RIGHT\" 11) 10 -22 0 0 180 0))" ), std::string::npos ) << view;

    // The same string is used again. The prefix check below holds only if the writer replaces the
    // old text instead of appending to it.
    practice::writeGlobalView( view, "ok look", match, "LEFT", "RIGHT", 6.0 );
    EXPECT_EQ( view.rfind( "(ok look 0 ((goal r) 52.5 0) ((goal l) -52.5 0) ((ball) 0 0 0 0) "
                           "((player LEFT 1 goalie) -50 0 0 0 0 0)",
                           0 ),
               0u )
        << view;
    EXPECT_EQ( view.back(), ')' );
}

TEST_F( ServerMessagesTest, FoulAndCardMarksFromVersionFourteenAndNoSentOffPlayer )
{
    const marl::ServerParam & sp = M_params.server;
    std::mt19937 rng( 1 );
    const auto types = practice::drawPlayerTypes( sp, M_params.player, rng );
    practice::BodyPhysics physics( sp, rng );
    RecordingListener listener;
    practice::MatchSettings settings;
    settings.kick_off_wait = 1;
    settings.yellow_card = practice::CardPlan{ practice::RIGHT, 11, 3 };
    settings.red_card = practice::CardPlan{ practice::LEFT, 2, 3 };
    practice::Match match( settings, types, sp, M_params.player, physics, rng, listener );
    // The limit of 200 steps ends the loop even if the sending-off never comes.
    for ( int i = 0; i < 200 && !match.player( practice::LEFT, 2 ).sent_off; ++i )
    {
        match.step();
    }
    // Without the booking, the search for the y mark at version 14 would have nothing to find.
    ASSERT_TRUE( match.player( practice::RIGHT, 11 ).booked );

    std::string view;
    practice::writeGlobalView( view, "see_global", match, "LEFT", "RIGHT", 13.0 );
    // The bracket right after the number keeps this to player 2 alone.
    EXPECT_EQ( view.find( "\"LEFT\" 2)" ), std::string::npos ) << view;
    EXPECT_EQ( view.find( " y)" ), std::string::npos ) << view;
    EXPECT_EQ( view.find( " f" ), std::string::npos ) << view;

    practice::writeGlobalView( view, "see_global", match, "LEFT", "RIGHT", 14.0 );
    EXPECT_EQ( view.find( "\"LEFT\" 2)" ), std::string::npos ) << view;
    // The part [^()]* cannot cross a bracket, so the y must stand in player 11's own entry and not
    // in a later one.
    EXPECT_TRUE( std::regex_search( view, std::regex( "\\(\\(p \"RIGHT\" 11\\) [^()]* y\\)" ) ) ) << view;
}

}  // namespace
