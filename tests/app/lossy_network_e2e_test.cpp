// The coach program against the practice server through a relay that loses,
// duplicates, reorders and delays datagrams in both directions, or drops one
// chosen message. A lossy network may cost the coach time, never
// correctness: it connects, its players get the types it asked for, every
// logo tile ends acknowledged, the server refuses none of its commands and
// no opponent type is determined wrongly; a lost player_type costs the
// naming of no more than a few opponents. Each case prints what the coach
// determined and when, and the risk it measured for lost types.

#include "support/practice_match.h"
#include "support/scripted_server.h"
#include "support/told_types.h"
#include "support/udp_relay.h"

#include "marl/client/basic_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// the tests' shared helpers: support/
using namespace marl::test;

// the tiles of the sample coach's built-in logo
constexpr std::size_t LOGO_TILES = 175;

// the longest a match may take, a whole one included
constexpr int WHOLE_MATCH_SECONDS = 110;

struct LossCase {
    const char * name;
    bool synch;
    double loss;       // share lost in each direction
    double duplicate;  // share sent twice
    double reorder;    // share overtaken by the next datagram
    // share delayed past a cycle; only asynchronous, where a cycle lasts:
    // the synchronous practice server steps as soon as the coach answers,
    // so that any delay would span dozens of steps
    double delay;
    const char * dropped_message;  // one message to the coach dropped by pattern; "" none
    std::uint32_t seed;
    int compression = 0;  // the level the coach asks for; 0 none
    int half_time = 0;    // cycles per half; 0: a short match
    int step_msec = 25;   // a step of the asynchronous server
    // the fewest opponent types the coach must determine right; of the ten
    // changes at kick-off and two in the short matches
    int min_right = 0;
};

std::ostream &
operator<<( std::ostream & os, const LossCase & c )
{
    return os << c.name;
}

LinkFaults
faultsOf( const LossCase & c, const bool to_coach )
{
    LinkFaults faults;
    faults.drop = c.loss;
    faults.duplicate = c.duplicate;
    faults.reorder = c.reorder;
    faults.delay = c.delay;
    // past a step
    faults.delay_msec = c.step_msec * 8 / 5;
    faults.hold_msec = c.synch ? 5 : c.step_msec + 5;
    if ( to_coach && *c.dropped_message != '\0' )
    {
        faults.drop_patterns.push_back( c.dropped_message );
    }
    return faults;
}

// The type each own player was last asked to take: "change player U to type T".
std::map< int, int >
askedTypes( const std::string & coach_out )
{
    std::map< int, int > asked;
    const std::regex change( "coach: change player ([0-9]+) to type ([0-9]+)" );
    for ( auto it = std::sregex_iterator( coach_out.begin(), coach_out.end(), change ); it != std::sregex_iterator();
          ++it )
    {
        asked[std::stoi( ( *it )[1] )] = std::stoi( ( *it )[2] );
    }
    return asked;
}

// The type each player of side has at the end, from the server's truth file.
std::map< int, int >
finalTypes( const std::string & truth_text, const char wanted_side )
{
    std::map< int, int > types;
    for ( const TruthChange & change : truthChanges( truth_text, wanted_side ) )
    {
        types[change.unum] = change.type;
    }
    return types;
}

// The tiles whose acknowledgement the coach received.
std::set< std::pair< int, int > >
acknowledgedTiles( const std::string & coach_log )
{
    std::set< std::pair< int, int > > tiles;
    const std::regex ok( "\\(ok team_graphic ([0-9]+) ([0-9]+)\\)" );
    for ( auto it = std::sregex_iterator( coach_log.begin(), coach_log.end(), ok ); it != std::sregex_iterator(); ++it )
    {
        tiles.emplace( std::stoi( ( *it )[1] ), std::stoi( ( *it )[2] ) );
    }
    return tiles;
}

// The cycles at which opponents were determined.
std::vector< int >
determinationCycles( const std::string & coach_out )
{
    std::vector< int > cycles;
    const std::regex determined( "\\[([0-9]+), *[0-9]+\\] \\S+ Coach: determined opponent" );
    for ( auto it = std::sregex_iterator( coach_out.begin(), coach_out.end(), determined );
          it != std::sregex_iterator(); ++it )
    {
        cycles.push_back( std::stoi( ( *it )[1] ) );
    }
    return cycles;
}

// How long the coach took for each opponent type it determined: from the
// opponent's last change before it to the determination (inferred), and from
// there to the first freeform message that told it (told).
struct Latencies {
    std::vector< int > inferred;
    std::vector< int > told;
    int never_told = 0;
};

Latencies
latenciesOf( const std::string & coach_out, const std::string & truth_text )
{
    std::vector< std::pair< int, std::string > > said;
    const std::regex freeform( "coach: \\[([0-9]+), *[0-9]+\\] send freeform (.*)" );
    for ( auto it = std::sregex_iterator( coach_out.begin(), coach_out.end(), freeform ); it != std::sregex_iterator();
          ++it )
    {
        said.emplace_back( std::stoi( ( *it )[1] ), ( *it )[2] );
    }

    const std::vector< TruthChange > changes = truthChanges( truth_text, 'r' );
    const std::regex determined( "\\[([0-9]+), *[0-9]+\\] \\S+ Coach: determined opponent ([0-9]+) type = ([0-9]+)" );
    Latencies latencies;
    for ( auto it = std::sregex_iterator( coach_out.begin(), coach_out.end(), determined );
          it != std::sregex_iterator(); ++it )
    {
        const int at = std::stoi( ( *it )[1] );
        const int who = std::stoi( ( *it )[2] );
        int changed = 0;
        for ( const TruthChange & change : changes )
        {
            if ( change.unum == who && change.cycle <= at ) changed = change.cycle;
        }
        latencies.inferred.push_back( at - changed );

        const std::string pair = "(" + ( *it )[2].str() + " " + ( *it )[3].str() + ")";
        const auto told = std::find_if( said.begin(), said.end(), [&]( const std::pair< int, std::string > & s ) {
            return s.first >= at && s.second.find( pair ) != std::string::npos;
        } );
        if ( told == said.end() )
        {
            ++latencies.never_told;
        }
        else
        {
            latencies.told.push_back( told->first - at );
        }
    }
    return latencies;
}

// "median M, max X" of cycles, or "none".
std::string
medianAndMax( std::vector< int > cycles )
{
    if ( cycles.empty() )
    {
        return "none";
    }
    std::sort( cycles.begin(), cycles.end() );
    return "median " + std::to_string( cycles[cycles.size() / 2] ) + ", max " + std::to_string( cycles.back() );
}

// The cycles the coach's clock moved to, in order, from its debug log.
std::vector< long >
clockCycles( const std::string & debug_log )
{
    std::vector< long > cycles;
    const std::regex moved( "CYCLE (-?[0-9]+)-" );
    for ( auto it = std::sregex_iterator( debug_log.begin(), debug_log.end(), moved ); it != std::sregex_iterator();
          ++it )
    {
        cycles.push_back( std::stol( ( *it )[1] ) );
    }
    return cycles;
}

// The global views of the recording that came after a view or a heard
// message of a later cycle, the relay having held them back.
int
viewsOvertaken( const std::string & recording )
{
    int overtaken = 0;
    long newest = -1;
    const std::regex timed( "^\\((see_global|hear) ([0-9]+) " );
    std::istringstream in( recording );
    std::string line;
    std::smatch message;
    while ( std::getline( in, line ) )
    {
        if ( std::regex_search( line, message, timed ) )
        {
            const long cycle = std::stol( message[2] );
            overtaken += ( message[1] == "see_global" && cycle < newest ? 1 : 0 );
            newest = std::max( newest, cycle );
        }
    }
    return overtaken;
}

// The coach's count of views left unread; 0 when it printed none.
int
viewsLeftUnread( const std::string & coach_out )
{
    std::smatch count;
    const std::regex unread( "coach: ([0-9]+) views out of order left unread" );
    return std::regex_search( coach_out, count, unread ) ? std::stoi( count[1] ) : 0;
}

// The server's lines about refused commands of the coach.
std::string
refusals( const std::string & server_out )
{
    return matchingLines( server_out, std::regex( "practice_server: .* l .* -> \\((error|warning) .*" ) );
}

MatchRun
playThroughLossyRelay( const LossCase & c, std::string * relay_report )
{
    std::unique_ptr< UdpRelay > relay;
    MatchSetup setup;
    setup.seed = std::to_string( c.seed );
    setup.synch = c.synch;
    setup.half_time = c.half_time > 0 ? c.half_time : ( c.synch ? 150 : 60 );
    setup.coach_wait_seconds = WHOLE_MATCH_SECONDS;
    if ( c.synch )
    {
        // a lost (think) or (done) costs the server's wait for the (done)
        setup.server_options = { "--think_wait", c.half_time > 0 ? "20" : "60" };
    }
    else
    {
        // a short step, and a coach that decides 10 ms after a view
        setup.server_options = { "--simulator_step", std::to_string( c.step_msec ), "--half_time_break", "10" };
        setup.coach_options = { "--interval_msec", "10" };
    }
    if ( c.compression > 0 )
    {
        setup.coach_options.insert( setup.coach_options.end(), { "--compression", std::to_string( c.compression ) } );
    }
    // the debug log traces the clock
    setup.coach_options.insert( setup.coach_options.end(), { "--debug", "--debug_system" } );
    setup.coach_port = [&relay, &c]( const int server_port ) {
        relay.reset( new UdpRelay( server_port, c.seed, faultsOf( c, true ), faultsOf( c, false ),
                                   WHOLE_MATCH_SECONDS * 1000 ) );
        return relay->port();
    };
    const MatchRun run = marl::test::playPracticeMatch( setup );
    std::ostringstream report;
    for ( const UdpRelay::Direction d : { UdpRelay::TO_COACH, UdpRelay::TO_SERVER } )
    {
        const marl::test::LinkCounts n = relay->counts( d );
        report << ( d == UdpRelay::TO_COACH ? " to coach: " : " to server: " ) << n.received << " datagrams, "
               << n.dropped + n.dropped_by_pattern << " dropped, " << n.duplicated << " duplicated, " << n.reordered
               << " reordered, " << n.delayed << " delayed;";
    }
    *relay_report = report.str();
    return run;
}

class LossyNetworkTest : public ::testing::TestWithParam< LossCase > {};

TEST_P( LossyNetworkTest, CostsTimeNeverCorrectness )
{
    const LossCase & c = GetParam();
    std::string relay_report;
    const MatchRun run = playThroughLossyRelay( c, &relay_report );
    SCOPED_TRACE( relay_report );

    // connected, played to the end, and ended well
    ASSERT_EQ( run.coach_status, 0 ) << run.coach_err;
    EXPECT_EQ( run.server_status, 0 );
    EXPECT_NE( run.server_out.find( "coach of VELDOR_base (side l, version 13) connected" ), std::string::npos );

    // every own field player has the type the coach asked for
    const std::map< int, int > asked = askedTypes( run.coach_out );
    const std::map< int, int > final_types = finalTypes( run.truth, 'l' );
    EXPECT_EQ( asked.size(), 10u ) << run.coach_out;
    for ( const auto & a : asked )
    {
        const auto it = final_types.find( a.first );
        ASSERT_NE( it, final_types.end() ) << "player " << a.first;
        EXPECT_EQ( it->second, a.second ) << "player " << a.first << "\n" << run.truth;
    }

    // every logo tile acknowledged, no command refused; but in a whole
    // asynchronous match a freeform message said at the last moment of a set
    // play may be held past a step on the way and come in play_on (the coach
    // says it again at its next chance)
    EXPECT_EQ( acknowledgedTiles( run.coach_log ).size(), LOGO_TILES );
    const std::regex summary( "side l: [0-9]+ tiles, [0-9]+ freeform messages, ([0-9]+) refused commands" );
    std::smatch refused;
    ASSERT_TRUE( std::regex_search( run.server_out, refused, summary ) ) << run.server_out;
    const int late_freeforms =
        countMatches( refusals( run.server_out ), std::regex( "-> \\(error cannot_say_freeform_while_playon\\)" ) );
    const int tolerated = ( c.half_time > 0 && !c.synch ? late_freeforms : 0 );
    EXPECT_EQ( std::stoi( refused[1] ), tolerated ) << refusals( run.server_out );

    // the confirmation of the compression was lost: the first compressed
    // message switched the coach, which then read and wrote compressed
    // (unless the request itself was lost on the way)
    const std::string level = std::to_string( c.compression );
    if ( c.compression > 0
         && run.server_out.find( "l (compression " + level + ") -> (ok compression " + level + ")" )
                != std::string::npos )
    {
        EXPECT_NE( run.coach_err.find( "compression level " + level + " taken" ), std::string::npos ) << run.coach_err;
    }

    // never a wrong opponent type
    const Inference inference = checkInferences( run.coach_out, run.truth );
    EXPECT_EQ( inference.wrong, 0 ) << inference.report;
    EXPECT_GE( inference.right, c.min_right ) << run.coach_err;

    // the clock never went back; every view that came after a later one
    // was left unread, so that no step was analysed across it
    const std::vector< long > clock = clockCycles( run.coach_debug );
    ASSERT_FALSE( clock.empty() ) << "no debug log";
    EXPECT_TRUE( std::is_sorted( clock.begin(), clock.end() ) );
    const int overtaken = viewsOvertaken( run.coach_log );
    EXPECT_EQ( viewsLeftUnread( run.coach_out ), overtaken );

    const std::vector< int > cycles = determinationCycles( run.coach_out );
    const Latencies latencies = latenciesOf( run.coach_out, run.truth );
    std::cout << "[ lossy    ] " << c.name << ": " << truthChanges( run.truth, 'r' ).size()
              << " opponent type changes, " << inference.right << " types determined right, " << inference.wrong
              << " wrong";
    if ( !cycles.empty() )
    {
        std::cout << ", first at cycle " << cycles.front() << ", last at cycle " << cycles.back();
    }
    std::cout << "; inferred after " << medianAndMax( latencies.inferred ) << "; told after "
              << medianAndMax( latencies.told ) << ", " << latencies.never_told << " never told";
    int at_risk = 0;
    double summed_risk = 0.0;
    for ( const Determination & d : determinations( run.coach_out ) )
    {
        if ( d.risk >= 0.0 )
        {
            ++at_risk;
            summed_risk += d.risk;
        }
    }
    std::cout << "; " << at_risk << " named while lost types were open, summed risk " << summed_risk;
    std::cout << "; " << overtaken << " views overtaken; " << refused[1] << " commands refused;" << relay_report
              << std::endl;
}

INSTANTIATE_TEST_SUITE_P(
    Relay, LossyNetworkTest,
    ::testing::Values(
        LossCase{ "synch_2_percent", true, 0.02, 0.02, 0.02, 0.0, "", 11 },
        LossCase{ "synch_10_percent", true, 0.10, 0.05, 0.05, 0.0, "", 12, 0, 0, 25, 8 },
        LossCase{ "asynch_2_percent", false, 0.02, 0.02, 0.02, 0.01, "", 13 },
        LossCase{ "asynch_10_percent", false, 0.10, 0.05, 0.05, 0.02, "", 14, 0, 0, 25, 8 },
        // the server compresses from its confirmation on, which is lost
        LossCase{ "compressed_synch_2_percent", true, 0.02, 0.02, 0.02, 0.0, "(ok compression 3)", 16, 3 },
        LossCase{ "compressed_asynch_10_percent", false, 0.10, 0.05, 0.05, 0.02, "(ok compression 3)", 17, 3, 0, 25,
                  8 },
        // the opponents to whom type 7 is open are named at a measured risk
        LossCase{ "one_player_type_lost", true, 0.0, 0.0, 0.0, 0.0, "(player_type (id 7)", 15, 0, 0, 25, 8 },
        // the coach takes the current server's: its players get types 7 and up too
        LossCase{ "player_param_lost", true, 0.0, 0.0, 0.0, 0.0, "(player_param ", 22 },
        // whole matches of 6000 cycles, the server's own disturbances on
        LossCase{ "whole_synch_2_percent_compressed", true, 0.02, 0.02, 0.02, 0.0, "(ok compression 3)", 18, 3, 3000 },
        LossCase{ "whole_asynch_10_percent", false, 0.10, 0.05, 0.05, 0.02, "", 19, 0, 3000, 10 } ),
    []( const ::testing::TestParamInfo< LossCase > & info ) { return std::string( info.param.name ); } );

// The rest of the whole matches, for the figures: run with
// --gtest_also_run_disabled_tests.
INSTANTIATE_TEST_SUITE_P( DISABLED_WholeMatches, LossyNetworkTest,
                          ::testing::Values( LossCase{ "whole_synch_10_percent_compressed", true, 0.10, 0.05, 0.05, 0.0,
                                                       "(ok compression 3)", 18, 3, 3000 },
                                             LossCase{ "whole_asynch_2_percent_compressed", false, 0.02, 0.02, 0.02,
                                                       0.01, "(ok compression 3)", 20, 3, 3000, 10 } ),
                          []( const ::testing::TestParamInfo< LossCase > & info ) {
                              return std::string( info.param.name );
                          } );

// The next message the client takes within two seconds; empty when none.
std::string
nextMessage( marl::BasicClient & client )
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 2 );
    while ( std::chrono::steady_clock::now() < deadline )
    {
        if ( client.recvMessage() > 0 )
        {
            return client.message();
        }
        std::this_thread::sleep_for( std::chrono::milliseconds( 1 ) );
    }
    return std::string();
}

// The server confirms a compression request and switches its form; the
// relay loses the confirmation, going on and going off. The client reads the
// next message all the same, in the server's new form, and from then on
// writes in that form, which is the only one the server reads.
TEST( LossyCompressionTest, ALostConfirmationCostsThatDatagramAlone )
{
    ScriptedServer server;
    LinkFaults to_coach;
    to_coach.drop_patterns = { "(ok compression 3)", "(ok compression 0)" };
    UdpRelay relay( server.M_peer.listenPort(), 21, to_coach, LinkFaults(), 20000 );

    marl::BasicClient client;
    ASSERT_TRUE( client.connectTo( "127.0.0.1", relay.port(), 10 ) );
    ASSERT_GT( client.sendMessage( "(init VELDOR_base (version 13))" ), 0 );
    ASSERT_EQ( server.receiveInit(), "(init VELDOR_base (version 13))" );
    ASSERT_TRUE( server.send( "(init l ok)" ) );
    ASSERT_EQ( nextMessage( client ), "(init l ok)" );
    client.acceptOnlyLastSender();

    int cycle = 1;
    for ( const int level : { 3, 0 } )
    {
        SCOPED_TRACE( "asking for level " + std::to_string( level ) );
        const std::string request = "(compression " + std::to_string( level ) + ")";
        client.requestCompressionLevel( level );
        ASSERT_GT( client.sendMessage( request.c_str() ), 0 );
        ASSERT_TRUE( server.waitFor( request ) );
        ASSERT_TRUE( server.send( "(ok compression " + std::to_string( level ) + ")" ) );
        if ( level > 0 )
        {
            server.startCompression( level );
        }
        else
        {
            server.stopCompression();
        }

        const std::string view = "(see_global " + std::to_string( cycle++ ) + " ((b) 0 0 0 0))";
        ASSERT_TRUE( server.send( view ) );
        EXPECT_EQ( nextMessage( client ), view );
        EXPECT_EQ( client.compressionLevel(), level );
        ASSERT_GT( client.sendMessage( "(done)" ), 0 );
        EXPECT_TRUE( server.waitFor( "(done)" ) );
    }
    EXPECT_EQ( relay.counts( UdpRelay::TO_COACH ).dropped_by_pattern, 2 );
}

}  // namespace
