// Two sample coaches replaying two recordings in one process, on two threads at once: each owns
// its parameters, its debug log and its streams, so each prints exactly what it prints alone.
// CI runs this test under ThreadSanitizer too, where a state shared between the agents shows as
// a data race.

#include "app/sample_coach.h"

#include "support/fixture_file.h"
#include "support/output_capture.h"
#include "support/temp_file.h"

#include "marl/client/basic_client.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// What one replay printed: the agent's report and error streams, and its exit status.
struct Printed {
    std::string out;
    std::string err;
    int status = -1;
};

// One recording of the real server, unpacked into a folder of its own.
class Recording {
public:
    explicit Recording( const std::string & match )
    {
        M_unpacked = marl::test::gunzip( std::string( MARL_TEST_FIXTURES ) + "/real-matches/" + match
                                             + "/VELDOR_base-coach.ocl.gz",
                                         M_dir.file( "VELDOR_base-coach.ocl" ) );
    }

    bool unpacked() const { return M_unpacked; }

    // Replays the recording as sample_coach --offline_client_mode does, with the agent's lines
    // written to streams of its own.
    Printed replay() const
    {
        std::ostringstream out;
        std::ostringstream err;
        marl::BasicClient client;
        SampleCoach agent( out, err );
        const std::vector< std::string > words = {
            "sample_coach", "--offline_client_mode", "--log_dir", M_dir.path(), "--team_name", "VELDOR_base",
        };
        std::vector< const char * > argv;
        for ( const std::string & word : words ) argv.push_back( word.c_str() );
        Printed printed;
        if ( agent.init( &client, static_cast< int >( argv.size() ), argv.data() ) )
        {
            client.run( &agent );
            printed.status = agent.exitStatus();
        }
        printed.out = out.str();
        printed.err = err.str();
        return printed;
    }

private:
    marl::test::TempDir M_dir;
    bool M_unpacked = false;
};

TEST( SampleCoachThreadsTest, TwoReplaysAtOnceEachPrintWhatTheyPrintAlone )
{
    const Recording first( "seed7" );
    const Recording second( "seed11" );
    ASSERT_TRUE( first.unpacked() );
    ASSERT_TRUE( second.unpacked() );

    // nothing may reach the process's own streams: every line is the agent's
    marl::test::OutputCapture process_streams( marl::test::OutputCapture::Streams::OUT_AND_ERR );
    const Printed first_alone = first.replay();
    const Printed second_alone = second.replay();
    Printed first_together;
    Printed second_together;
    std::thread first_thread( [&]() { first_together = first.replay(); } );
    std::thread second_thread( [&]() { second_together = second.replay(); } );
    first_thread.join();
    second_thread.join();

    // the replays determine types and warn of lost freeform messages, differently in each match
    EXPECT_EQ( first_alone.status, EXIT_SUCCESS );
    EXPECT_EQ( second_alone.status, EXIT_SUCCESS );
    EXPECT_NE( first_alone.out.find( "determined opponent" ), std::string::npos );
    EXPECT_NE( first_alone.err.find( "***WARNING***" ), std::string::npos );
    EXPECT_NE( first_alone.out, second_alone.out );

    EXPECT_EQ( first_together.out, first_alone.out );
    EXPECT_EQ( first_together.err, first_alone.err );
    EXPECT_EQ( first_together.status, first_alone.status );
    EXPECT_EQ( second_together.out, second_alone.out );
    EXPECT_EQ( second_together.err, second_alone.err );
    EXPECT_EQ( second_together.status, second_alone.status );
    const marl::test::Output process = process_streams.take();
    EXPECT_EQ( process.out, "" );
    EXPECT_EQ( process.err, "" );
}

}  // namespace
