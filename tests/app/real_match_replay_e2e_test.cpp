// Whole matches recorded on the simulator server, replayed through the coach
// program offline: every hidden type change of the opponents is determined,
// none wrongly, soon after play resumes.

#include "support/child_process.h"
#include "support/programs.h"
#include "support/temp_file.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string TEAM = "VELDOR_base";

struct TypeChange {
    int cycle;
    int unum;
    int type;
};

struct Determination {
    int cycle;
    int unum;
    int type;
};

// Unpacks a gzip file; false when it cannot be read whole.
bool
gunzip( const std::string & from,
        const std::string & to )
{
    gzFile in = gzopen( from.c_str(), "rb" );
    if ( ! in ) return false;
    std::ofstream out( to, std::ios::binary );
    char buf[1 << 16];
    int n = 0;
    while ( ( n = gzread( in, buf, sizeof( buf ) ) ) > 0 )
    {
        out.write( buf, n );
    }
    const bool whole = ( n == 0 && gzclose( in ) == Z_OK );
    return whole && static_cast< bool >( out );
}

std::vector< TypeChange >
readTruth( const std::string & path )
{
    std::vector< TypeChange > changes;
    std::ifstream in( path );
    TypeChange c;
    while ( in >> c.cycle >> c.unum >> c.type )
    {
        changes.push_back( c );
    }
    return changes;
}

// The cycles at which the referee called play_on, from the recorded messages.
std::vector< int >
playOnCycles( const std::string & log_path )
{
    static const std::regex play_on( "^\\(hear ([0-9]+) referee play_on\\)" );
    std::vector< int > cycles;
    std::ifstream in( log_path );
    std::string line;
    std::smatch m;
    while ( std::getline( in, line ) )
    {
        if ( line.compare( 0, 6, "(hear " ) == 0
             && std::regex_search( line, m, play_on ) )
        {
            cycles.push_back( std::stoi( m[1] ) );
        }
    }
    return cycles;
}

std::vector< Determination >
determinations( const std::string & output )
{
    static const std::regex line( "^\\[([0-9]+), [0-9]+\\] " + TEAM
                                  + " Coach: determined opponent ([0-9]+) type = ([0-9]+)$" );
    std::vector< Determination > found;
    std::istringstream in( output );
    std::string text;
    std::smatch m;
    while ( std::getline( in, text ) )
    {
        if ( std::regex_match( text, m, line ) )
        {
            found.push_back( { std::stoi( m[1] ), std::stoi( m[2] ), std::stoi( m[3] ) } );
        }
    }
    return found;
}

// The type the opponent held at the cycle by the truth; -1 before any change.
int
trueType( const std::vector< TypeChange > & changes,
          const int unum,
          const int cycle )
{
    int type = -1;
    for ( const TypeChange & c : changes )
    {
        if ( c.unum == unum && c.cycle <= cycle ) type = c.type;
    }
    return type;
}

class RealMatchReplay
    : public ::testing::TestWithParam< const char * > {
};

TEST_P( RealMatchReplay, DeterminesEveryHiddenChangeRightSoonAfterPlayResumes )
{
    const std::string fixture = std::string( MARL_TEST_FIXTURES ) + "/real-matches/" + GetParam();
    marl::test::TempDir dir;
    const std::string log = dir.file( TEAM + "-coach.ocl" );
    ASSERT_TRUE( gunzip( fixture + "/" + TEAM + "-coach.ocl.gz", log ) );

    marl::test::ChildProcess replay( marl::test::coachProgram(),
                                     { "--offline_client_mode", "--log_dir", dir.path(), "--team_name", TEAM },
                                     dir, "replay" );
    const int status = replay.wait( std::chrono::seconds( 60 ) );
    const std::string output = replay.out();
    const std::vector< int > play_on = playOnCycles( log );

    ASSERT_EQ( status, 0 );
    EXPECT_EQ( output.find( "no player type" ), std::string::npos );

    const std::vector< TypeChange > truth = readTruth( fixture + "/truth.txt" );
    const std::vector< Determination > found = determinations( output );
    ASSERT_FALSE( truth.empty() );

    // No determination is ever wrong.
    for ( const Determination & d : found )
    {
        EXPECT_EQ( d.type, trueType( truth, d.unum, d.cycle ) )
            << "opponent " << d.unum << " determined at cycle " << d.cycle;
    }

    // Every change is determined before the player's next change; the delay
    // counts from the first play_on at or after the change.
    std::vector< int > delays;
    for ( std::size_t i = 0; i < truth.size(); ++i )
    {
        const TypeChange & c = truth[i];
        int until = 1 << 30;
        for ( std::size_t k = i + 1; k < truth.size(); ++k )
        {
            if ( truth[k].unum == c.unum ) { until = truth[k].cycle; break; }
        }
        const auto det = std::find_if( found.begin(), found.end(), [&]( const Determination & d ) {
            return d.unum == c.unum && d.cycle >= c.cycle && d.cycle < until;
        } );
        const auto resume = std::lower_bound( play_on.begin(), play_on.end(), c.cycle );
        if ( det == found.end() || resume == play_on.end() )
        {
            ADD_FAILURE() << "change of opponent " << c.unum << " at cycle " << c.cycle << " not determined";
            continue;
        }
        delays.push_back( det->cycle - *resume );
    }
    ASSERT_EQ( delays.size(), truth.size() );
    std::sort( delays.begin(), delays.end() );
    EXPECT_LE( delays[delays.size() / 2], 5 ) << "median delay in cycles of play";
    EXPECT_LE( delays.back(), 60 ) << "longest delay in cycles of play";
}

INSTANTIATE_TEST_SUITE_P( Recordings, RealMatchReplay, ::testing::Values( "seed7", "seed2026" ) );

}  // namespace
