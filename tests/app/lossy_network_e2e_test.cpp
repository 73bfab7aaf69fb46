// The coach program against the practice server through a relay that loses,
// duplicates, reorders and delays datagrams in both directions, or drops one
// chosen message. A lossy network may cost the coach time, never
// correctness: it connects, its players get the types it asked for, every
// logo tile ends acknowledged, the server refuses none of its commands and
// no opponent type is determined wrongly. Each case prints what the coach
// determined and when.

#include "support/practice_match.h"
#include "support/udp_relay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// the tests' shared helpers: support/
using namespace marl::test;

// the tiles of the sample coach's built-in logo
constexpr std::size_t LOGO_TILES = 175;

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
};

std::ostream &
operator<<( std::ostream & os,
            const LossCase & c )
{
    return os << c.name;
}

LinkFaults
faultsOf( const LossCase & c,
          const bool to_coach )
{
    LinkFaults faults;
    faults.drop = c.loss;
    faults.duplicate = c.duplicate;
    faults.reorder = c.reorder;
    faults.delay = c.delay;
    // past a cycle of 25 ms
    faults.delay_msec = 40;
    faults.hold_msec = c.synch ? 5 : 30;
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
    for ( auto it = std::sregex_iterator( coach_out.begin(), coach_out.end(), change );
          it != std::sregex_iterator(); ++it )
    {
        asked[std::stoi( ( *it )[1] )] = std::stoi( ( *it )[2] );
    }
    return asked;
}

// The type each player of side has at the end, from the server's truth file.
std::map< int, int >
finalTypes( const std::string & truth_text,
            const char wanted_side )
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
    for ( auto it = std::sregex_iterator( coach_log.begin(), coach_log.end(), ok );
          it != std::sregex_iterator(); ++it )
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

// The server's lines about refused commands of the coach.
std::string
refusals( const std::string & server_out )
{
    return matchingLines( server_out, std::regex( "practice_server: .* l .* -> \\((error|warning) .*" ) );
}

MatchRun
playThroughLossyRelay( const LossCase & c,
                       std::string * relay_report )
{
    std::unique_ptr< UdpRelay > relay;
    MatchSetup setup;
    setup.seed = std::to_string( c.seed );
    setup.synch = c.synch;
    setup.half_time = c.synch ? 150 : 60;
    if ( c.synch )
    {
        // a lost (think) or (done) costs the server's wait for the (done)
        setup.server_options = { "--think_wait", "60" };
    }
    else
    {
        // a step every 25 ms, and a coach that decides 10 ms after a view
        setup.server_options = { "--simulator_step", "25", "--half_time_break", "10" };
        setup.coach_options = { "--interval_msec", "10" };
    }
    setup.coach_port = [&relay, &c]( const int server_port ) {
        relay.reset( new UdpRelay( server_port, c.seed, faultsOf( c, true ), faultsOf( c, false ) ) );
        return relay->port();
    };
    const MatchRun run = marl::test::playPracticeMatch( setup );
    std::ostringstream report;
    for ( const UdpRelay::Direction d : { UdpRelay::TO_COACH, UdpRelay::TO_SERVER } )
    {
        const marl::test::LinkCounts n = relay->counts( d );
        report << ( d == UdpRelay::TO_COACH ? " to coach: " : " to server: " ) << n.received << " datagrams, "
               << n.dropped + n.dropped_by_pattern << " dropped, " << n.duplicated << " duplicated, "
               << n.reordered << " reordered, " << n.delayed << " delayed;";
    }
    *relay_report = report.str();
    return run;
}

class LossyNetworkTest : public ::testing::TestWithParam< LossCase > {
};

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

    // every logo tile acknowledged, no command refused
    EXPECT_EQ( acknowledgedTiles( run.coach_log ).size(), LOGO_TILES );
    const std::regex summary( "side l: [0-9]+ tiles, [0-9]+ freeform messages, ([0-9]+) refused commands" );
    std::smatch refused;
    ASSERT_TRUE( std::regex_search( run.server_out, refused, summary ) ) << run.server_out;
    EXPECT_EQ( refused[1], "0" ) << refusals( run.server_out );

    // never a wrong opponent type
    const Inference inference = checkInferences( run.coach_out, run.truth );
    EXPECT_EQ( inference.wrong, 0 ) << inference.report;

    const std::vector< int > cycles = determinationCycles( run.coach_out );
    std::cout << "[ lossy    ] " << c.name << ": " << inference.right << " opponent types determined right, "
              << inference.wrong << " wrong";
    if ( ! cycles.empty() )
    {
        std::cout << ", first at cycle " << cycles.front() << ", last at cycle " << cycles.back();
    }
    std::cout << ";" << relay_report << std::endl;
}

INSTANTIATE_TEST_SUITE_P(
    Relay, LossyNetworkTest,
    ::testing::Values( LossCase{ "synch_2_percent", true, 0.02, 0.02, 0.02, 0.0, "", 11 },
                       LossCase{ "synch_10_percent", true, 0.10, 0.05, 0.05, 0.0, "", 12 },
                       LossCase{ "asynch_2_percent", false, 0.02, 0.02, 0.02, 0.01, "", 13 },
                       LossCase{ "asynch_10_percent", false, 0.10, 0.05, 0.05, 0.02, "", 14 },
                       LossCase{ "one_player_type_lost", true, 0.0, 0.0, 0.0, 0.0, "(player_type (id 7)", 15 } ),
    []( const ::testing::TestParamInfo< LossCase > & info ) { return std::string( info.param.name ); } );

}  // namespace
