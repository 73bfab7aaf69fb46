// Third parties on the same host forge server messages to the coach and coach
// commands to the practice server's port for that coach, during a whole
// match. Neither of them may take a forged datagram: the coach plays to the
// end with the same decisions and the same recording as without the forgers,
// and each side reports each forging sender once.

#include "support/loopback_peer.h"
#include "support/practice_match.h"
#include "support/udp_relay.h"

#include "marl/compression/gzcompressor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// the tests' shared helpers: support/
using namespace marl::test;

constexpr int HALF_TIME = 100;

// Server messages that would end the coach's game, move its clock, change its
// players' types or take it to the other side, were they taken.
const char * const FORGED_SERVER_MESSAGES[] = {
    "(hear 4242 referee time_up)",
    "(see_global 4242 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 11 22 0 0))",
    "(change_player_type 3 17)",
    "(change_player_type 5)",
    "(init r ok)",
    "(ok compression 0)",
};

// Coach commands that would end the coach's session or change its team.
const char * const FORGED_COMMANDS[] = {
    "(bye)",
    "(eye off)",
    "(change_player_type 2 17)",
    "(compression 0)",
};

// A socket of its own on 127.0.0.1 that sends forged datagrams, plain and
// compressed (each its own zlib stream, as the server sends them).
class Forger {
public:
    void sendBothForms( const int port, const std::string & text )
    {
        const std::string with_nul( text.c_str(), text.size() + 1 );
        M_socket.sendTo( port, with_nul );
        std::string compressed;
        marl::GZCompressor compressor( 3 );
        compressor.compress( with_nul.data(), static_cast< int >( with_nul.size() ), compressed );
        M_socket.sendTo( port, compressed );
    }

private:
    marl::test::LoopbackPeer M_socket;
};

// Once the coach has its init reply (it has asked for the eye), two forgers
// send every forged message to the coach and every forged command to the
// server's port for the coach, round after round until the match is over.
void
forgeWhilePlaying( const UdpRelay & relay )
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point give_up = Clock::now() + std::chrono::seconds( 20 );
    while ( relay.counts( UdpRelay::TO_SERVER ).received < 2 && Clock::now() < give_up )
    {
        std::this_thread::sleep_for( std::chrono::milliseconds( 2 ) );
    }

    Forger forgers[2];
    long last_count = -1;
    Clock::time_point last_change = Clock::now();
    while ( Clock::now() - last_change < std::chrono::milliseconds( 300 ) && Clock::now() < give_up )
    {
        for ( Forger & forger : forgers )
        {
            for ( const char * text : FORGED_SERVER_MESSAGES )
            {
                forger.sendBothForms( relay.coachPort(), text );
            }
            for ( const char * text : FORGED_COMMANDS )
            {
                forger.sendBothForms( relay.serverDedicatedPort(), text );
            }
        }
        const long count = relay.counts( UdpRelay::TO_COACH ).received;
        if ( count != last_count )
        {
            last_count = count;
            last_change = Clock::now();
        }
        std::this_thread::sleep_for( std::chrono::milliseconds( 10 ) );
    }
}

MatchRun
playThroughRelay( const std::string & compression, const bool forged )
{
    std::unique_ptr< UdpRelay > relay;
    MatchSetup setup;
    setup.seed = "5";
    setup.half_time = HALF_TIME;
    setup.coach_options = { "--compression", compression };
    setup.coach_port = [&relay]( const int server_port ) {
        relay.reset( new UdpRelay( server_port, 1, LinkFaults(), LinkFaults() ) );
        return relay->port();
    };
    if ( forged )
    {
        setup.during = [&relay] { forgeWhilePlaying( *relay ); };
    }
    return marl::test::playPracticeMatch( setup );
}

// The coach's commands as the server logged them, with their replies, in
// order (the time stamps depend on timing: the relay's and the server's).
std::string
coachCommands( const std::string & server_out )
{
    return matchingLines( server_out, std::regex( "practice_server: \\[[0-9]+, [0-9]+\\] l (.*)" ), 1 );
}

// The lines of the recording up to the end of the game, sorted: what the
// coach drains after it, and whether the compression reply overtakes the
// first view, depend on timing.
std::vector< std::string >
recordingToTheEnd( const std::string & log )
{
    std::vector< std::string > lines;
    std::istringstream in( log );
    std::string line;
    while ( std::getline( in, line ) )
    {
        lines.push_back( line );
        if ( line.find( "referee time_up)" ) != std::string::npos ) break;
    }
    std::sort( lines.begin(), lines.end() );
    return lines;
}

class ForgedDatagramsTest : public ::testing::TestWithParam< const char * > {};

TEST_P( ForgedDatagramsTest, ForgeriesChangeNothingAndEachForgerIsReportedOnce )
{
    const MatchRun clean = playThroughRelay( GetParam(), false );
    const MatchRun run = playThroughRelay( GetParam(), true );
    ASSERT_EQ( clean.coach_status, 0 ) << clean.coach_err;
    ASSERT_EQ( run.coach_status, 0 ) << run.coach_err;
    EXPECT_EQ( run.server_status, 0 );

    // the coach played to the end and said bye there, not at a forged time_up
    const std::string bye = "coach of VELDOR_base said bye at cycle " + std::to_string( 2 * HALF_TIME );
    EXPECT_NE( run.server_out.find( bye ), std::string::npos ) << run.server_out;
    EXPECT_NE( run.coach_out.find( "VELDOR_base coach: finished." ), std::string::npos );

    // the same recording and the same decisions as without the forgers
    ASSERT_FALSE( clean.coach_log.empty() );
    EXPECT_TRUE( recordingToTheEnd( run.coach_log ) == recordingToTheEnd( clean.coach_log ) )
        << "the recordings differ";
    EXPECT_EQ( coachCommands( run.server_out ), coachCommands( clean.server_out ) );
    EXPECT_EQ( run.coach_log.find( " 4242 " ), std::string::npos );
    EXPECT_EQ( run.coach_log.find( "(see_global 4242" ), std::string::npos );

    // one line for each forger on each side, then one summary
    const std::regex coach_drop( "BasicClient: dropped a datagram of [0-9]+ bytes from 127\\.0\\.0\\.1:[0-9]+, not "
                                 "127\\.0\\.0\\.1:[0-9]+; further ones from it are only counted" );
    EXPECT_EQ( countMatches( run.coach_err, coach_drop ), 2 ) << run.coach_err;
    EXPECT_EQ( countMatches( run.coach_err, std::regex( "BasicClient: dropped [0-9]+ datagrams from 2 senders" ) ), 1 )
        << run.coach_err;
    const std::regex server_drop( "practice_server: coach l: dropped a datagram of [0-9]+ bytes from "
                                  "127\\.0\\.0\\.1:[0-9]+, not 127\\.0\\.0\\.1:[0-9]+" );
    EXPECT_EQ( countMatches( run.server_err, server_drop ), 2 ) << run.server_err;
    EXPECT_EQ( countMatches( run.server_err,
                             std::regex( "practice_server: coach l: dropped [0-9]+ datagrams from 2 senders" ) ),
               1 )
        << run.server_err;
    EXPECT_EQ( clean.coach_err.find( "dropped" ), std::string::npos ) << clean.coach_err;
}

INSTANTIATE_TEST_SUITE_P( Compression, ForgedDatagramsTest, ::testing::Values( "0", "3" ) );

}  // namespace
