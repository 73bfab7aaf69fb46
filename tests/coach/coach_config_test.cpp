/*
 * Checks that the coach's settings begin at known values, take new ones from a command line or a
 * settings file, and can be put back. The path is much the same in each test: the config registers
 * its options in a ParamMap with createParamMap, a parser or a printer works on that map, and the
 * result is read from the map's text or through the config's own getters. The map writes into the
 * config's fields, so registration has to come before parsing, and the parser that runs last
 * decides a value.
 */
#include "marl/coach/agent/coach_config.h"

#include "marl/param/cmd_line_parser.h"
#include "marl/param/conf_file_parser.h"
#include "marl/param/param_map.h"

#include "support/temp_file.h"

#include <gtest/gtest.h>

#include <list>
#include <sstream>
#include <string>

namespace {

using marl::CmdLineParser;
using marl::CoachConfig;
using marl::ConfFileParser;
using marl::ParamMap;
using marl::test::TempFile;

// Called for a fresh config and again after setDefaultParam, so the constructor and the reset are
// measured against one list of values. A default that changes has to change here, and for some
// options also in the help lines and the command line cases below.
void
expectDefaults( const CoachConfig & c )
{
    EXPECT_EQ( c.teamName(), "VELDOR_base" );
    EXPECT_EQ( c.coachName(), "Coach_base" );
    EXPECT_DOUBLE_EQ( c.version(), 13.0 );
    EXPECT_FALSE( c.useCoachName() );
    EXPECT_EQ( c.intervalMSec(), 50 );
    EXPECT_EQ( c.serverWaitSeconds(), 5 );
    EXPECT_EQ( c.host(), "localhost" );
    EXPECT_EQ( c.port(), 6002 );
    EXPECT_EQ( c.compression(), -1 );
    EXPECT_TRUE( c.useEye() );
    EXPECT_TRUE( c.hearSay() );
    EXPECT_TRUE( c.analyzePlayerType() );
    EXPECT_TRUE( c.useAdvise() );
    EXPECT_EQ( c.maxTeamGraphicPerCycle(), 32 );
    EXPECT_FALSE( c.debug() );
    EXPECT_EQ( c.logDir(), "/tmp" );
    EXPECT_FALSE( c.offlineLogging() );
    EXPECT_EQ( c.offlineLogExt(), ".ocl" );
    EXPECT_FALSE( c.offlineClientMode() );
    EXPECT_EQ( c.debugLogExt(), ".log" );
    // The fifteen debug levels are separate from debug() itself, and each starts off.
    for ( const bool level : { c.debugSystem(), c.debugSensor(), c.debugWorld(), c.debugAction(), c.debugIntercept(),
                               c.debugKick(), c.debugDribble(), c.debugPass(), c.debugCross(), c.debugShoot(),
                               c.debugClear(), c.debugTeam(), c.debugRole(), c.debugAnalyzer(), c.debugRecursive() } )
    {
        EXPECT_FALSE( level );
    }
}

TEST( CoachConfigTest, DefaultsAndTheirReset )
{
    CoachConfig config;
    expectDefaults( config );

    ParamMap map( "Coach options" );
    config.createParamMap( map );
    // Each value here differs from its default, for example interval_msec 10 against 50 and
    // use_eye off against on. An option left at its default could not show that the later reset
    // restores it. Options such as use_eye take on or off as a value, while switches such as
    // --debug stand alone.
    CmdLineParser parser( std::list< std::string >{ "-t",
                                                    "x",
                                                    "--coach_name",
                                                    "y",
                                                    "-v",
                                                    "9",
                                                    "--use_coach_name",
                                                    "on",
                                                    "--interval_msec",
                                                    "10",
                                                    "--server_wait_seconds",
                                                    "1",
                                                    "-h",
                                                    "h",
                                                    "-p",
                                                    "1",
                                                    "--compression",
                                                    "3",
                                                    "--use_eye",
                                                    "off",
                                                    "--hear_say",
                                                    "off",
                                                    "--analyze_player_type",
                                                    "off",
                                                    "--use_advise",
                                                    "off",
                                                    "--max_team_graphic_per_cycle",
                                                    "2",
                                                    "--debug",
                                                    "--log_dir",
                                                    "d",
                                                    "--offline_logging",
                                                    "--offline_log_ext",
                                                    ".o",
                                                    "--offline_client_mode",
                                                    "--debug_log_ext",
                                                    ".l",
                                                    "--debug_system",
                                                    "--debug_sensor",
                                                    "--debug_world",
                                                    "--debug_action",
                                                    "--debug_intercept",
                                                    "--debug_kick",
                                                    "--debug_dribble",
                                                    "--debug_pass",
                                                    "--debug_cross",
                                                    "--debug_shoot",
                                                    "--debug_clear",
                                                    "--debug_team",
                                                    "--debug_role",
                                                    "--debug_analyzer",
                                                    "--debug_recursive" } );
    // The tokens are all known and in range (port 1 is the lowest one allowed), so nothing is
    // refused.
    EXPECT_TRUE( parser.parse( map ) );

    // every option reached its own field
    std::ostringstream values;
    // printValues follows the order of registration, not that of the command line: version comes
    // before coach_name although -v was given after it. Strings are quoted, options that take on
    // or off print true or false, and bare switches print on.
    map.printValues( values );
    EXPECT_EQ( values.str(), "team_name\t\"x\"\nversion\t9\ncoach_name\t\"y\"\nuse_coach_name\ttrue\n"
                             "interval_msec\t10\nserver_wait_seconds\t1\nhost\t\"h\"\nport\t1\n"
                             "compression\t3\nuse_eye\tfalse\nhear_say\tfalse\nanalyze_player_type\tfalse\n"
                             "use_advise\tfalse\n"
                             "max_team_graphic_per_cycle\t2\ndebug\ton\nlog_dir\t\"d\"\n"
                             "offline_logging\ton\noffline_log_ext\t\".o\"\noffline_client_mode\ton\n"
                             "debug_log_ext\t\".l\"\ndebug_system\ton\ndebug_sensor\ton\ndebug_world\ton\n"
                             "debug_action\ton\ndebug_intercept\ton\ndebug_kick\ton\ndebug_dribble\ton\n"
                             "debug_pass\ton\ndebug_cross\ton\ndebug_shoot\ton\ndebug_clear\ton\n"
                             "debug_team\ton\ndebug_role\ton\ndebug_analyzer\ton\ndebug_recursive\ton\n" );
    // The text above came through the map; the getters show that the values arrived in the config
    // itself.
    EXPECT_EQ( config.teamName(), "x" );
    EXPECT_EQ( config.host(), "h" );
    EXPECT_TRUE( config.debugRecursive() );
    EXPECT_TRUE( config.offlineClientMode() );

    // The reset acts on the config directly and needs neither the map nor a parser.
    config.setDefaultParam();
    expectDefaults( config );
}

TEST( CoachConfigTest, HelpScreenListsTheOptionsInRegistrationOrder )
{
    CoachConfig config;
    ParamMap map( "Coach options" );
    // The capture starts before registration, so any message that createParamMap writes to stderr
    // fails the test.
    testing::internal::CaptureStderr();
    config.createParamMap( map );
    EXPECT_EQ( testing::internal::GetCapturedStderr(), "" );
    // Twenty general options and the fifteen debug levels; adding or removing an option changes
    // this number.
    EXPECT_EQ( map.parameters().size(), 35u );

    // every option has a meaning, in the help screen's description column, and its range when a number has one
    for ( const marl::ParamPtr & param : map.parameters() )
    {
        EXPECT_FALSE( param->description().empty() ) << param->longName();
    }
    std::ostringstream os;
    map.printHelp( os, true );
    const std::string help = os.str();
    std::size_t at = 0;
    for ( const marl::ParamPtr & param : map.parameters() )
    {
        // The line break and blanks before the name and the blank after it make the match a whole
        // option at the start of a line. Without the last blank, debug would also be found in
        // --debug_log_ext. Searching from at, not from the top, is what checks the order.
        const std::size_t head = help.find( "\n  --" + param->longName() + " ", at );
        // The test has to stop here on a miss: npos + 1 is 0, and the next search would start
        // again from the top of the text.
        ASSERT_NE( head, std::string::npos ) << param->longName() << " after " << at;
        at = head + 1;
    }
    // One sample of each shape: a string with its default in quotes, a number with its range on a
    // second line, and a switch that takes no value. Descriptions start after 46 characters: the
    // --team_name head is 45 long and gets one blank, the --port head is 31 long and gets 15.
    for ( const char * line : {
              "  --team_name [ -t ] <Value> (=\"VELDOR_base\") own team name. \n",
              "  --port [ -p ] <Value> (=6002)               the server's online coach port. \n"
              "                                              Range: 1 to 65535. \n",
              "  --debug (=off)                              write the debug log \n",
          } )
    {
        EXPECT_NE( help.find( line ), std::string::npos ) << line;
    }
}

// One command line and the settings expected after it; an option the line does not name is
// expected at its default.
struct CommandLineCase {
    std::list< std::string > tokens;
    std::string host;
    int port;
    double version;
    int compression;
    bool debug;
    bool debug_world;
    // The tokens the parser did not use, in the order they were given.
    std::list< std::string > left;
};

TEST( CoachConfigTest, CommandLineValues )
{
    // A refused option leaves its field at the default and its tokens in the list: --compression
    // 10 keeps -1, and --version x keeps 13 because x is not a number. The short -h belongs to the
    // host, so it takes a value, while --help is left over. An unknown option leaves the value
    // after it too, as with --foo 1, and --port as the last token is left because its value is
    // missing.
    const CommandLineCase cases[] = {
        { {}, "localhost", 6002, 13, -1, false, false, {} },
        { { "-h", "server.example" }, "server.example", 6002, 13, -1, false, false, {} },
        { { "--help" }, "localhost", 6002, 13, -1, false, false, { "--help" } },
        { { "-p", "6000", "-v", "13.5" }, "localhost", 6000, 13.5, -1, false, false, {} },
        { { "--compression", "9" }, "localhost", 6002, 13, 9, false, false, {} },
        // out of its range: refused and left for the error line
        { { "--compression", "10" }, "localhost", 6002, 13, -1, false, false, { "--compression", "10" } },
        { { "--debug", "--debug_world" }, "localhost", 6002, 13, -1, true, true, {} },
        { { "--debug_world" }, "localhost", 6002, 13, -1, false, true, {} },
        { { "--version", "x" }, "localhost", 6002, 13, -1, false, false, { "--version", "x" } },
        { { "--foo", "1", "--port" }, "localhost", 6002, 13, -1, false, false, { "--foo", "1", "--port" } },
    };
    for ( const CommandLineCase & c : cases )
    {
        const std::string label = c.tokens.empty() ? "(none)" : c.tokens.front();
        // A fresh config and map for each row, or a value set by one row would pass for the
        // default in the next.
        CoachConfig config;
        ParamMap map( "Coach options" );
        config.createParamMap( map );
        CmdLineParser parser( c.tokens );
        // Only one capture of stderr can be open at a time, so it is closed again in the same
        // pass. Its text is dropped; what was refused is judged by the tokens left over.
        testing::internal::CaptureStderr();
        parser.parse( map );
        testing::internal::GetCapturedStderr();

        EXPECT_EQ( config.host(), c.host ) << label;
        EXPECT_EQ( config.port(), c.port ) << label;
        EXPECT_DOUBLE_EQ( config.version(), c.version ) << label;
        EXPECT_EQ( config.compression(), c.compression ) << label;
        EXPECT_EQ( config.debug(), c.debug ) << label;
        EXPECT_EQ( config.debugWorld(), c.debug_world ) << label;
        EXPECT_EQ( parser.args(), c.left ) << label;
    }
}

TEST( CoachConfigTest, CommandLineOverridesTheFileWhichOverridesTheDefaults )
{
    // The settings are written with a colon, an equals sign, a blank and as a bare switch in turn;
    // the last one has a letter after its number.
    const TempFile file( "coach_config.conf", "# coach settings\n"
                                              "port : 6000\n"
                                              "team_name = file_team\n"
                                              "use_eye off\n"
                                              "debug\n"
                                              "interval_msec 20x\n" );

    CoachConfig config;
    ParamMap map( "Coach options" );
    config.createParamMap( map );
    ConfFileParser file_parser( file.path(), ":=", "" );
    file_parser.parse( map );
    EXPECT_EQ( file_parser.problems(),
               std::vector< std::string >{ file.path()
                                           + ":6: option interval_msec cannot take the value \"20x\" (range: at "
                                             "least 1)" } );

    // The command line is parsed second because the later parser overwrites the earlier one: port
    // goes from 6002 to the file's 6000 and then to 6003. In the other order the file's 6000 would
    // remain.
    CmdLineParser parser( std::list< std::string >{ "--port", "6003", "--use_eye", "on" } );
    EXPECT_TRUE( parser.parse( map ) );

    EXPECT_EQ( config.port(), 6003 );
    // The command line does not name this option, so the file's value stands.
    EXPECT_EQ( config.teamName(), "file_team" );
    EXPECT_TRUE( config.useEye() );
    EXPECT_TRUE( config.debug() );
    // 20x is refused as a whole, not read as 20, so the default remains.
    EXPECT_EQ( config.intervalMSec(), 50 );
}

}  // namespace
