// One see_global message, read with both grammars (protocol 6 and 13), twice
// each into one sensor so that the second parse starts from learned names.

#include "fuzz_input.h"

#include "marl/coach/sensors/global_visual_sensor.h"
#include "marl/common/game_time.h"

#include <sstream>

extern "C" int
LLVMFuzzerTestOneInput( const std::uint8_t * data, std::size_t size )
{
    const std::string msg = marl_fuzz::text_of( data, size );

    for ( const double version : { 6.0, 13.0 } )
    {
        marl::GlobalVisualSensor sensor;
        sensor.parse( msg.c_str(), version, marl::GameTime( 1, 0 ) );
        sensor.parse( msg.c_str(), version, marl::GameTime( 2, 0 ) );

        std::ostringstream os;
        sensor.print( os );
    }
    return 0;
}
