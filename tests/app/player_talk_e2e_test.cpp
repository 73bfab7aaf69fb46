// The practice server's players talk and the coach program hears them: a
// whole practice match on 127.0.0.1, bounded in time, whose said file is held
// against the coach's debug log of its audio memory.

#include "support/practice_match.h"
#include "support/say_messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace marl::test;

// What the coach of the left side should have stored: one "CYCLE SENDER KIND"
// entry per memory record of each sub-message its own players said, and a
// "CYCLE - unsupported HEADER" entry where a message goes on with a kind the
// standard parser set leaves out (the coach reads no further in it).
std::vector< std::string >
expectedRecords( const std::string & said, std::map< std::string, int > & said_kinds )
{
    std::vector< std::string > records;
    std::istringstream lines( said );
    std::string line;
    const std::regex said_line( "([0-9]+) ([lr]) ([0-9]+) (.*)" );
    while ( std::getline( lines, line ) )
    {
        std::smatch m;
        EXPECT_TRUE( std::regex_match( line, m, said_line ) ) << line;
        if ( m.empty() || m[2] != "l" )
        {
            continue;
        }
        std::vector< std::string > parts;
        EXPECT_TRUE( splitSubMessages( m[4], parts ) ) << line;
        for ( const std::string & part : parts )
        {
            const SubMessageKind & kind = *subMessageKind( part[0] );
            if ( kind.records.empty() )
            {
                records.push_back( m[1].str() + " - unsupported " + part[0] );
                ++said_kinds[std::string( 1, part[0] )];
                break;
            }
            for ( const std::string & record : kind.records )
            {
                records.push_back( m[1].str() + ' ' + m[3].str() + ' ' + record );
                ++said_kinds[record];
            }
        }
    }
    std::sort( records.begin(), records.end() );
    return records;
}

// The same entries from the debug log: the audio memory's setters (world
// level) and the sensor's report of a header it has no parser for.
std::vector< std::string >
storedRecords( const std::string & debug_log )
{
    std::vector< std::string > records;
    const std::regex stored( "(?:^|\n)([0-9]+) [0-9]+ M audio_memory: set heard (?:teammate |opponent )?"
                             "([a-z ]+?)[:.] sender=([0-9]+)" );
    for ( auto it = std::sregex_iterator( debug_log.begin(), debug_log.end(), stored ); it != std::sregex_iterator();
          ++it )
    {
        records.push_back( ( *it )[1].str() + ' ' + ( *it )[3].str() + ' ' + ( *it )[2].str() );
    }
    const std::regex unsupported( "(?:^|\n)([0-9]+) [0-9]+ M CoachAudioSensor: unsupported message \\[(.)" );
    for ( auto it = std::sregex_iterator( debug_log.begin(), debug_log.end(), unsupported );
          it != std::sregex_iterator(); ++it )
    {
        records.push_back( ( *it )[1].str() + " - unsupported " + ( *it )[2].str() );
    }
    std::sort( records.begin(), records.end() );
    return records;
}

// The first entries of a (sorted) that b (sorted) lacks, one a line.
std::string
firstDifferences( const std::vector< std::string > & a, const std::vector< std::string > & b )
{
    std::vector< std::string > missing;
    std::set_difference( a.begin(), a.end(), b.begin(), b.end(), std::back_inserter( missing ) );
    std::string text;
    for ( std::size_t i = 0; i < missing.size() && i < 10; ++i )
    {
        text += "  " + missing[i] + "\n";
    }
    return text;
}

TEST( PlayerTalkE2eTest, TheCoachsAudioMemoryHoldsWhatItsOwnPlayersSaid )
{
    MatchSetup setup;
    setup.seed = "3";
    setup.coach_options = { "--debug", "--debug_world", "--debug_sensor" };
    const MatchRun run = playPracticeMatch( setup );
    ASSERT_EQ( run.coach_status, 0 ) << run.coach_err;
    ASSERT_EQ( run.server_status, 0 ) << run.server_err;
    ASSERT_NE( run.said.find( " r " ), std::string::npos ) << "the other side said nothing";

    std::map< std::string, int > said_kinds;
    const std::vector< std::string > expected = expectedRecords( run.said, said_kinds );
    const std::vector< std::string > stored = storedRecords( run.coach_debug );
    ASSERT_GT( expected.size(), 100u );
    EXPECT_TRUE( expected == stored ) << "said by side l and stored by its coach differ: " << expected.size()
                                      << " expected, " << stored.size() << " stored; said, not stored:\n"
                                      << firstDifferences( expected, stored ) << "stored, not said:\n"
                                      << firstDifferences( stored, expected );
    // every kind the players say reached the coach in this match
    for ( const char * kind : { "ball", "pass", "intercept", "goalie", "offside line", "defense line", "wait request",
                                "pass request", "dribble target", "player", "free message", "s", "r" } )
    {
        EXPECT_GT( said_kinds[kind], 0 ) << kind;
    }
    // a heard message is never misread
    EXPECT_EQ( run.coach_err.find( "MessageParser" ), std::string::npos ) << run.coach_err;
}

}  // namespace
