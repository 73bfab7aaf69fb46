/*
 * Runs a coach agent against a loopback peer that plays the server, and checks what goes over the
 * wire, what is printed, and what the world model, clock and play mode hold afterwards. On the
 * fixture, init reads a command line, start connects and takes the init command off the wire, and
 * startOnLeft adds the server's acceptance. Messages are then handed to parse directly, or sent
 * through the socket where handleMessage itself is tested, and action or handleTimeout brings on a
 * decision. Tests that need several coaches, or a replay, build their own client and coach.
 */
#include "marl/coach/agent/coach_agent.h"

#include "support/allocation_counter.h"
#include "support/coach_init.h"
#include "support/fixture_file.h"
#include "support/loopback_peer.h"
#include "support/output_capture.h"
#include "support/temp_file.h"

#include "marl/coach/sensors/global_visual_sensor.h"
#include "marl/client/basic_client.h"
#include "marl/common/game_mode.h"
#include "marl/common/game_time.h"
#include "marl/common/logger.h"
#include "marl/param/player_param.h"
#include "marl/param/player_type.h"
#include "marl/param/server_param.h"
#include "marl/common/team_graphic.h"
#include "marl/compression/gzcompressor.h"
#include "marl/param/cmd_line_parser.h"
#include "marl/param/param_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using marl::GameTime;
using marl::test::Output;
using marl::test::outputOf;

// A coach whose strategy only records when it ran, with the protocol steps
// opened for the tests.
class TestCoach : public marl::CoachAgent {
public:
    // One entry for each run of actionImpl, holding the coach's clock at that moment, so both the
    // number of decisions and their times can be checked.
    std::vector< GameTime > M_decisions;
    // freeform messages counted as lost, by the calls of onFreeformUnanswered
    int M_unanswered_freeforms = 0;

    using CoachAgent::action;
    using CoachAgent::handleMessage;
    using CoachAgent::handleMessageOffline;
    using CoachAgent::handleStart;
    using CoachAgent::handleStartOffline;
    using CoachAgent::handleTimeout;
    using CoachAgent::logFilePath;

protected:
    void actionImpl() override { M_decisions.push_back( currentTime() ); }
    void onFreeformUnanswered() override { ++M_unanswered_freeforms; }
};

// A global view with the goals and the ball only.
std::string
see_global( const int cycle )
{
    // The goals and the ball stand at fixed places and no player is listed. Sent twice with the
    // same cycle in a stopped mode, the text still moves the clock, because each view there adds a
    // stopped step: [0, 1], then [0, 2].
    return "(see_global " + std::to_string( cycle ) + " ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0))";
}

// Initialises coach with the coach program's command line aimed at server,
// then args, and starts it; what they print is dropped. Returns whether both
// succeeded.
bool
startAgainst( TestCoach & coach, marl::BasicClient & client, const marl::test::LoopbackPeer & server,
              const std::vector< std::string > & args = {} )
{
    if ( !marl::test::initAgainst( coach, client, server.listenPort(), args ) )
    {
        return false;
    }
    bool started = false;
    // The init command stays on the peer's port. Unlike with the fixture's start, the caller has
    // to take it off before looking at later commands.
    outputOf( [&]() { started = coach.handleStart(); } );
    return started;
}

class CoachAgentTest : public testing::Test {
protected:
    // The order matters on the way out: members are destroyed in reverse, so the coach goes first,
    // then the client it was initialised with, then the peer which that client talks to.
    marl::test::LoopbackPeer M_server;
    marl::BasicClient M_client;
    TestCoach M_coach;

    // Initialises the coach with the arguments, aimed at the test server.
    // Returns the result of init.
    bool init( const std::vector< std::string > & args = {} )
    {
        return marl::test::initAgainst( M_coach, M_client, M_server.listenPort(), args, &M_init_output );
    }

    // init, connect and take the init command off the wire.
    void start( const std::vector< std::string > & args = {} )
    {
        // ASSERT_TRUE returns from the function it stands in, which therefore has to be void.
        // After a failure here M_init_text stays empty.
        ASSERT_TRUE( init( args ) );
        ASSERT_TRUE( M_coach.handleStart() );
        M_init_text = M_server.receiveText( 500 );
    }

    // start, then the server's acceptance on the left side; drops what the coach answers.
    void startOnLeft( const std::vector< std::string > & args = {} )
    {
        start( args );
        M_coach.parse( "(init l ok)" );
        // The answers to the init reply, such as the eye request, are read until 50 ms pass
        // without one. Afterwards the first text that sent() returns belongs to the test's own
        // steps.
        while ( !M_server.receiveText( 50 ).empty() )
        {}
    }

    std::string sent( const int timeout_msec = 500 ) { return M_server.receiveText( timeout_msec ); }

    bool nothingSent()
    {
        // Asks for the raw bytes, so the contents of a datagram do not matter. One that is found
        // is taken off the port and cannot be read again by sent().
        std::string data;
        return !M_server.receiveOnListenPort( data, 50 );
    }

    std::string prefix() const
    {
        // The time is the world model's, not the coach's clock: before the first view it is [-1,
        // 0]. It is read at the moment of the call, so it matters whether a test takes the prefix
        // before or after the message it checks.
        std::ostringstream os;
        os << "VELDOR_base coach: " << M_coach.world().time();
        return os.str();
    }

    Output M_init_output;
    std::string M_init_text;
};

//
// start-up and handshake
//

TEST_F( CoachAgentTest, HandshakeSendsInitAndAnswersTheSideWithEyeAndCompression )
{
    start( { "--compression", "3" } );
    EXPECT_EQ( M_init_text, "(init VELDOR_base (version 13))" );
    EXPECT_TRUE( M_client.isServerAlive() );

    M_coach.parse( "(init r ok)" );
    EXPECT_EQ( M_coach.world().ourSide(), marl::RIGHT );
    // sent() takes one datagram at a time, so these two lines also fix the order: the eye first,
    // then the compression.
    EXPECT_EQ( sent(), "(eye on)" );
    EXPECT_EQ( sent(), "(compression 3)" );
    // the level changes only on the server's confirmation
    EXPECT_EQ( M_client.compressionLevel(), 0 );
}

TEST_F( CoachAgentTest, InitReplyRequestsTheEyeAndCompressionLevelsOneToNineOnly )
{
    struct Case {
        std::vector< std::string > args;
        std::vector< std::string > sent;  // after the init reply
    };
    const std::vector< Case > cases = {
        { { "--compression", "0" }, { "(eye on)" } },
        { { "--compression", "-1" }, { "(eye on)" } },
        { { "--compression", "1", "--use_eye", "off" }, { "(compression 1)" } },
        { { "--compression", "9" }, { "(eye on)", "(compression 9)" } },
    };
    // Each case gets its own peer, client and coach, because a coach that already has its side
    // makes no second round of requests.
    for ( const Case & c : cases )
    {
        SCOPED_TRACE( c.args[1] );
        marl::test::LoopbackPeer server;
        marl::BasicClient client;
        TestCoach coach;
        ASSERT_TRUE( startAgainst( coach, client, server, c.args ) );
        ASSERT_EQ( server.receiveText( 500 ), "(init VELDOR_base (version 13))" );

        coach.parse( "(init l ok)" );
        std::vector< std::string > sent;
        // Reads until 100 ms pass in silence, so a command too many fails the comparison as surely
        // as one too few. Levels 0 and -1 leave the compression request out, while 1 and 9, the
        // ends of the range, send it.
        for ( std::string t = server.receiveText( 100 ); !t.empty(); t = server.receiveText( 100 ) )
        {
            sent.push_back( t );
        }
        EXPECT_EQ( sent, c.sent );
        EXPECT_EQ( client.compressionLevel(), 0 );
    }
}

TEST_F( CoachAgentTest, InitCarriesTheCoachNameOnlyWhenAsked )
{
    // The coach's name goes between the team name and the version, and the version keeps its
    // fraction: 12.5 is sent as it was given.
    start( { "--use_coach_name", "on", "--coach_name", "Coach_base", "--version", "12.5" } );
    EXPECT_EQ( M_init_text, "(init VELDOR_base Coach_base (version 12.5))" );
}

TEST_F( CoachAgentTest, UnexpectedInitReplyEndsTheRun )
{
    start();
    // A letter that is neither l nor r ends the run: the report quotes the message, and the server
    // is marked as no longer alive.
    const Output o = outputOf( [&]() { M_coach.parse( "(init x ok)" ); } );
    EXPECT_EQ( o.err, prefix() + " received unexpected init message. (init x ok)\n" );
    EXPECT_FALSE( M_client.isServerAlive() );
}

TEST_F( CoachAgentTest, InitReplyWithoutSideEndsTheRunSilently )
{
    start();
    // The text stops before the side letter. The run ends here as well, but nothing is printed, so
    // the client's state is the one sign of it.
    const Output o = outputOf( [&]() { M_coach.parse( "(init " ); } );
    EXPECT_EQ( o.err, "" );
    EXPECT_FALSE( M_client.isServerAlive() );
}

TEST_F( CoachAgentTest, VersionOutsideOneToTwentyFailsInitialisation )
{
    // The range is half open: 20 itself is refused, while 19.5 is still accepted by the test that
    // follows.
    EXPECT_FALSE( init( { "--version", "20" } ) );
    EXPECT_EQ(
        M_init_output.err,
        "coach: ***ERROR*** option --version cannot take the value \"20\" (range: 1 up to (not including) 20)\n" );
    EXPECT_FALSE( M_client.isServerAlive() );
}

TEST_F( CoachAgentTest, EveryVersionOfTheCurrentServerIsAccepted )
{
    for ( const char * version : { "14", "16", "19", "19.5" } )
    {
        SCOPED_TRACE( version );
        EXPECT_TRUE( init( { "--version", version } ) );
        EXPECT_EQ( M_init_output.err, "" );
    }
}

TEST_F( CoachAgentTest, TheConfigurationFileNamesTheVersionsAsTheCommandLine )
{
    marl::test::TempDir dir;
    const std::string path = dir.file( "coach.conf" );
    std::ofstream( path ) << "version : 19\n";
    EXPECT_TRUE( init( { "--coach-config", path } ) );
    EXPECT_EQ( M_init_output.err, "" );
    EXPECT_EQ( M_coach.config().version(), 19.0 );

    std::ofstream( path ) << "version : 20\n";
    EXPECT_FALSE( init( { "--coach-config", path } ) );
    // The same range as on the command line, but the place is given as path and line, and the
    // option is named without its dashes.
    EXPECT_EQ( M_init_output.err, "coach: ***ERROR*** " + path
                                      + ":1: option version cannot take the value \"20\" (range: 1 up to (not "
                                        "including) 20)\n" );
}

TEST_F( CoachAgentTest, FractionalVersionIsAcceptedAndTruncatedForTheWorld )
{
    startOnLeft( { "--version", "13.5", "--use_eye", "off" } );
    // The world model takes a whole number, and the fraction is cut off, not rounded: 13.5 becomes
    // 13.
    EXPECT_EQ( M_coach.world().clientVersion(), 13 );
    EXPECT_EQ( M_coach.world().ourSide(), marl::LEFT );
}

TEST_F( CoachAgentTest, HelpPrintsBothOptionGroupsAndFails )
{
    // Asking for help counts as a failed init, so a program that goes on only after a successful
    // init stops once the options are printed.
    EXPECT_FALSE( init( { "--help" } ) );
    EXPECT_NE( M_init_output.out.find( " System options:\n" ), std::string::npos );
    EXPECT_NE( M_init_output.out.find( "--coach-config <Value>" ), std::string::npos );
    EXPECT_NE( M_init_output.out.find( " Coach options:\n" ), std::string::npos );
    EXPECT_NE( M_init_output.out.find( "--team_name [ -t ] <Value> (=\"VELDOR_base\")" ), std::string::npos );
}

TEST_F( CoachAgentTest, ConfigurationFileComesBeforeTheCommandLine )
{
    marl::test::TempDir dir;
    const std::string path = dir.file( "coach.conf" );
    {
        // The braces close the stream before init reads the file. If the file were read after the
        // command line, the team would end up as FROM_FILE and the port as 6000.
        std::ofstream conf( path );
        conf << "team_name : FROM_FILE\nport = 6000\n";
    }
    ASSERT_TRUE( init( { "--coach-config", path, "--team_name", "FROM_LINE" } ) );
    EXPECT_EQ( M_coach.config().teamName(), "FROM_LINE" );
    // the port of the file gave way to the test server's port given first on the line
    EXPECT_EQ( M_coach.config().port(), M_server.listenPort() );
}

// A team's coach with an option of its own, read as a team would: the agent's
// options, then the configuration file, then the command line.
class OwnOptionCoach : public TestCoach {
public:
    std::string M_report_tag = "default";

protected:
    bool initImpl( marl::CmdLineParser & cmd_parser ) override
    {
        // The base class goes first: it reads the agent's options, among them --coach-config,
        // which names the file that readCoachConfig reads below. Its result is kept instead of
        // being returned at once, so the team's own options are read even when the base has
        // failed.
        const bool ok = marl::CoachAgent::initImpl( cmd_parser );
        marl::ParamMap own( "Own options" );
        own.add()( "report_tag", "", &M_report_tag, "text of the reports." );
        readCoachConfig( own );
        // Comes after the file, so that a value on the command line overwrites the file's. With
        // both given, the tag goes from default to FROM_FILE to FROM_LINE; in the other order the
        // file would win.
        cmd_parser.parse( own );
        return ok;
    }
};

TEST( CoachAgentOwnOptionsTest, ComeFromTheConfigurationFileThenTheCommandLine )
{
    const marl::test::TempFile conf( "own_options.conf", "report_tag = FROM_FILE\nteam_name : FILE_TEAM\n" );
    // Nothing creates a file under this name, which gives the last case a path that cannot be
    // opened.
    const std::string missing = conf.path() + ".missing";
    const struct {
        std::vector< std::string > args;
        const char * tag;
        const char * team;
        int open_errors;
    } cases[] = {
        { { "--coach-config", conf.path() }, "FROM_FILE", "FILE_TEAM", 0 },
        { { "--coach-config", conf.path(), "--report_tag", "FROM_LINE" }, "FROM_LINE", "FILE_TEAM", 0 },
        { { "--report_tag", "FROM_LINE" }, "FROM_LINE", "VELDOR_base", 0 },
        { {}, "default", "VELDOR_base", 0 },
        // an unreadable file is reported once, and the coach does not start
        { { "--coach-config", missing }, "default", "VELDOR_base", 1 },
    };
    for ( const auto & c : cases )
    {
        std::vector< const char * > argv = { "my_coach" };
        for ( const std::string & arg : c.args ) argv.push_back( arg.c_str() );
        marl::BasicClient client;
        OwnOptionCoach coach;
        const Output o = outputOf( [&]() {
            EXPECT_EQ( coach.init( &client, static_cast< int >( argv.size() ), argv.data() ), c.open_errors == 0 );
        } );
        const std::string where = c.args.empty() ? "no arguments" : c.args.back();
        if ( c.open_errors > 0 )
        {
            // The base class and OwnOptionCoach::initImpl both ask for the configuration file, yet
            // the count of line ends further down allows this line only once.
            EXPECT_NE( o.err.find( "coach: ***ERROR*** cannot read the configuration file " + missing + "\n" ),
                       std::string::npos )
                << o.err;
        }
        EXPECT_EQ( coach.M_report_tag, c.tag ) << where;
        EXPECT_EQ( coach.config().teamName(), c.team ) << where;
        // one line for the missing file, and no other
        EXPECT_EQ( static_cast< std::size_t >( std::count( o.err.begin(), o.err.end(), '\n' ) ),
                   static_cast< std::size_t >( c.open_errors ) )
            << o.err;
    }
}

TEST_F( CoachAgentTest, EmptyHostFailsTheStart )
{
    // An empty host is accepted as an option value, so init succeeds; it is the start that refuses
    // it.
    ASSERT_TRUE( init( { "--host", "" } ) );
    // Begins as true, so that the check below fails if handleStart does not get as far as giving
    // its result.
    bool started = true;
    const Output o = outputOf( [&]() { started = M_coach.handleStart(); } );
    EXPECT_FALSE( started );
    EXPECT_EQ( o.err, "VELDOR_base coach: ***ERROR*** coach: server host name is empty\n" );
    EXPECT_FALSE( M_client.isServerAlive() );
}

TEST_F( CoachAgentTest, DebugSwitchesSetTheLoggerLevelsOnlyWithDebugOn )
{
    struct Case {
        std::vector< std::string > args;
        std::int32_t flags;
    };
    // 0x40 has no switch and is never touched; 0x1 is cleared by its switch being off
    const std::int32_t before = marl::Logger::SYSTEM | 0x40;
    // With --debug, a flag that has a switch takes the value of that switch. In the first case
    // SYSTEM is cleared because its switch is not given, WORLD is set and 0x40 stays. Without
    // --debug the switches have no effect, so the last case ends with the flags it began with
    // although --debug_world is given.
    const std::vector< Case > cases = {
        { { "--debug", "--debug_world" }, marl::Logger::WORLD | 0x40 },
        { { "--debug", "--debug_team", "--debug_recursive" }, marl::Logger::TEAM | marl::Logger::RECURSIVE | 0x40 },
        { { "--debug_world" }, before },
    };
    for ( const Case & c : cases )
    {
        SCOPED_TRACE( c.args.front() + " " + c.args.back() );
        marl::BasicClient client;
        TestCoach coach;
        // Clears the whole mask first, whatever a new logger starts with, so that init begins with
        // exactly the flags in before.
        coach.logger().setLogFlag( nullptr, -1, false );
        coach.logger().setLogFlag( nullptr, before, true );
        std::vector< const char * > argv = { "sample_coach" };
        for ( const std::string & a : c.args ) argv.push_back( a.c_str() );
        testing::internal::CaptureStdout();
        ASSERT_TRUE( coach.init( &client, static_cast< int >( argv.size() ), argv.data() ) );
        testing::internal::GetCapturedStdout();
        EXPECT_EQ( coach.logger().logFlags(), c.flags );
    }
}

TEST( CoachAgentWithoutClientTest, EveryEntryReportsTheMissingClient )
{
    // init is not called, so no client is registered. The two start methods answer with false; the
    // three handlers return nothing, so their lines on stderr are what shows that they stopped.
    TestCoach coach;
    EXPECT_FALSE( coach.handleStart() );
    EXPECT_FALSE( coach.handleStartOffline() );

    const Output o = outputOf( [&]() {
        coach.handleMessage();
        coach.handleMessageOffline();
        coach.handleTimeout( 1, 50 );
    } );
    EXPECT_EQ( o.err, "CoachAgent::handleMessage(). Client is not registered.\n"
                      "CoachAgent::handleMessageOffline(). Client is not registered.\n"
                      "CoachAgent::handleTimeout(). Client is not registered.\n" );
    EXPECT_TRUE( coach.M_decisions.empty() );
}

//
// dispatch
//

struct ReportCase {
    std::string msg;
    std::string err;  // after the prefix unless it starts with '!'
    std::string out;
};

TEST_F( CoachAgentTest, MalformedAndUnknownMessagesAreReportedAndDropped )
{
    startOnLeft();
    // Longer than the reader takes for a team name. The message is well formed otherwise, so the
    // length alone is the reason for the refusal.
    const std::string long_name( 40, 'N' );
    // Some messages fill both streams: a team_names reply is echoed on stdout while its failure
    // goes to stderr. The numbers lie just outside their ranges: tiles go up to 31 and 7, so (32
    // 0) and (0 8) are the first ones beyond the grid on either axis, and player 12 is the first
    // beyond a team's eleven.
    const std::vector< ReportCase > cases = {
        { "\x01\x7f\xfe garbage", " received unsupported Message : [\x01\x7f\xfe garbage]", "" },
        { "", " received unsupported Message : []", "" },
        { "(thinkx)", " received unsupported Message : [(thinkx)]", "" },
        { "(see_global", " received unsupported Message : [(see_global]", "" },
        { "(clang (ver (p \"VELDOR_base\" 2) 7 20))", "", "" },
        { "(see_global abc ((b) 0 0 0 0))",
          "!VELDOR_base coach: [-1, 0] ***ERROR*** failed to parse time msg=[(see_global abc ((b) 0 0 0 0))]", "" },
        { "(see_global 99999999999999999999999 ((b) 0 0 0 0))",
          "!VELDOR_base coach: [-1, 0] ***ERROR*** failed to parse time msg=[(see_global 99999999999999999999999 ((b) "
          "0 "
          "0 0 0))]",
          "" },
        { "(see_global 3000000000 ((b) 0 0 0 0))",
          "!VELDOR_base coach: [-1, 0] ***ERROR*** failed to parse time msg=[(see_global 3000000000 ((b) 0 0 0 0))]",
          "" },
        { "(hear x referee play_on)",
          "!VELDOR_base coach: [-1, 0] ***ERROR*** failed to parse time msg=[(hear x referee play_on)]", "" },
        { "(hear 0", " Error. failed to parse audio sender. [(hear 0", "" },
        { "(hear 0 referee )", " ***ERROR*** Failed to scan playmode.(hear 0 referee )", "" },
        { "(hear 0 referee red_card_x_5)", " ***ERROR*** Failed to read the card red_card_x_5", "" },
        { "(hear 0 referee red_card_l_12)", " ***ERROR*** Failed to read the card red_card_l_12", "" },
        { "(hear 0 self \"hello\")", "", "" },
        { "(change_player_type x)", "! ***ERROR*** parse error. (change_player_type x)", "" },
        { "(ok change_player_type VELDOR_base 3 2)",
          "! ***ERROR*** parse error. (ok change_player_type VELDOR_base 3 2)", "" },
        { "(error illegal_command_form)", " recv (error illegal_command_form)", "" },
        { "(warning no_such_player)", " recv (warning no_such_player)", "" },
        { "(score 100 1 0)", " recv (score 100 1 0)", "" },
        { "(include something)", " recv (include something)", "" },
        { "(ok say)", "", "" },
        { "(ok look 12 ((b) 0 0 0 0))", "", "recv (ok look ..." },
        { "(ok check_ball 12 in_field)", "", " recv (ok check_ball ..." },
        { "(ok eye on)", "", " recv (ok eye on)" },
        { "(ok team_names)", "", " recv (ok team_names)" },
        { "(ok unknown reply)", "", " recv (ok unknown reply)" },
        { "(ok team_graphic -1 2)", "", " recv illegal message. (ok team_graphic -1 2)" },
        { "(ok team_graphic 1)", "", " recv illegal message. (ok team_graphic 1)" },
        { "(ok team_graphic 32 0)", "", " recv illegal message. (ok team_graphic 32 0)" },
        { "(ok team_graphic 0 8)", "", " recv illegal message. (ok team_graphic 0 8)" },
        { "(ok team_names (team l " + long_name + ") (team r OPP))",
          " ***ERROR*** Failed to read team names. (ok team_names (team l " + long_name + ") (team r OPP))",
          " recv (ok team_names (team l " + long_name + ") (team r OPP))" },
        { "(ok team_names (team l VELDOR_base",
          " ***ERROR*** Failed to read team names. (ok team_names (team l VELDOR_base",
          " recv (ok team_names (team l VELDOR_base" },
    };

    for ( const ReportCase & c : cases )
    {
        SCOPED_TRACE( c.msg );
        // Taken before the message is parsed, so the expected text carries the time the world had
        // when the message came in.
        const std::string p = prefix();
        const Output o = outputOf( [&]() { M_coach.parse( c.msg.c_str() ); } );
        // For (score 100 1 0) this gives the prefix, the text and a line end: VELDOR_base coach:
        // [-1, 0] recv (score 100 1 0). For (change_player_type x) the ! is cut off and the rest
        // is compared as it stands. An empty text stays empty, without a line end, and means that
        // nothing may be printed.
        const std::string err = c.err.empty() ? "" : c.err[0] == '!' ? c.err.substr( 1 ) + "\n" : p + c.err + "\n";
        EXPECT_EQ( o.err, err );
        EXPECT_EQ( o.out, c.out.empty() ? "" : p + c.out + "\n" );
        // Unlike an init reply that cannot be read, none of these messages ends the run.
        EXPECT_TRUE( M_client.isServerAlive() );
    }

    // none of them moved the world or named a team
    EXPECT_EQ( M_coach.world().time(), GameTime( -1, 0 ) );
    // In the reply with the overlong left name the right one, OPP, is readable, yet it is not
    // stored either: a team_names reply that fails to read names nobody.
    EXPECT_EQ( M_coach.world().leftTeamName(), "" );
    EXPECT_EQ( M_coach.world().rightTeamName(), "" );
    EXPECT_EQ( M_coach.gameMode().type(), marl::GameMode::BeforeKickOff );
}

TEST_F( CoachAgentTest, CardsAndANewGoalieReachTheWorldModel )
{
    startOnLeft( { "--version", "19", "--use_eye", "off" } );
    // The card lines carry [0, 0] although the world model stands at [-1, 0] after the start, so
    // the text is written out here instead of being taken from prefix().
    const std::string p = "VELDOR_base coach: [0, 0]";
    const struct {
        const char * msg;
        const char * out;  // after the prefix
    } messages[] = {
        { "(hear 0 referee yellow_card_r_5)", " yellow card r 5" },
        { "(hear 0 referee red_card_l_1)", " red card l 1" },
        // the other side's new goalie: no type change
        { "(change_player_type r 9 goalie)", nullptr },
    };
    for ( const auto & m : messages )
    {
        SCOPED_TRACE( m.msg );
        const Output o = outputOf( [&]() { M_coach.parse( m.msg ); } );
        EXPECT_EQ( o.err, "" );
        // A null out stands for a message that has to be taken without printing anything.
        EXPECT_EQ( o.out, m.out ? p + m.out + "\n" : "" );
    }
    const marl::GlobalWorldModel & world = M_coach.world();
    EXPECT_TRUE( world.booked( marl::RIGHT, 5 ) );
    EXPECT_TRUE( world.sentOff( marl::LEFT, 1 ) );
    EXPECT_EQ( world.goalieUnum( marl::RIGHT ), 9 );
    EXPECT_TRUE( world.appointedGoalie( marl::RIGHT, 9 ) );
    // The goalie message begins with the same word as a substitution. It has to leave the player
    // at type 0 and the count at 0, or the opponent would seem to have used up a change.
    EXPECT_EQ( world.heteroID( marl::RIGHT, 9 ), 0 );
    EXPECT_EQ( world.substitutionCount( marl::RIGHT ), 0 );
}

TEST_F( CoachAgentTest, RecordedServerMessagesAreAllUnderstood )
{
    startOnLeft( { "--use_eye", "off" } );

    // a recorded match: parameters, players' clang, views, the coach's replies, the referee
    std::vector< std::string > messages;
    // The parameters come first, so that the messages after them are read with the recorded
    // server's values. The referee's words come last, because their time_up ends the run.
    for ( const char * file : { "server_param.txt", "player_param.txt", "clang.txt", "see_global.txt",
                                "coach_replies.txt", "referee.txt" } )
    {
        const std::vector< std::string > lines = marl::test::fixtureLines( std::string( "server/" ) + file );
        ASSERT_FALSE( lines.empty() ) << file;
        messages.insert( messages.end(), lines.begin(), lines.end() );
    }

    std::string err;
    std::string out;
    for ( const std::string & msg : messages )
    {
        const Output o = outputOf( [&]() { M_coach.parse( msg.c_str() ); } );
        err += o.err;
        out += o.out;
    }

    // This number comes from the recording: a coach that has read no player_param holds 7 types.
    EXPECT_EQ( M_coach.params().player().playerTypes(), 18 );
    EXPECT_EQ( M_coach.world().leftTeamName(), "VELDOR_base" );
    EXPECT_EQ( M_coach.world().rightTeamName(), "OPP_team" );
    // (32, 0) lies outside the largest graphic of 32 x 8 tiles
    const std::set< marl::CoachAgent::TileIndex > tiles = { { 0, 0 } };
    EXPECT_EQ( M_coach.teamGraphicOKSet(), tiles );
    EXPECT_NE( out.find( " recv illegal message. (ok team_graphic 32 0)\n" ), std::string::npos ) << out;

    // only the server's errors and warnings are reported, each as received
    EXPECT_EQ( err.find( "unsupported" ), std::string::npos ) << err;
    EXPECT_EQ( err.find( "parse error" ), std::string::npos ) << err;
    EXPECT_NE( err.find( " recv (error goalie_already_exists)\n" ), std::string::npos ) << err;
    EXPECT_NE( err.find( " recv (warning cannot_sub_while_playon)\n" ), std::string::npos ) << err;
    EXPECT_NE( out.find( " recv (ok check_ball ...\n" ), std::string::npos ) << out;

    // the referee's time_up ended the match
    EXPECT_EQ( sent(), "(bye)" );
    // The (bye) was also the first text on the wire since the start, so the recorded messages made
    // the coach send nothing before it.
    EXPECT_FALSE( M_client.isServerAlive() );
}

// The (name value) pairs of a parameter message as toStr writes it.
std::map< std::string, std::string >
pairsOf( const std::string & message )
{
    // Matches innermost pairs only, because the value may not contain a parenthesis. In
    // (server_param (coach 0)) the outer name is followed by another opening parenthesis and is
    // passed over, which leaves coach with the value 0.
    static const std::regex pair( "\\(([a-z_0-9]+) ([^()]*)\\)" );
    std::map< std::string, std::string > pairs;
    for ( auto it = std::sregex_iterator( message.begin(), message.end(), pair ); it != std::sregex_iterator(); ++it )
    {
        pairs[( *it )[1]] = ( *it )[2];
    }
    return pairs;
}

// The names whose value in now is neither the one in before nor the one in whole.
std::string
wrongValues( const std::string & now, const std::string & before, const std::string & whole )
{
    const std::map< std::string, std::string > b = pairsOf( before );
    const std::map< std::string, std::string > w = pairsOf( whole );
    std::string wrong;
    for ( const auto & pair : pairsOf( now ) )
    {
        // Both values are allowed because a cut message may have set some parameters and not
        // reached others. If the number in a player_types of 18 were cut after its first digit and
        // stored as 1, it would be neither the built-in 7 nor 18 and would be listed. The at()
        // calls rely on the three texts holding the same names, as they come from toStr of the
        // same class.
        if ( pair.second != b.at( pair.first ) && pair.second != w.at( pair.first ) )
        {
            wrong += " " + pair.first + "=" + pair.second;
        }
    }
    return wrong;
}

// Every cut of every recorded message, each in a buffer of exactly its size
// (a read past its end is caught by the address sanitizer). A cut parameter
// message stores no value that the whole message does not hold, and after
// all the cuts the coach reads whole messages as before.
TEST_F( CoachAgentTest, EveryCutOfARecordedMessageIsDroppedSafely )
{
    startOnLeft( { "--use_eye", "off" } );

    std::vector< std::string > messages;
    // The two parameter files have to stay at the front, and server_param.txt has to hold a single
    // line: messages[0] and messages[1] are parsed below as the server's and the players'
    // parameters.
    for ( const char * file : { "server_param.txt", "player_param.txt", "clang.txt", "see_global.txt",
                                "coach_replies.txt", "referee.txt", "hear_players.txt" } )
    {
        const std::vector< std::string > lines = marl::test::fixtureLines( std::string( "server/" ) + file );
        messages.insert( messages.end(), lines.begin(), lines.end() );
    }
    // the parameters now and after the whole recorded messages, which hold
    // other values
    const std::string server_before = M_coach.params().server().toStr();
    const std::string player_before = M_coach.params().player().toStr();
    std::string server_whole;
    std::string player_whole;
    {
        // Separate objects, so that the coach itself still holds its built-in values when the cuts
        // begin.
        marl::ServerParam server;
        marl::PlayerParam player;
        outputOf( [&]() {
            server.parse( messages[0].c_str(), M_coach.config().version() );
            player.parse( messages[1].c_str(), M_coach.config().version() );
        } );
        server_whole = server.toStr();
        player_whole = player.toStr();
    }
    // The recorded values have to differ from the built-in ones, or a parameter that was stored
    // could not be told from one that was left alone.
    ASSERT_NE( server_whole, server_before );
    ASSERT_NE( player_whole, player_before );

    std::size_t cuts = 0;
    std::string wrong;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    for ( const std::string & msg : messages )
    {
        // Both names have twelve letters, so with the parenthesis and the space the prefix is 14
        // characters long in either case.
        const bool parameters =
            ( msg.compare( 0, 14, "(server_param " ) == 0 || msg.compare( 0, 14, "(player_param " ) == 0 );
        // Long messages are cut at every seventh length to keep the run short. One of 401
        // characters is cut at 0, 7 and so on up to 399, which makes 58 cuts; one of 400 is cut at
        // each of its 400 lengths. The full length is left out, since that would be no cut.
        const std::size_t step = msg.size() > 400 ? 7 : 1;
        for ( std::size_t len = 0; len < msg.size(); len += step )
        {
            // A vector of the cut's own length and its terminating zero, not a shortened view of
            // msg: a read beyond the end then leaves the allocated block instead of finding the
            // rest of the message.
            std::vector< char > cut( msg.begin(), msg.begin() + len );
            cut.push_back( '\0' );
            M_coach.parse( cut.data() );
            // A message may end the run, as the referee's time_up does. Setting the client alive
            // again lets the next cut meet a coach that is still running.
            M_client.setServerAlive( true );
            ++cuts;
            if ( parameters )
            {
                // Both sets are compared after each cut of either message, so a value that lands
                // in the wrong set is noticed too.
                wrong += wrongValues( M_coach.params().server().toStr(), server_before, server_whole );
                wrong += wrongValues( M_coach.params().player().toStr(), player_before, player_whole );
            }
        }
    }
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    // Guards against a run that passes because the fixtures were short or could not be read.
    EXPECT_GT( cuts, 4000u );
    EXPECT_EQ( wrong, "" );

    // whole messages are read as before the cuts
    outputOf( [&]() {
        // The cycle has to lie beyond those that the recorded messages left on the clock, because
        // a view older than the clock is left unread.
        M_coach.parse( "(see_global 4321 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 12.5 -3 0.5 0.25)"
                       " ((p \"VELDOR_base\" 7) 1 2 0 0 30 0))" );
    } );
    EXPECT_EQ( M_coach.world().time(), GameTime( 4321, 0 ) );
    EXPECT_EQ( M_coach.world().ballPos(), marl::Vector2D( 12.5, -3.0 ) );
    EXPECT_EQ( M_coach.world().ballVel(), marl::Vector2D( 0.5, 0.25 ) );
    ASSERT_EQ( M_coach.world().leftPlayers().size(), 1u );
    EXPECT_EQ( M_coach.world().leftPlayers()[0]->unum(), 7 );
}

TEST_F( CoachAgentTest, ThinkIsRecognisedOnlyWithItsClosingParenthesis )
{
    startOnLeft();
    // Uses up the decision due at this time. The action after the misspelt message then has none
    // to make, so anything it sent would be an answer to that message.
    M_coach.action();  // the first decision, at [0, 0]
    testing::internal::CaptureStderr();
    M_coach.parse( "(thinkx)" );
    testing::internal::GetCapturedStderr();
    M_coach.action();
    EXPECT_TRUE( nothingSent() );

    M_coach.parse( "(think)" );
    M_coach.action();
    EXPECT_EQ( sent(), "(done)" );
}

//
// clock
//

struct ClockStep {
    std::string msg;
    GameTime time;
    std::string err;
};

TEST_F( CoachAgentTest, ClockCountsStoppedStepsOnlyByGlobalViewsInStoppedModes )
{
    startOnLeft();
    // Before the kick-off, two views of cycle 0 give the stopped steps 1 and 2, while heard
    // messages add none. A new cycle sets the steps back to 0. A jump from 1 to 3 in a stopped
    // mode is taken but reported; the jump from 3 to 5 after play_on is not. A repeated view
    // during play leaves [3, 0] alone. The offside word of cycle 6 stops play, so the view of that
    // cycle counts as step 1.
    const std::vector< ClockStep > steps = {
        { see_global( 0 ), GameTime( 0, 1 ), "" },
        { see_global( 0 ), GameTime( 0, 2 ), "" },
        { "(hear 0 referee before_kick_off)", GameTime( 0, 2 ), "" },
        { "(hear 0 (p \"VELDOR_base\" 2) \"x\")", GameTime( 0, 2 ), "" },
        { see_global( 1 ), GameTime( 1, 0 ), "" },
        { see_global( 3 ), GameTime( 3, 0 ),
          "coach: server cycle stopped mode: previous server time is incorrect?? [1, 0] -> 3\n" },
        { "(hear 3 referee play_on)", GameTime( 3, 0 ), "" },
        { see_global( 3 ), GameTime( 3, 0 ), "" },
        { see_global( 5 ), GameTime( 5, 0 ), "" },
        { "(hear 6 referee offside_l)", GameTime( 6, 0 ), "" },
        { see_global( 6 ), GameTime( 6, 1 ), "" },
        { "(hear 6 referee free_kick_r)", GameTime( 6, 1 ), "" },
        { see_global( 7 ), GameTime( 7, 0 ), "" },
        { "(hear 9 referee play_on)", GameTime( 9, 0 ), "" },
    };
    for ( const ClockStep & s : steps )
    {
        SCOPED_TRACE( s.msg );
        testing::internal::CaptureStderr();
        M_coach.parse( s.msg.c_str() );
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ( M_coach.currentTime(), s.time );
        // An empty err rules out the clock's complaint only; other lines on stderr are allowed
        // here.
        if ( s.err.empty() )
        {
            EXPECT_EQ( err.find( "previous server time" ), std::string::npos ) << err;
        }
        else
        {
            EXPECT_NE( err.find( s.err ), std::string::npos ) << err;
        }
    }
}

TEST_F( CoachAgentTest, GlobalViewReachesTheWorldAtTheCurrentTime )
{
    startOnLeft();
    // The view is of cycle 0 in a stopped mode, so it is step 1. The clock has to move before the
    // view is handed on: sensor and world would otherwise be stamped [0, 0].
    M_coach.parse( "(see_global 0 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 1.5 -2 0 0)"
                   " ((p \"VELDOR_base\" 1 goalie) -50 0.9 0 0 -2 0))" );
    EXPECT_EQ( M_coach.currentTime(), GameTime( 0, 1 ) );
    EXPECT_EQ( M_coach.visualSensor().time(), GameTime( 0, 1 ) );
    EXPECT_EQ( M_coach.world().time(), GameTime( 0, 1 ) );
    EXPECT_DOUBLE_EQ( M_coach.world().ballPos().x, 1.5 );
    // No team_names reply has come, so the name was learned from the view.
    EXPECT_EQ( M_coach.world().leftTeamName(), "VELDOR_base" );
}

TEST_F( CoachAgentTest, MessagesOvertakenOnTheWayMoveNothingBackAndViewsAreCounted )
{
    startOnLeft();
    // The ball's x is the cycle number, so the ball's position tells which view the world model
    // holds.
    const auto view = []( const int cycle ) {
        return "(see_global " + std::to_string( cycle ) + " ((g r) 52.5 0) ((g l) -52.5 0) ((b) "
               + std::to_string( cycle ) + " 0 0 0))";
    };
    // Play is on from here, so repeated views add no stopped steps and the times below all end in
    // 0.
    M_coach.parse( "(hear 10 referee play_on)" );
    M_coach.parse( view( 11 ).c_str() );
    M_coach.parse( view( 12 ).c_str() );
    EXPECT_EQ( M_coach.viewsOutOfOrder(), 0 );

    // the view of cycle 11 again, and a referee word of cycle 9: both late
    M_coach.parse( view( 11 ).c_str() );
    // Cycle 9 lies before the referee word of cycle 10 that was already taken. Were it obeyed, the
    // mode would go back from play_on to a kick-in.
    M_coach.parse( "(hear 9 referee kick_in_l)" );
    EXPECT_EQ( M_coach.viewsOutOfOrder(), 1 );
    EXPECT_EQ( M_coach.currentTime(), GameTime( 12, 0 ) );
    EXPECT_EQ( M_coach.visualSensor().time(), GameTime( 12, 0 ) );
    EXPECT_EQ( M_coach.world().time(), GameTime( 12, 0 ) );
    EXPECT_EQ( M_coach.world().playerTypeAnalyzer().updatedTime(), GameTime( 12, 0 ) );
    EXPECT_DOUBLE_EQ( M_coach.world().ballPos().x, 12.0 );
    EXPECT_EQ( M_coach.gameMode().type(), marl::GameMode::PlayOn );

    // a word that comes after a view of a later cycle is news all the same
    M_coach.parse( view( 13 ).c_str() );
    // Behind the clock, which stands at 13, but after cycle 10, the last referee word taken. The
    // mode changes and the clock stays where it is.
    M_coach.parse( "(hear 12 referee kick_in_l)" );
    EXPECT_EQ( M_coach.gameMode().type(), marl::GameMode::KickIn );
    EXPECT_EQ( M_coach.currentTime(), GameTime( 13, 0 ) );

    const Output o = outputOf( [&]() { M_coach.finalize(); } );
    // The count is 1 because the late view alone goes into it, not the late referee word.
    EXPECT_EQ( o.out, "VELDOR_base coach: 1 views out of order left unread\nVELDOR_base coach: finished.\n" );
}

TEST_F( CoachAgentTest, GlobalViewsTakeNoAllocationOnceWarm )
{
    startOnLeft();
    M_coach.parse( "(hear 0 referee play_on)" );

    // the last recorded view, at advancing cycles, as during play
    const std::string view = marl::test::fixtureLines( "server/see_global.txt" ).back();
    // Keeps the text from the first goal on, with the space before it, so that a new cycle number
    // can be put in front.
    const std::string body = view.substr( view.find( " ((g r)" ) );
    std::vector< std::string > views;
    for ( int cycle = 1; cycle <= 40; ++cycle )
    {
        // The texts are built beforehand, because building them inside the measured loop would add
        // allocations of the test's own.
        views.push_back( "(see_global " + std::to_string( cycle ) + body );
    }

    testing::internal::CaptureStderr();
    // Ten views bring the buffers to their working size; the thirty after them are measured.
    for ( int i = 0; i < 10; ++i )
    {
        M_coach.parse( views[i].c_str() );
    }
    testing::internal::GetCapturedStderr();  // the world's first view is no continuation

    testing::internal::CaptureStderr();
    // Read after the capture has started, and compared before the captured text is fetched, so
    // that the capture's own allocations stay out of the difference.
    const long before = marl::test::allocationCount();
    for ( int i = 10; i < 40; ++i )
    {
        M_coach.parse( views[i].c_str() );
    }
    const long allocations = marl::test::allocationCount() - before;
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ( allocations, 0 );
    EXPECT_EQ( M_coach.currentTime(), GameTime( 40, 0 ) );
    EXPECT_EQ( M_coach.world().time(), GameTime( 40, 0 ) );
    // Shows that the measured views were read in full and not dropped early, which would allocate
    // nothing as well.
    EXPECT_EQ( M_coach.world().allPlayers().size(), 22u );
    EXPECT_EQ( err, "" );
}

//
// decisions
//

TEST_F( CoachAgentTest, DecisionRunsOncePerTimeAndEveryThinkIsAnswered )
{
    startOnLeft();

    M_coach.handleTimeout( 1, 50 );  // the clock has not been seen yet: (0, 0)
    // A second time-out at the same time, [0, 0], brings no second decision, however long the
    // wait.
    M_coach.handleTimeout( 2, 100 );
    ASSERT_EQ( M_coach.M_decisions.size(), 1u );
    EXPECT_EQ( M_coach.M_decisions.back(), GameTime( 0, 0 ) );

    // a view stamps the sensor with the current time: decide at the next time-out
    M_coach.parse( see_global( 0 ).c_str() );
    // Ten milliseconds are enough here because the sensor's time equals the clock's: the view of
    // this time has come, and there is nothing more to wait for.
    M_coach.handleTimeout( 1, 10 );
    ASSERT_EQ( M_coach.M_decisions.size(), 2u );
    EXPECT_EQ( M_coach.M_decisions.back(), GameTime( 0, 1 ) );

    // a hear moves the clock but not the sensor: wait 20 ms (slow_down_factor 1)
    M_coach.parse( "(hear 1 referee kick_off_l)" );
    M_coach.handleTimeout( 1, 10 );
    EXPECT_EQ( M_coach.M_decisions.size(), 2u );
    // The clock is at [1, 0] and the sensor still at [0, 1], so the view might be on its way.
    // After 20 ms the coach decides without it.
    M_coach.handleTimeout( 2, 20 );
    ASSERT_EQ( M_coach.M_decisions.size(), 3u );
    EXPECT_EQ( M_coach.M_decisions.back(), GameTime( 1, 0 ) );

    // thinks at a time already decided still get their done
    for ( int i = 0; i < 3; ++i )
    {
        // The answer hangs on the think and not on a decision: three thinks at [1, 0] give three
        // done commands, while the number of decisions stays at 3.
        M_coach.parse( "(think)" );
        M_coach.action();
        EXPECT_EQ( sent(), "(done)" );
    }
    EXPECT_EQ( M_coach.M_decisions.size(), 3u );
    EXPECT_TRUE( nothingSent() );
}

TEST_F( CoachAgentTest, HandleMessageDrainsEveryDatagramAndDecidesAfterThink )
{
    // the init reply comes from the server's answering port
    start();
    ASSERT_TRUE( M_server.answerText( "(init l ok)" ) );
    outputOf( [&]() { M_coach.handleMessage(); } );
    // Takes the eye request off the answering port, so the done command is the first text read
    // there at the end.
    while ( !M_server.receiveText( 50, true ).empty() )
    {}
    ASSERT_TRUE( M_server.answerText( "(hear 0 referee play_on)" ) );
    ASSERT_TRUE( M_server.answerText( see_global( 5 ) ) );
    // All three datagrams wait in the socket before handleMessage is called, so one call has to
    // read them all.
    ASSERT_TRUE( M_server.answerText( "(think)" ) );

    const Output o = outputOf( [&]() { M_coach.handleMessage(); } );
    EXPECT_EQ( M_coach.currentTime(), GameTime( 5, 0 ) );
    // The clock goes from [0, 0] to [5, 0] within one call, which is reported as missed decisions;
    // the words follow the output letter by letter, its spacing included.
    EXPECT_NE( o.err.find( "VELDOR_base coach: parser used several steps -- missed an action!"
                           "  received3 messages     start time=[0, 0] end time=[5, 0]\n" ),
               std::string::npos )
        << o.err;
    // One decision for the three messages, made after the last of them: deciding after each would
    // have acted on old states.
    ASSERT_EQ( M_coach.M_decisions.size(), 1u );
    EXPECT_EQ( M_coach.M_decisions.back(), GameTime( 5, 0 ) );
    // the coach talks to the port that sent its init reply
    EXPECT_EQ( M_server.receiveText( 500, true ), "(done)" );
}

// The init reply is lost and the server goes on from its own port: the
// coach asks it for the team names there, and their answer puts it on the
// side of its name, as the reply would have.
TEST_F( CoachAgentTest, ALostInitReplyIsMadeUpByTheTeamNames )
{
    start( { "--compression", "3" } );
    // The message comes from the server's answering port without an init reply before it, which
    // tells the coach that its init was taken.
    ASSERT_TRUE( M_server.answerText( "(server_param (coach 0))" ) );
    ::usleep( 20000 );
    Output o = outputOf( [&]() { M_coach.handleMessage(); } );
    EXPECT_NE( o.err.find( "asking for the team names" ), std::string::npos ) << o.err;
    EXPECT_EQ( M_server.receiveText( 500, true ), "(team_names)" );
    // Hearing from the server is not enough: the coach counts as connected once it knows its side.
    EXPECT_TRUE( M_coach.neverConnected() );

    // The coach's own team name stands on the right, and that is where its side comes from.
    ASSERT_TRUE( M_server.answerText( "(ok team_names (team l PRACTICE_opp) (team r VELDOR_base))" ) );
    ::usleep( 20000 );
    o = outputOf( [&]() { M_coach.handleMessage(); } );
    EXPECT_FALSE( M_coach.neverConnected() );
    EXPECT_EQ( M_coach.world().ourSide(), marl::RIGHT );
    // The same two commands, in the same order, as after an ordinary init reply.
    EXPECT_EQ( M_server.receiveText( 500, true ), "(eye on)" );
    EXPECT_EQ( M_server.receiveText( 500, true ), "(compression 3)" );

    // the reply itself, late, changes nothing
    outputOf( [&]() { M_coach.parse( "(init l ok)" ); } );
    // The late reply names the left side on purpose: had it been obeyed, the side would have
    // changed.
    EXPECT_EQ( M_coach.world().ourSide(), marl::RIGHT );

    // the replay of such a recording takes the same side
    marl::test::TempDir temp;
    // A recording written by hand, with no init reply in it. The temporary stream closes the file
    // at the end of the statement, before the replay opens it.
    std::ofstream( temp.file( "VELDOR_base-coach.ocl" ) )
        << "(server_param (coach 0))\n(ok team_names (team l PRACTICE_opp) (team r VELDOR_base))\n";
    marl::BasicClient replay_client;
    TestCoach replay;
    const char * argv[] = { "sample_coach", "--offline_client_mode", "--log_dir", temp.path().c_str() };
    outputOf( [&]() {
        ASSERT_TRUE( replay.init( &replay_client, 4, argv ) );
        replay_client.run( &replay );
    } );
    EXPECT_EQ( replay.world().ourSide(), marl::RIGHT );
}

struct InitWaitCase {
    const char * name;
    const char * early_reply;  // what the server says before falling silent; "" for nothing
    int inits;                 // inits the server gets in all
    int side_asks;             // team_names commands it gets on its own port
    int gives_up_at_msec;      // -1: at once
    const char * err_has;
};

TEST( CoachAgentInitTest, InitIsSentAgainWhileTheServerSaysNothingAndAFailedStartIsReported )
{
    // Time passes in steps of 50 ms, and the wait is 5 s, so the first step beyond it is 5050. The
    // silent server gets the first init and one more at 500, 1000 and so on up to 5000, which
    // makes 11. The one that has spoken gets no second init but 11 questions: one at once and ten
    // at the same intervals. In the last case the run ends while the reply is handled, before the
    // first time-out.
    const std::vector< InitWaitCase > cases = {
        { "silent server: again every 500 ms, then failure", "", 11, 0, 5050,
          "VELDOR_base coach: ***ERROR*** no reply to the init from 127.0.0.1:" },
        // it took the init: the lost reply's side is asked for by the team
        // names, at once and every 500 ms
        { "a server that has spoken gets no second init", "(clang (ver (p \"VELDOR_base\" 2) 7 16))", 1, 11, 5050,
          "no reply to the init from" },
        { "the first reply was lost: already_have_coach ends at once", "(error already_have_coach)", 1, 0, -1,
          "VELDOR_base coach: ***ERROR*** the server already has a coach for this team:"
          " the reply to an earlier init was lost, or another coach of the team is connected\n" },
    };
    for ( const InitWaitCase & c : cases )
    {
        SCOPED_TRACE( c.name );
        marl::test::LoopbackPeer server;
        marl::BasicClient client;
        TestCoach coach;
        std::string err;
        ASSERT_TRUE( startAgainst( coach, client, server, { "--server_wait_seconds", "5" } ) );
        ASSERT_EQ( server.receiveText( 500 ), "(init VELDOR_base (version 13))" );
        if ( *c.early_reply != '\0' )
        {
            ASSERT_TRUE( server.answerText( c.early_reply ) );
            ::usleep( 20000 );
            err += outputOf( [&]() { coach.handleMessage(); } ).err;
        }

        int waited = 0;
        // The limit of 10000 keeps the test from running for ever if the coach does not give up.
        for ( int count = 1; client.isServerAlive() && waited < 10000; ++count )
        {
            waited += 50;
            err += outputOf( [&]() { coach.handleTimeout( count, waited ); } ).err;
        }
        EXPECT_FALSE( client.isServerAlive() );
        if ( c.gives_up_at_msec < 0 )
        {
            // The loop was never entered, since the server was marked dead in handleMessage.
            EXPECT_EQ( waited, 0 );
        }
        else
        {
            EXPECT_EQ( waited, c.gives_up_at_msec );
        }
        EXPECT_TRUE( coach.neverConnected() );
        EXPECT_NE( err.find( c.err_has ), std::string::npos ) << err;

        // inits and questions for the side only: no probe, no decision, no
        // other command before the reply
        int inits = 1;
        // The count begins at 1 for the init that was taken off the port above. A text of another
        // kind here fails the comparison, so a probe or a decision's command would be noticed.
        for ( std::string text = server.receiveText( 50 ); !text.empty(); text = server.receiveText( 50 ) )
        {
            EXPECT_EQ( text, "(init VELDOR_base (version 13))" );
            ++inits;
        }
        EXPECT_EQ( inits, c.inits );
        int side_asks = 0;
        // The second argument reads the answering port, where the coach sends once the server has
        // spoken from it.
        for ( std::string text = server.receiveText( 50, true ); !text.empty(); text = server.receiveText( 50, true ) )
        {
            EXPECT_EQ( text, "(team_names)" );
            ++side_asks;
        }
        EXPECT_EQ( side_asks, c.side_asks );
        EXPECT_TRUE( coach.M_decisions.empty() );
    }
}

TEST( CoachAgentInitTest, DuplicateInitReplyChangesNothingAndConnectedMeansNotFailed )
{
    marl::test::LoopbackPeer server;
    marl::BasicClient client;
    TestCoach coach;
    ASSERT_TRUE( startAgainst( coach, client, server, { "--compression", "3" } ) );
    ASSERT_EQ( server.receiveText( 500 ), "(init VELDOR_base (version 13))" );
    ASSERT_TRUE( server.answerText( "(init r ok)" ) );
    // Both replies wait in the socket before the coach reads, so the second is handled right after
    // the first in the same call.
    ASSERT_TRUE( server.answerText( "(init r ok)" ) );
    ::usleep( 20000 );
    outputOf( [&]() { coach.handleMessage(); } );
    EXPECT_FALSE( coach.neverConnected() );
    EXPECT_EQ( coach.world().ourSide(), marl::RIGHT );
    // one eye request and one compression request, not two of each
    EXPECT_EQ( server.receiveText( 500, true ), "(eye on)" );
    EXPECT_EQ( server.receiveText( 500, true ), "(compression 3)" );
    // The two commands were read above; a further text would be a request made for the second
    // reply.
    EXPECT_TRUE( server.receiveText( 50, true ).empty() );
}

struct SilenceCase {
    bool use_eye;
    int last_quiet_msec;  // the last wait that leaves the server alive
    int check_balls;      // "(check_ball)" probes sent up to then
};

TEST_F( CoachAgentTest, SilentServerIsProbedWithoutTheEyeAndGivenUpAfterItsWait )
{
    // With the eye on, views should keep coming, so the coach gives up after the 5 s of the option
    // and sends no probe. Without the eye it waits twice as long. The 10000 ms are 200 time-outs
    // of 50 ms with 100 probes among them, one for every two.
    const std::vector< SilenceCase > cases = {
        { true, 5000, 0 },
        { false, 10000, 100 },
    };
    for ( const SilenceCase & c : cases )
    {
        SCOPED_TRACE( c.use_eye );
        marl::test::LoopbackPeer server;
        marl::BasicClient client;
        TestCoach coach;
        ASSERT_TRUE( startAgainst( coach, client, server,
                                   { "--server_wait_seconds", "5", "--use_eye", c.use_eye ? "on" : "off" } ) );
        ASSERT_EQ( server.receiveText( 500 ), "(init VELDOR_base (version 13))" );
        // Without the init reply the coach would still be waiting for its connection, and the
        // time-outs would send inits instead of probes.
        outputOf( [&]() { coach.parse( "(init l ok)" ); } );
        std::string answer;
        while ( server.receiveOnListenPort( answer, 50 ) )
        {}

        int count = 0;
        int waited = 0;
        // Stops when the next step would pass the limit, with count one ahead. For 5000 the loop
        // runs 100 times and leaves count at 101 and waited at 5000, the values from which the
        // last time-out goes on.
        for ( count = 1; waited + 50 <= c.last_quiet_msec; ++count )
        {
            waited += 50;
            coach.handleTimeout( count, waited );
        }
        // A wait of exactly the limit is still allowed; it takes one more step to give up.
        EXPECT_TRUE( client.isServerAlive() );

        int probes = 0;
        std::string data;
        while ( server.receiveOnListenPort( data, 100 ) )
        {
            EXPECT_STREQ( data.c_str(), "(check_ball)" );
            ++probes;
        }
        EXPECT_EQ( probes, c.check_balls );

        // The wait is printed in whole seconds: 5050 ms are shown as 5 and 10050 ms as 10, because
        // the division drops the rest.
        const Output o = outputOf( [&]() { coach.handleTimeout( count, waited + 50 ); } );
        EXPECT_EQ( o.out, "VELDOR_base coach: waited " + std::to_string( ( waited + 50 ) / 1000 )
                              + " seconds. server down??\n" );
        EXPECT_FALSE( client.isServerAlive() );
    }
}

//
// handlers
//

TEST_F( CoachAgentTest, EndOfGameSaysByeAndTellsTheWorld )
{
    startOnLeft();
    M_coach.parse( "(hear 3000 referee time_up)" );
    EXPECT_EQ( sent(), "(bye)" );
    // With the server marked as not alive here, finalize below has nobody to say goodbye to and
    // prints its closing line only.
    EXPECT_FALSE( M_client.isServerAlive() );
    EXPECT_TRUE( M_coach.gameMode().isGameEndMode() );
    // the world model hears the end too, for what reads its play mode (the tired substitution)
    EXPECT_EQ( M_coach.world().gameMode().type(), marl::GameMode::TimeOver );

    // the loop ends now: no second bye
    const Output o = outputOf( [&]() { M_coach.finalize(); } );
    EXPECT_EQ( o.out, "VELDOR_base coach: finished.\n" );
    EXPECT_TRUE( nothingSent() );
}

TEST_F( CoachAgentTest, FinalizeSaysByeWhileTheServerIsAlive )
{
    startOnLeft();
    // No time_up has come, so the client still counts the server as alive and it is up to finalize
    // to send the (bye).
    const Output o = outputOf( [&]() { M_coach.finalize(); } );
    EXPECT_EQ( sent(), "(bye)" );
    EXPECT_EQ( o.out, "VELDOR_base coach: finished.\n" );
    EXPECT_FALSE( M_client.isServerAlive() );
}

TEST_F( CoachAgentTest, RefereeModesReachThePlayModeAndTheWorld )
{
    startOnLeft();
    M_coach.parse( "(hear 0 referee kick_off_r)" );
    EXPECT_EQ( M_coach.gameMode().type(), marl::GameMode::KickOff );
    EXPECT_EQ( M_coach.gameMode().side(), marl::RIGHT );
    EXPECT_EQ( M_coach.world().gameMode().type(), marl::GameMode::KickOff );

    M_coach.parse( "(hear 1 referee yellow_card_r_4)" );
    // A card is a referee's word but no play mode. The kick-off has to stay in force in the coach
    // and in the world model alike.
    EXPECT_EQ( M_coach.gameMode().type(), marl::GameMode::KickOff );
    EXPECT_EQ( M_coach.world().gameMode().type(), marl::GameMode::KickOff );
}

TEST_F( CoachAgentTest, SubstitutionsAreRecordedForTheRightSide )
{
    startOnLeft();
    M_coach.parse( "(change_player_type 3 5)" );
    // With a type in the message the change is the coach's own team's, here the left one.
    EXPECT_EQ( M_coach.world().heteroID( marl::LEFT, 3 ), 5 );

    M_coach.parse( "(change_player_type 4)" );
    // Without a type it is the opponent's: the coach learns that player 4 was changed but not to
    // what, and -1 stands for the unknown type.
    EXPECT_EQ( M_coach.world().heteroID( marl::RIGHT, 4 ), -1 );

    M_coach.parse( "(ok change_player_type 6 2)" );
    // The ok reply alone changes no type on either side; player 6 keeps the default type 0.
    EXPECT_EQ( M_coach.world().heteroID( marl::LEFT, 6 ), 0 );
    EXPECT_EQ( M_coach.world().heteroID( marl::RIGHT, 6 ), 0 );
}

TEST_F( CoachAgentTest, CompressionSwitchesOnlyOnTheServersConfirmation )
{
    startOnLeft();
    // Parsing the confirmation is what switches the client; the level given on the command line is
    // only asked for.
    Output o = outputOf( [&]() { M_coach.parse( "(ok compression 3)" ); } );
    EXPECT_EQ( o.out, prefix() + " set compression level 3\n" );
    EXPECT_EQ( M_client.compressionLevel(), 3 );

    // from now on the coach's messages travel compressed
    ASSERT_TRUE( M_coach.doLook() );
    std::string data;
    // Read as raw bytes, since the datagram is compressed and has to go through the decompressor
    // before it can be compared.
    ASSERT_TRUE( M_server.receiveOnListenPort( data ) );
    marl::GZDecompressor decompressor;
    std::string text;
    decompressor.decompress( data.data(), static_cast< int >( data.size() ), text );
    EXPECT_STREQ( text.c_str(), "(look)" );

    o = outputOf( [&]() { M_coach.parse( "(ok compression 12)" ); } );
    // The level is announced before the client is asked to take it, so the line is printed for 12
    // as well. The client refuses it and stays at 3, still able to talk to the server.
    EXPECT_EQ( o.out, prefix() + " set compression level 12\n" );
    EXPECT_EQ( o.err, "***ERROR*** unsupported compression level 12\n" );
    EXPECT_EQ( M_client.compressionLevel(), 3 );

    // Without a number there is nothing to announce: no line is printed and the level stays.
    o = outputOf( [&]() { M_coach.parse( "(ok compression x)" ); } );
    EXPECT_EQ( o.out, "" );
    EXPECT_EQ( M_client.compressionLevel(), 3 );
}

TEST_F( CoachAgentTest, AcknowledgedTilesAndTeamNamesAreRecorded )
{
    startOnLeft();
    testing::internal::CaptureStdout();
    M_coach.parse( "(ok team_graphic 3 2)" );
    M_coach.parse( "(ok team_graphic 0 0)" );
    M_coach.parse( "(ok team_graphic 31 7)" );
    // A reply with one team is valid: the left name is stored and the right one stays empty until
    // the second reply below brings it.
    M_coach.parse( "(ok team_names (team l VELDOR_base))" );
    testing::internal::GetCapturedStdout();
    // The tile (31, 7) is the last one of the 32 x 8 grid. The set compares in its own order, so
    // the order in which the replies came does not matter.
    const std::set< marl::CoachAgent::TileIndex > tiles = { { 0, 0 }, { 3, 2 }, { 31, 7 } };
    EXPECT_EQ( M_coach.teamGraphicOKSet(), tiles );
    EXPECT_EQ( M_coach.world().leftTeamName(), "VELDOR_base" );
    EXPECT_EQ( M_coach.world().rightTeamName(), "" );

    testing::internal::CaptureStdout();
    M_coach.parse( "(ok team_names (team l VELDOR_base) (team r OPP_team))" );
    testing::internal::GetCapturedStdout();
    EXPECT_EQ( M_coach.world().rightTeamName(), "OPP_team" );
}

TEST_F( CoachAgentTest, SlowedDownServerStretchesTheWaitInterval )
{
    struct Case {
        const char * param;
        int interval;
    };
    // The interval is 50 ms times the slow-down factor, but in synchronous mode the factor is left
    // out: factor 2 gives 100 ms only with synch_mode 0.
    const Case cases[] = {
        { "(server_param (slow_down_factor 1)(synch_mode 0))", 50 },
        { "(server_param (slow_down_factor 2)(synch_mode 1))", 50 },
        { "(server_param (slow_down_factor 2)(synch_mode 0))", 100 },
    };
    for ( const Case & c : cases )
    {
        SCOPED_TRACE( c.param );
        marl::test::LoopbackPeer server;
        marl::BasicClient client;
        TestCoach coach;
        ASSERT_TRUE( startAgainst( coach, client, server ) );
        coach.parse( c.param );
        EXPECT_EQ( client.intervalMSec(), c.interval );
    }
}

//
// commands
//

TEST_F( CoachAgentTest, ChangePlayerTypeChecksItsArguments )
{
    startOnLeft();
    // The number is read from the parameters instead of being written out. No player_param has
    // come, so it is the built-in 7, and the valid types run from 0 to 6.
    const int types = M_coach.params().player().playerTypes();
    struct Case {
        int unum;
        int type;
        std::string err;
    };
    // Player numbers run from 1 to 11, so 0 and 12 are the nearest wrong ones, as -1 and types are
    // for the player types.
    const std::vector< Case > cases = {
        { 12, 0, "VELDOR_base coach: [-1, 0] doChangePlayerType. Illegal player number = 12\n" },
        { 0, 0, "VELDOR_base coach: [-1, 0] doChangePlayerType. Illegal player number = 0\n" },
        { 3, types,
          "VELDOR_base coach: [-1, 0] doChangePlayerType. Illegal player type = " + std::to_string( types ) + "\n" },
        { 3, -1, "VELDOR_base coach: [-1, 0] doChangePlayerType. Illegal player type = -1\n" },
    };
    for ( const Case & c : cases )
    {
        // Begins as true, so that the check fails if the call does not give its result.
        bool result = true;
        const Output o = outputOf( [&]() { result = M_coach.doChangePlayerType( c.unum, c.type ); } );
        EXPECT_FALSE( result );
        EXPECT_EQ( o.err, c.err );
    }
    EXPECT_TRUE( nothingSent() );

    // An empty list counts as a failure, and nothing is sent for it.
    EXPECT_FALSE( M_coach.doChangePlayerTypes( {} ) );
    EXPECT_TRUE( nothingSent() );

    EXPECT_TRUE( M_coach.doChangePlayerTypes( { { 1, 2 }, { 2, types - 1 } } ) );
    EXPECT_EQ( sent(), "(change_player_type 1 2)" );
    EXPECT_EQ( sent(), "(change_player_type 2 " + std::to_string( types - 1 ) + ")" );

    // the result is the last one's
    testing::internal::CaptureStderr();
    // The list is not checked as a whole beforehand. The first change goes out, the second fails
    // for player 12, and the result is false although one command was sent.
    EXPECT_FALSE( M_coach.doChangePlayerTypes( { { 1, 2 }, { 12, 1 } } ) );
    testing::internal::GetCapturedStderr();
    EXPECT_EQ( sent(), "(change_player_type 1 2)" );
    EXPECT_TRUE( nothingSent() );
}

TEST_F( CoachAgentTest, UnconfirmedTypeChangesAreSentAgainBeforeKickOffOnly )
{
    startOnLeft();
    // Views of the same cycle before the kick-off still move the clock by a stopped step, so each
    // call gives action a new time to decide at.
    const auto decide = [&]( const int cycle ) {
        return outputOf( [&]() {
            M_coach.parse( see_global( cycle ).c_str() );
            M_coach.action();
        } );
    };

    ASSERT_TRUE( M_coach.doChangePlayerType( 2, 1 ) );
    ASSERT_TRUE( M_coach.doChangePlayerType( 3, 2 ) );
    ASSERT_TRUE( M_coach.doChangePlayerType( 4, 3 ) );
    ASSERT_EQ( sent(), "(change_player_type 2 1)" );
    ASSERT_EQ( sent(), "(change_player_type 3 2)" );
    ASSERT_EQ( sent(), "(change_player_type 4 3)" );
    // both of the server's confirmations count, a refusal stops nothing else yet
    outputOf( [&]() {
        // A change is confirmed by the ok reply or by the server's own announcement of it. Players
        // 3 and 4 are settled this way, one by each form, and player 2 stays open.
        M_coach.parse( "(ok change_player_type 3 2)" );
        M_coach.parse( "(change_player_type 4 3)" );
    } );

    decide( 0 );
    decide( 0 );
    EXPECT_TRUE( nothingSent() );
    // The change of player 2 has gone unanswered for two decisions, and the third sends it again.
    // The other two are not repeated.
    const Output third = decide( 0 );
    EXPECT_EQ( sent(), "(change_player_type 2 1)" );
    EXPECT_TRUE( nothingSent() );
    EXPECT_NE( third.err.find( "no confirmation of the change of player 2 to type 1 yet: sending it again" ),
               std::string::npos )
        << third.err;

    // a refused change is not sent again (the server answers in order: the
    // refusal is the next answer after the confirmations)
    outputOf( [&]() {
        M_coach.parse( "(ok change_player_type 4 3)" );
        M_coach.parse( "(ok change_player_type 2 1)" );
    } );
    ASSERT_TRUE( M_coach.doChangePlayerType( 5, 4 ) );
    ASSERT_EQ( sent(), "(change_player_type 5 4)" );
    // The warning names no player, so the coach has to take it as the answer to the oldest open
    // change. With 4 and 2 confirmed just before, that is player 5.
    outputOf( [&]() { M_coach.parse( "(warning max_of_that_type_on_field)" ); } );
    // Four decisions, one more than a repeat would need.
    for ( int i = 0; i < 4; ++i ) decide( 0 );
    EXPECT_TRUE( nothingSent() );

    // after the kick-off a second copy would spend a substitution
    ASSERT_TRUE( M_coach.doChangePlayerType( 6, 5 ) );
    ASSERT_EQ( sent(), "(change_player_type 6 5)" );
    outputOf( [&]() { M_coach.parse( "(hear 0 referee kick_off_l)" ); } );
    // The first decision after the kick-off gives the open change up with a warning. The four
    // after it show that no copy goes out later either.
    const Output after = decide( 1 );
    for ( int cycle = 2; cycle < 6; ++cycle ) decide( cycle );
    EXPECT_TRUE( nothingSent() );
    EXPECT_NE( after.err.find( "***WARNING*** the change of player 6 to type 5 was never confirmed" ),
               std::string::npos )
        << after.err;
}

TEST_F( CoachAgentTest, FreeformKeepsToTheLengthLimitAndTheProtocolForm )
{
    startOnLeft();
    // The limit comes from the parameters in force. A message of exactly this length is sent; one
    // character more is refused, and so is an empty one.
    const int size = M_coach.params().server().sayCoachMsgSize();

    EXPECT_TRUE( M_coach.doSayFreeform( std::string( size, 'a' ) ) );
    EXPECT_EQ( sent(), "(say (freeform \"" + std::string( size, 'a' ) + "\"))" );
    // The world model counts what was sent; the refused calls below come after this check.
    EXPECT_EQ( M_coach.world().freeformSent(), 1 );

    for ( const std::size_t length : { std::size_t( size + 1 ), std::size_t( 0 ) } )
    {
        bool result = true;
        const Output o = outputOf( [&]() { result = M_coach.doSayFreeform( std::string( length, 'a' ) ); } );
        EXPECT_FALSE( result );
        EXPECT_EQ( o.err,
                   prefix() + " ***WARNING** invalid free form message length = " + std::to_string( length ) + "\n" );
    }

    // The text used below is short enough, so play_on is the only reason left for the refusal.
    M_coach.parse( "(hear 10 referee play_on)" );
    bool result = true;
    const Output o = outputOf( [&]() { result = M_coach.doSayFreeform( "hello" ); } );
    EXPECT_FALSE( result );
    EXPECT_EQ( o.err, prefix() + " ***WARNING*** cannot send freeform now. \n" );
    EXPECT_TRUE( nothingSent() );
}

// A freeform message that gets neither "(ok say)" nor a refusal within three
// decisions was lost, or its answer was: the strategy is told, once.
TEST_F( CoachAgentTest, FreeformUnansweredForThreeDecisionsCountsAsLost )
{
    startOnLeft();
    // decide raises it before use, so the first view is of cycle 0. As each view has a new cycle,
    // each call is a decision at a new time.
    int cycle = -1;
    const auto decide = [&]() {
        return outputOf( [&]() {
                   M_coach.parse( see_global( ++cycle ).c_str() );
                   M_coach.action();
               } )
            .err;
    };
    const auto say = [&]() {
        ASSERT_TRUE( M_coach.doSayFreeform( "hello" ) );
        ASSERT_EQ( sent(), "(say (freeform \"hello\"))" );
    };

    // answered by an ok, or by a refusal: nothing is lost
    for ( const char * answer : { "(ok say)", "(error cannot_say_freeform_while_playon)" } )
    {
        say();
        outputOf( [&]() { M_coach.parse( answer ); } );
        // An answered message has to stay quiet beyond its third decision, so four are made.
        for ( int i = 0; i < 4; ++i ) EXPECT_EQ( decide(), "" ) << answer;
        EXPECT_EQ( M_coach.M_unanswered_freeforms, 0 ) << answer;
    }

    // no answer: lost at the third decision after it, and only then
    say();
    EXPECT_EQ( decide(), "" );
    EXPECT_EQ( decide(), "" );
    EXPECT_EQ( M_coach.M_unanswered_freeforms, 0 );
    // The third decision since the message was said. The two before it gave no warning and left
    // the count at 0.
    const std::string lost = decide();
    EXPECT_NE( lost.find( "***WARNING*** 1 freeform message unanswered after 3 decisions: counted as lost" ),
               std::string::npos )
        << lost;
    EXPECT_EQ( M_coach.M_unanswered_freeforms, 1 );
    EXPECT_EQ( decide(), "" );
    EXPECT_EQ( M_coach.M_unanswered_freeforms, 1 );
    // its count stays spent (the server may have taken it); the refused
    // one's was given back
    EXPECT_EQ( M_coach.world().freeformSent(), 2 );

    // answers go to the messages in the order they were said: the first of
    // two is answered, the second is lost
    say();
    // Two messages are open and one ok comes. It settles the first, so three decisions later one
    // loss is added and the count goes from 1 to 2.
    say();
    outputOf( [&]() { M_coach.parse( "(ok say)" ); } );
    for ( int i = 0; i < 3; ++i ) decide();
    EXPECT_EQ( M_coach.M_unanswered_freeforms, 2 );

    // a server that answers nothing: two in a row are said again, then no
    // more until it answers again
    say();
    // The second loss in a row: the first was the one just counted, and no answer has come in
    // between. The strategy is told again, which makes 3.
    for ( int i = 0; i < 3; ++i ) decide();
    EXPECT_EQ( M_coach.M_unanswered_freeforms, 3 );
    say();
    std::string err;
    // The third loss in a row. The strategy is not told, so the count stays at 3 and the warning
    // is what tells of it.
    for ( int i = 0; i < 3; ++i ) err += decide();
    EXPECT_EQ( M_coach.M_unanswered_freeforms, 3 );
    EXPECT_NE( err.find( "***WARNING*** 3 freeform messages in a row unanswered: not said again" ), std::string::npos )
        << err;
    say();
    outputOf( [&]() { M_coach.parse( "(ok say)" ); } );
    // The ok just before has ended the row of losses, so the loss of this message is the first of
    // a new one and reaches the strategy again: 4.
    say();
    for ( int i = 0; i < 3; ++i ) decide();
    EXPECT_EQ( M_coach.M_unanswered_freeforms, 4 );
}

// The server answers freeform messages in the order they were said: an
// answer belongs to the oldest one awaiting it, so a later message keeps its
// own three decisions.
TEST_F( CoachAgentTest, AnAnswerBelongsToTheOldestFreeformAwaitingIt )
{
    startOnLeft();
    int cycle = -1;
    const auto decide = [&]() {
        outputOf( [&]() {
            M_coach.parse( see_global( ++cycle ).c_str() );
            M_coach.action();
        } );
    };
    const auto say = [&]() {
        ASSERT_TRUE( M_coach.doSayFreeform( "hello" ) );
        ASSERT_EQ( sent(), "(say (freeform \"hello\"))" );
    };

    // Moves the clock on before anything is said, so the first message starts to wait after a
    // decision.
    decide();
    say();  // awaits its answer from the first decision on
    // The first message has now waited for one decision. The second is said after it and has
    // waited for none when the ok comes.
    decide();
    say();  // one decision younger
    outputOf( [&]() { M_coach.parse( "(ok say)" ); } );
    // the first message's three decisions pass: it was answered
    decide();
    // This would be the first message's third decision. If the ok had been given to the second
    // one, the first would be counted as lost here.
    decide();
    EXPECT_EQ( M_coach.M_unanswered_freeforms, 0 );
    // the second one's pass a decision later
    decide();
    // The third decision for the second message, which got no answer of its own.
    EXPECT_EQ( M_coach.M_unanswered_freeforms, 1 );
}

// err without the type set's "player types over flow" lines: the
// process-wide set may be full from an earlier test of the process, and it
// refuses even a type it knows once full.
std::string
withoutTypeOverflow( const std::string & err )
{
    // Takes out each such line with its line end, so what is left can be compared as a whole text.
    return std::regex_replace( err, std::regex( "player types over flow\n" ), "" );
}

// The server sends its parameter messages once, right after the init reply.
// Once it has moved on (its first view), a lost player_param is replaced by
// the current server's, not the built-in one of an older server, and the
// player_type messages that came before it are read with the current number
// of types; each loss is said once.
TEST_F( CoachAgentTest, LostParameterMessagesAreReportedAndPlayerParamIsTheCurrentServers )
{
    startOnLeft();
    // the older server's values, as built in
    ASSERT_EQ( M_coach.params().player().playerTypes(), 7 );

    Output o = outputOf( [&]() {
        M_coach.parse( marl::test::fixtureLine( "server/server_param.txt" ).c_str() );
        const std::vector< std::string > types = marl::test::fixtureLines( "server/player_types.txt" );
        for ( std::size_t id = 0; id < types.size(); ++id )
        {
            // The ids 5 and 9 are left out to stand for lost messages. No player_param is sent
            // either, and the types that do come are held although the coach still believes there
            // are 7.
            if ( id != 5 && id != 9 ) M_coach.parse( types[id].c_str() );
        }
    } );
    EXPECT_EQ( o.err, "" );
    EXPECT_EQ( M_coach.params().player().playerTypes(), 7 );

    // The first view is the sign that the server is done with its parameters. Before it a message
    // might merely be late, which is why nothing was printed above.
    o = outputOf( [&]() { M_coach.parse( see_global( 0 ).c_str() ); } );
    // Both prefixes are taken after the view was parsed and carry the world's new time. The number
    // of types is settled first; with the old 7 the id 9 would be out of range and its loss could
    // not be told.
    EXPECT_EQ( withoutTypeOverflow( o.err ), prefix()
                                                 + " ***WARNING*** player_param was lost: assuming the current server's"
                                                   " player_types 18, pt_max 1, allow_mult_default_type 0\n"
                                                 + prefix()
                                                 + " ***WARNING*** player_type lost for id 5 9:"
                                                   " an opponent who may hold such a type is named at a risk"
                                                   " whose 95 % bound is below 0.001\n" );
    EXPECT_EQ( M_coach.params().player().playerTypes(), 18 );
    EXPECT_EQ( M_coach.params().player().ptMax(), 1 );
    EXPECT_FALSE( M_coach.params().player().allowMultDefaultType() );
    // the types beyond the older server's seven were kept
    EXPECT_EQ( M_coach.params().types().playerTypeMap().count( 17 ), 1u );
    // and the lost types are measured by drawn sets
    EXPECT_EQ( M_coach.world().playerTypeAnalyzer().lostPlayerTypes(), ( std::vector< int >{ 5, 9 } ) );

    // said once
    o = outputOf( [&]() {
        // Another view and the first referee word: either could set off the report if it had not
        // been made already.
        M_coach.parse( see_global( 0 ).c_str() );
        M_coach.parse( "(hear 0 referee kick_off_l)" );
    } );
    EXPECT_EQ( o.err, "" );
}

// What the coach says of each loss at the server's first view or referee word.
TEST_F( CoachAgentTest, EachLostParameterMessageIsSaidAtTheFirstViewOrRefereeWord )
{
    struct Case {
        const char * name;
        std::vector< std::string > messages;  // what arrives, in this order
        const char * moved_on;                // the message after which it is told
        std::vector< std::string > told;      // the lines told, each after the prefix
    };
    const std::string view = see_global( 0 );
    const std::string server_param = marl::test::fixtureLine( "server/server_param.txt" );
    const std::string player_param = marl::test::fixtureLine( "server/player_param.txt" );
    const std::vector< std::string > types = marl::test::fixtureLines( "server/player_types.txt" );
    std::vector< std::string > reordered = types;
    // The fixture lists the types by id, so player_param arrives after the types 0, 1 and 2, which
    // have to be kept until the number of types is known.
    reordered.insert( reordered.begin() + 3, player_param );
    reordered.push_back( server_param );
    const std::string server_param_lost_line =
        " ***WARNING*** server_param was lost: the built-in server parameters stay, and no opponent type is"
        " inferred\n";
    // The told lists are in the order of printing, server_param before player_param. An empty one
    // means that the view or word brings no report at all.
    const Case cases[] = {
        { "all arrived", { server_param, player_param }, view.c_str(), {} },
        { "player_param after some types, server_param last", reordered, "(hear 0 referee kick_off_l)", {} },
        { "server_param lost", { player_param }, view.c_str(), { server_param_lost_line } },
        // the types came, held for a player_param that never did: a loss
        // of both, not a server below protocol 7
        { "server_param and player_param lost",
          {},
          view.c_str(),
          { server_param_lost_line, " ***WARNING*** player_param was lost: assuming the current server's player_types"
                                    " 18, pt_max 1, allow_mult_default_type 0\n" } },
    };
    for ( const Case & c : cases )
    {
        TestCoach coach;
        marl::BasicClient client;
        ASSERT_TRUE( startAgainst( coach, client, M_server ) );
        outputOf( [&]() { coach.parse( "(init l ok)" ); } );
        std::vector< std::string > messages = c.messages;
        // A case that gives at most the two parameter messages gets the eighteen types added here.
        // The reordered case already holds them, 20 messages in all, and is left as it is.
        if ( messages.size() <= 2 )
        {
            messages.insert( messages.end(), types.begin(), types.end() );
        }
        Output o = outputOf( [&]() {
            for ( const std::string & m : messages ) coach.parse( m.c_str() );
        } );
        // Nothing may be said before the view or the referee word, whatever has not come by then.
        EXPECT_EQ( withoutTypeOverflow( o.err ), "" ) << c.name;
        o = outputOf( [&]() { coach.parse( c.moved_on ); } );
        std::ostringstream expected;
        for ( const std::string & line : c.told )
        {
            // The time is read after the view was parsed, as the coach does when it reports.
            expected << "VELDOR_base coach: " << coach.world().time() << line;
        }
        EXPECT_EQ( withoutTypeOverflow( o.err ), expected.str() ) << c.name;
        EXPECT_EQ( coach.params().player().playerTypes(), 18 ) << c.name;
        // the analyzer's bounds need the server's noise: without it nobody is named
        const bool server_param_lost = !c.told.empty() && c.told[0] == server_param_lost_line;
        EXPECT_EQ( coach.world().playerTypeAnalyzer().serverParamLost(), server_param_lost ) << c.name;
        if ( server_param_lost )
        {
            // A server_param that comes after its loss was reported is still taken, and the
            // analyzer may name types again.
            outputOf( [&]() { coach.parse( server_param.c_str() ); } );
            EXPECT_FALSE( coach.world().playerTypeAnalyzer().serverParamLost() ) << c.name << ", arrived late";
        }
        // The cases share the fixture's peer, so what this coach has sent is taken off the port
        // before the next one starts.
        while ( !M_server.receiveText( 50 ).empty() )
        {}
    }
}

// The player_type of id 0 is the default type, which the coach builds from
// the server parameters: its message lost is no loss.
TEST_F( CoachAgentTest, ALostDefaultPlayerTypeIsNoLoss )
{
    const std::string server_param = marl::test::fixtureLine( "server/server_param.txt" );
    const std::string player_param = marl::test::fixtureLine( "server/player_param.txt" );
    const std::vector< std::string > types = marl::test::fixtureLines( "server/player_types.txt" );
    // The loop below uses the line number as the type's id, which holds only for a full list that
    // starts with id 0.
    ASSERT_EQ( types.size(), 18u );
    ASSERT_EQ( types[0].rfind( "(player_type (id 0)", 0 ), 0u ) << types[0];
    const struct {
        std::vector< std::size_t > lost;
        const char * told;  // after the prefix
    } cases[] = {
        { { 0 }, "" },
        { { 0, 7 },
          " ***WARNING*** player_type lost for id 7: an opponent who may hold such a type is named at a risk whose"
          " 95 % bound is below 0.001\n" },
    };
    for ( const auto & c : cases )
    {
        TestCoach coach;
        marl::BasicClient client;
        ASSERT_TRUE( startAgainst( coach, client, M_server ) );
        outputOf( [&]() {
            coach.parse( "(init l ok)" );
            coach.parse( server_param.c_str() );
            coach.parse( player_param.c_str() );
            for ( std::size_t id = 0; id < types.size(); ++id )
            {
                // Leaves out the ids of the case. With 0 and 7 lost the report names 7 alone.
                if ( std::find( c.lost.begin(), c.lost.end(), id ) == c.lost.end() ) coach.parse( types[id].c_str() );
            }
        } );
        const Output o = outputOf( [&]() { coach.parse( see_global( 0 ).c_str() ); } );
        std::ostringstream expected;
        // With an empty told the stream stays empty too, so even a prefix without a text would
        // fail the comparison.
        if ( *c.told ) expected << "VELDOR_base coach: " << coach.world().time() << c.told;
        EXPECT_EQ( withoutTypeOverflow( o.err ), expected.str() ) << c.lost.size();
        while ( !M_server.receiveText( 50 ).empty() )
        {}
    }
}

// A server of protocol 7 or later sends its parameter messages, and one that
// arrived shows the others were sent: their loss is told. One of an older
// protocol sends none, and nothing is lost.
TEST_F( CoachAgentTest, ParameterMessagesAreMissedFromProtocolSevenOn )
{
    // In each case player_param is the one message that arrives and server_param does not. With
    // version 6 that is how an older server behaves, so nothing is told; from version 7 on the
    // same silence is a loss.
    const struct {
        const char * version;
        const char * player_param;  // the fixture of the one message that arrives
        bool told;
    } cases[] = {
        { "6", "server/player_param_v7.txt", false },
        { "7", "server/player_param_v7.txt", true },
        { "13", "server/player_param.txt", true },
    };
    for ( const auto & c : cases )
    {
        TestCoach coach;
        marl::BasicClient client;
        ASSERT_TRUE( startAgainst( coach, client, M_server, { "--version", c.version } ) );
        const std::string player_param = marl::test::fixtureLine( c.player_param );
        outputOf( [&]() {
            coach.parse( "(init l ok)" );
            coach.parse( player_param.c_str() );
        } );
        const Output o = outputOf( [&]() { coach.parse( see_global( 0 ).c_str() ); } );
        // Looks for the server_param line only: the types did not come either, and what is said of
        // them is left open here.
        EXPECT_EQ( o.err.find( "***WARNING*** server_param was lost" ) != std::string::npos, c.told )
            << c.version << ": " << o.err;
        EXPECT_EQ( coach.world().playerTypeAnalyzer().serverParamLost(), c.told ) << c.version;
        while ( !M_server.receiveText( 50 ).empty() )
        {}
    }
}

TEST_F( CoachAgentTest, OldProtocolSaysOutsidePlayOnOnly )
{
    startOnLeft( { "--version", "6" } );
    EXPECT_TRUE( M_coach.doSayFreeform( "hello" ) );
    // The old protocol has no freeform form, so the text stands directly behind say and without
    // quotes.
    EXPECT_EQ( sent(), "(say hello)" );

    M_coach.parse( "(hear 10 referee play_on)" );
    // The same text was sent a moment ago, so the change to play_on is what makes the call fail.
    bool result = true;
    const Output o = outputOf( [&]() { result = M_coach.doSayFreeform( "hello" ); } );
    EXPECT_FALSE( result );
    EXPECT_EQ( o.err, prefix() + " ***WARNING*** cannot send message while playon. \n" );
}

TEST_F( CoachAgentTest, TeamGraphicTilesAreLimitedPerCoachTime )
{
    startOnLeft( { "--max_team_graphic_per_cycle", "32" } );

    // a 16 x 8 image: tiles (0, 0) and (1, 0)
    const char * const xpm[] = {
        "16 8 2 1",         ". c #009900",      "# c #ffffff",      "........########",
        "........########", "........########", "........########", "........########",
        "........########", "........########", "........########",
    };
    marl::TeamGraphic graphic;
    ASSERT_TRUE( graphic.createXpmTiles( xpm ) );
    std::ostringstream tile;
    // The command has to hold the tile as the tile prints itself, so the expected text is made by
    // the same print.
    graphic.tiles().at( marl::TeamGraphic::Index( 1, 0 ) )->print( tile );

    // a time of its own, so that earlier counts do not matter
    M_coach.parse( "(hear 4711 referee play_on)" );

    // 31 tiles are sent, one short of the limit of 32. Reading each command at once keeps the port
    // empty for the check at the end.
    for ( int i = 0; i < 31; ++i )
    {
        ASSERT_TRUE( M_coach.doTeamGraphic( 1, 0, graphic ) );
        ASSERT_EQ( sent(), "(team_graphic (1 0 " + tile.str() + "))" );
    }
    // a missing tile counts too
    const Output o = outputOf( [&]() { EXPECT_FALSE( M_coach.doTeamGraphic( 5, 5, graphic ) ); } );
    // Nothing was sent, but the call was the 32nd at this coach time and has used up the
    // allowance.
    EXPECT_EQ( o.err, prefix() + " ***WARNING*** The xpm tile (5,5) does not found in the team graphic.\n" );

    // the 33rd call is refused without a look at the tile
    const Output refused = outputOf( [&]() { EXPECT_FALSE( M_coach.doTeamGraphic( 5, 5, graphic ) ); } );
    EXPECT_EQ( refused.err, "" );
    // This tile exists, so it is the limit that refuses it and not the look into the graphic.
    EXPECT_FALSE( M_coach.doTeamGraphic( 0, 0, graphic ) );
    EXPECT_TRUE( nothingSent() );

    // A new cycle starts a new count, and the tile refused just before goes through.
    M_coach.parse( "(hear 4712 referee play_on)" );
    EXPECT_TRUE( M_coach.doTeamGraphic( 0, 0, graphic ) );
    // The left half of the image has one colour, so the tile's own header names one colour instead
    // of the image's two: 8 wide, 8 high, 1 colour, 1 character for each pixel.
    EXPECT_NE( sent().find( "(team_graphic (0 0 \"8 8 1 1\" " ), std::string::npos );
}

//
// log files
//

TEST_F( CoachAgentTest, LogFileNamesJoinDirectoryTeamAndExtension )
{
    struct Case {
        const char * dir;
        const char * path;
    };
    // A slash is put in only where the directory does not end in one, and an empty directory adds
    // none: the file then lies in the working directory instead of at the root.
    const Case cases[] = {
        { "/tmp", "/tmp/VELDOR_base-coach.ocl" },
        { "/tmp/", "/tmp/VELDOR_base-coach.ocl" },
        { "logs", "logs/VELDOR_base-coach.ocl" },
        { "", "VELDOR_base-coach.ocl" },
    };
    for ( const Case & c : cases )
    {
        marl::BasicClient client;
        TestCoach coach;
        // No port is given, because the coach is only initialised and never started; the path
        // follows from the options alone.
        const char * argv[] = { "sample_coach", "--log_dir", c.dir };
        testing::internal::CaptureStdout();
        ASSERT_TRUE( coach.init( &client, 3, argv ) );
        testing::internal::GetCapturedStdout();
        EXPECT_EQ( coach.logFilePath( coach.config().offlineLogExt() ), c.path );
    }
}

TEST_F( CoachAgentTest, DebugLogThatCannotBeOpenedEndsTheRun )
{
    marl::test::LoopbackPeer server;
    marl::BasicClient client;
    TestCoach coach;
    // The start succeeds although the directory does not exist: the debug log is not opened until
    // the init reply is handled, and that is where the run ends.
    ASSERT_TRUE( startAgainst( coach, client, server, { "--debug", "--log_dir", "/nonexistent/marl/dir" } ) );

    const Output o = outputOf( [&]() { coach.parse( "(init l ok)" ); } );
    EXPECT_EQ( o.err, "VELDOR_base coach:  Failed to open the debug log file "
                      "[/nonexistent/marl/dir/VELDOR_base-coach.log]\n" );
    EXPECT_FALSE( client.isServerAlive() );
}

TEST_F( CoachAgentTest, OfflineLogThatCannotBeOpenedFailsTheStart )
{
    ASSERT_TRUE( init( { "--offline_logging", "--log_dir", "/nonexistent/marl/dir" } ) );
    bool started = true;
    const Output o = outputOf( [&]() { started = M_coach.handleStart(); } );
    EXPECT_FALSE( started );
    EXPECT_EQ( o.err, "Failed to open the offline client log file "
                      "[/nonexistent/marl/dir/VELDOR_base-coach.ocl]\n" );
    EXPECT_FALSE( M_client.isServerAlive() );
    // The recording is opened before the init goes out, unlike the debug log. A server therefore
    // never sees a coach that could not record.
    EXPECT_EQ( M_server.receiveText( 50 ), "" );
}

TEST_F( CoachAgentTest, RecordedMessagesAndDecisionsReplayAtTheSameTimes )
{
    marl::test::TempDir temp;
    const std::string & dir = temp.path();
    ASSERT_FALSE( dir.empty() );
    const std::string log = temp.file( "VELDOR_base-coach.ocl" );

    // record every received message, and a think line at each decision
    std::vector< GameTime > recorded;
    // Declared outside the block, because the recording coach is destroyed at its end, before its
    // file is read and replayed.
    GameTime last_time;
    {
        marl::test::LoopbackPeer server;
        marl::BasicClient client;
        TestCoach coach;
        ASSERT_TRUE( startAgainst( coach, client, server, { "--offline_logging", "--log_dir", dir } ) );
        ASSERT_EQ( server.receiveText( 500 ), "(init VELDOR_base (version 13))" );

        // The init reply gives the decision at [0, 0] and the first view the one at [0, 1]. The
        // kick-off word moves no time and brings none. The view of cycle 1 gives [1, 0] and the
        // word of cycle 2 gives [2, 0], so the view of cycle 2, during play, finds its time
        // already decided.
        const std::vector< std::string > script = {
            "(init l ok)",
            see_global( 0 ),
            "(hear 0 referee kick_off_l)",
            see_global( 1 ),
            "(hear 2 referee play_on)",
            see_global( 2 ),
            "(hear 3 referee time_up)",
        };
        int waited = 0;
        for ( const std::string & msg : script )
        {
            ASSERT_TRUE( server.answerText( msg ) );
            const Output o = outputOf( [&]() {
                coach.handleMessage();
                // The time_up ends the match inside handleMessage. A time-out after it would
                // record a think line for a decision the match no longer had.
                if ( client.isServerAlive() )
                {
                    // The wait grows by 50 ms from message to message and so always passes the 20
                    // ms a missing view is waited for. The word of cycle 2 therefore gets its
                    // decision without a view.
                    coach.handleTimeout( 1, waited += 50 );
                }
            } );
        }
        EXPECT_FALSE( client.isServerAlive() );
        recorded = coach.M_decisions;
        last_time = coach.currentTime();
    }
    const std::vector< GameTime > expected = {
        GameTime( 0, 0 ),
        GameTime( 0, 1 ),
        GameTime( 1, 0 ),
        GameTime( 2, 0 ),
    };
    EXPECT_EQ( recorded, expected );

    const std::string before = marl::test::readFile( log );
    EXPECT_EQ( before.substr( 0, 21 ), "(init l ok)\n(think)\n(" ) << before;

    // replay, with the recording switch still on
    marl::BasicClient replay_client;
    TestCoach replay;
    const char * argv[] = { "sample_coach", "--offline_client_mode", "--offline_logging", "--log_dir", dir.c_str() };
    const Output o = outputOf( [&]() {
        // Five arguments, --offline_logging among them: a replay that obeyed it would write into
        // the file it is reading.
        ASSERT_TRUE( replay.init( &replay_client, 5, argv ) );
        replay_client.run( &replay );
    } );
    EXPECT_EQ( replay.M_decisions, recorded );
    // Compared besides the decisions, because the time_up at the end moves the clock without a
    // decision and would not show in the list.
    EXPECT_EQ( replay.currentTime(), last_time );
    EXPECT_NE( o.out.find( "VELDOR_base coach: finished.\n" ), std::string::npos );
    // replaying never writes think lines into the file it reads
    EXPECT_EQ( marl::test::readFile( log ), before );
}

TEST_F( CoachAgentTest, ReplayOfAnEmptyLogEndsAtOnce )
{
    marl::test::TempDir temp;
    const std::string & dir = temp.path();
    const std::string log = temp.file( "VELDOR_base-coach.ocl" );
    // Creates the file and closes it again, empty. A file that is there but empty is a valid
    // recording, unlike one that does not exist.
    std::ofstream( log ).close();

    const char * argv[] = { "sample_coach", "--offline_client_mode", "--log_dir", dir.c_str() };
    const Output o = outputOf( [&]() {
        ASSERT_TRUE( M_coach.init( &M_client, 4, argv ) );
        M_client.run( &M_coach );
    } );
    EXPECT_TRUE( M_coach.M_decisions.empty() );
    EXPECT_NE( o.out.find( "VELDOR_base coach: finished.\n" ), std::string::npos );
}

// A replay without its recording says so once, finishes once and fails.
TEST_F( CoachAgentTest, ReplayWithoutItsLogFailsTheStart )
{
    const char * argv[] = { "sample_coach", "--offline_client_mode", "--log_dir", "/nonexistent/marl/dir" };
    const Output o = outputOf( [&]() {
        // init still succeeds, since it only reads the options; the recording is looked for when
        // run starts the replay.
        ASSERT_TRUE( M_coach.init( &M_client, 4, argv ) );
        M_client.run( &M_coach );
    } );
    EXPECT_EQ( o.err, "VELDOR_base coach: ***ERROR*** cannot replay: no recording at "
                      "[/nonexistent/marl/dir/VELDOR_base-coach.ocl] (--log_dir and --team_name name it)\n" );
    const std::string finished = "VELDOR_base coach: finished.\n";
    // The closing line has to be the last thing printed. The next check finds its first occurrence
    // at the same place, so it was printed once only.
    EXPECT_EQ( o.out.substr( o.out.size() - finished.size() ), finished );
    EXPECT_EQ( o.out.find( finished ), o.out.size() - finished.size() ) << o.out;
    EXPECT_TRUE( M_coach.M_decisions.empty() );
    // run gives no result of its own to check, so a program learns from the exit status that the
    // replay did not take place.
    EXPECT_EQ( M_coach.exitStatus(), EXIT_FAILURE );
}

}  // namespace
