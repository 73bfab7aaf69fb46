// One player_param message in the named (version 13) and the fixed-order
// (version 7) form, each into a fresh parameter set.

#include "fuzz_input.h"

#include "marl/param/player_param.h"

extern "C" int
LLVMFuzzerTestOneInput( const std::uint8_t * data, std::size_t size )
{
    const std::string msg = marl_fuzz::text_of( data, size );

    for ( const double version : { 13.0, 7.0 } )
    {
        marl::PlayerParam param;
        param.parse( msg.c_str(), version );
        param.toStr();
    }
    return 0;
}
