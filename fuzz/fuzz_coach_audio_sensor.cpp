// Heard messages, one per line, into an audio sensor of team "VELDOR_base"
// with every say-message parser registered: each line as a player message
// and as a trainer message, one cycle per two lines; then the store's debug
// text.

#include "all_say_parsers.h"
#include "fuzz_input.h"

#include "marl/coach/sensors/coach_audio_sensor.h"
#include "marl/hearing/audio_memory.h"
#include "marl/param/server_param.h"
#include "marl/common/game_time.h"

#include <memory>
#include <sstream>

extern "C" int
LLVMFuzzerTestOneInput( const std::uint8_t * data, std::size_t size )
{
    marl::CoachAudioSensor sensor;
    const marl::ServerParam param;
    sensor.setTeamName( "VELDOR_base" );
    const std::shared_ptr< marl::AudioMemory > memory = std::make_shared< marl::AudioMemory >();
    marl::addStandardSayMessageParsers( sensor, memory, param );
    marl_fuzz::add_left_out_say_parsers(
        [&sensor]( std::shared_ptr< marl::SayMessageParser > parser ) { sensor.addParser( parser ); }, memory, param );

    int count = 0;
    for ( const std::string & line : marl_fuzz::lines_of( data, size ) )
    {
        const marl::GameTime now( count / 2, 0 );
        sensor.parsePlayerMessage( line.c_str(), now );
        sensor.parseTrainerMessage( line.c_str(), now );
        ++count;
    }

    std::ostringstream os;
    memory->printDebug( os );
    return 0;
}
