// One named parameter message split into pairs and stored in a registry that
// holds one option of every kind; then the registry written back in the
// parser's own form and read again.

#include "fuzz_input.h"

#include "marl/param/param_map.h"
#include "marl/param/rcss_param_parser.h"

#include <sstream>

namespace {

struct Options {
    int i = 0;
    double d = 0.0;
    bool b = false;
    std::string s;
    bool sw = false;
    bool negate = true;
    bool negate_sw = true;

    void registerIn( marl::ParamMap & map )
    {
        map.add()( "int_value", "i", &i )( "double_value", "d", &d )( "bool_value", "b", &b )(
            "string_value", "s", &s )( "switch_value", "", marl::BoolSwitch( &sw ) )(
            "negate_value", "", marl::NegateBool( &negate ) )( "negate_switch", "", marl::NegateSwitch( &negate_sw ) );
    }
};

}  // namespace

extern "C" int
LLVMFuzzerTestOneInput( const std::uint8_t * data, std::size_t size )
{
    const std::string msg = marl_fuzz::text_of( data, size );

    Options options;
    marl::ParamMap map( "fuzz" );
    options.registerIn( map );

    marl::RCSSParamParser parser( msg.c_str() );
    for ( const marl::RCSSParamParser::StrPair & pair : parser.strPairs() )
    {
        marl::RCSSParamParser::cleanString( pair.second );
    }
    parser.parse( map );

    // What the registry writes must read back.
    const std::string again = marl::RCSSParamParser::toStr( "fuzz_param", map );
    marl::RCSSParamParser reparser( again.c_str() );
    reparser.parse( map );

    std::ostringstream os;
    map.printValues( os );
    return 0;
}
