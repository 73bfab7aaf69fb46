#ifndef MARL_TESTS_SUPPORT_PARAM_MESSAGE_H
#define MARL_TESTS_SUPPORT_PARAM_MESSAGE_H

#include "marl/param/rcss_param_parser.h"

#include <map>
#include <string>

namespace marl {
namespace test {

// The named pairs of a parameter message such as toStr() writes, by name.
inline std::map< std::string, std::string >
namedValues( const std::string & message )
{
    RCSSParamParser parser( message.c_str() );
    return std::map< std::string, std::string >( parser.strPairs().begin(), parser.strPairs().end() );
}

}  // namespace test
}  // namespace marl

#endif
