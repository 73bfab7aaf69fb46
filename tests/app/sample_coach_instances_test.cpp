#include "app/sample_coach.h"

#include "support/coach_init.h"
#include "support/dlog_capture.h"
#include "support/output_capture.h"

#include "marl/client/basic_client.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The sample coach replaying a recording, its protocol steps opened for the test.
class OfflineSampleCoach : public SampleCoach {
public:
    using marl::CoachAgent::action;

    bool init()
    {
        // the port is never used offline
        return marl::test::initAgainst( *this, M_client, 6000, { "--offline_client_mode" } );
    }

    // One global view at cycle 0 and the decision; what went to standard error.
    // What one decision before kick-off wrote to the debug log's system level.
    std::string decideBeforeKickOff()
    {
        marl::test::DlogCapture system_log( logger(), marl::Logger::SYSTEM );
        marl::test::outputOf( [this]() {
            parse( "(see_global 0 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0))" );
            action();
        } );
        std::string records;
        for ( const std::string & record : system_log.take() ) records += record + '\n';
        return records;
    }

private:
    marl::BasicClient M_client;
};

// The header of the type table that the first substitution writes to the debug log.
const char * const TYPE_TABLE_HEADER = "id speed step inc  power  stam decay moment dprate";

TEST( SampleCoachInstancesTest, EachCoachMakesItsOwnFirstSubstitutionOnce )
{
    OfflineSampleCoach first;
    OfflineSampleCoach second;
    ASSERT_TRUE( first.init() );
    ASSERT_TRUE( second.init() );

    // after more than 10 stopped steps before kick-off, once per coach
    std::vector< int > substituted_at_first;
    std::vector< int > substituted_at_second;
    for ( int step = 1; step <= 13; ++step )
    {
        if ( first.decideBeforeKickOff().find( TYPE_TABLE_HEADER ) != std::string::npos )
        {
            substituted_at_first.push_back( step );
        }
        if ( second.decideBeforeKickOff().find( TYPE_TABLE_HEADER ) != std::string::npos )
        {
            substituted_at_second.push_back( step );
        }
    }
    EXPECT_EQ( substituted_at_first, std::vector< int >( { 11 } ) );
    EXPECT_EQ( substituted_at_second, std::vector< int >( { 11 } ) );
}

}  // namespace
