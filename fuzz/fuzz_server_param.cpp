// One server_param message in the named (version 13) and the fixed-order
// (version 7) form, each into a fresh parameter set; then the derived values
// and the dash direction rate over the parsed set.

#include "fuzz_input.h"

#include "marl/param/server_param.h"

extern "C" int
LLVMFuzzerTestOneInput( const std::uint8_t * data, std::size_t size )
{
    const std::string msg = marl_fuzz::text_of( data, size );

    for ( const double version : { 13.0, 7.0 } )
    {
        marl::ServerParam param;
        param.parse( msg.c_str(), version );
        for ( double dir = -200.0; dir <= 200.0; dir += 45.0 )
        {
            param.dashDirRate( dir );
        }
        param.toStr();
    }
    return 0;
}
