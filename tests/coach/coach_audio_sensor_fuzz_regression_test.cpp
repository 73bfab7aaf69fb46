// A flood of teammate messages within one time, as a hostile peer could send
// while the clock stands: the sensor's list and the store stay bounded, and
// the next time starts afresh.

#include "marl/coach/sensors/coach_audio_sensor.h"

#include "marl/hearing/audio_memory.h"
#include "marl/common/game_time.h"
#include "marl/hearing/say_message_parser.h"

#include <gtest/gtest.h>

#include "marl/param/server_param.h"

#include <memory>
#include <string>

namespace marl {
namespace {

TEST( CoachAudioSensorFuzzRegressionTest, FloodWithinOneTimeStaysBounded )
{
    const auto memory = std::make_shared< AudioMemory >();
    const ServerParam param;
    CoachAudioSensor sensor;
    sensor.setTeamName( "VELDOR_base" );
    sensor.addParser( std::make_shared< BallMessageParser >( memory, param ) );

    // five ball records a message: the store's limit is reached before the sensor's
    const std::string msg = "(hear 7 (p \"VELDOR_base\" 4) \"b00000b00000b00000b00000b00000\")";
    testing::internal::CaptureStderr();
    for ( int k = 0; k < 5000; ++k )
    {
        sensor.parsePlayerMessage( msg.c_str(), GameTime( 7, 0 ) );
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ( err, "" );

    EXPECT_EQ( sensor.teammateMessages().size(), CoachAudioSensor::MAX_TEAMMATE_MESSAGES );
    EXPECT_EQ( memory->ball().size(), AudioMemory::MAX_RECORDS_PER_TIME );
    EXPECT_EQ( memory->ballTime(), GameTime( 7, 0 ) );

    // the next time replaces both lists
    sensor.parsePlayerMessage( "(hear 8 (p \"VELDOR_base\" 5) \"b00000\")", GameTime( 8, 0 ) );
    ASSERT_EQ( sensor.teammateMessages().size(), 1u );
    EXPECT_EQ( sensor.teammateMessages()[0].sender, 5 );
    ASSERT_EQ( memory->ball().size(), 1u );
    EXPECT_EQ( memory->ball()[0].sender, 5 );
}

}  // namespace
}  // namespace marl
