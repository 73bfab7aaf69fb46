/*
 * Turns a named parameter message into text pairs and applies them to an option registry, and
 * writes a registry back in the same form. The constructor does the splitting and unquoting, so
 * parse() only looks up names and hands over values. Syntax errors therefore surface at
 * construction, unknown names and refused values in parse().
 */
#include "marl/param/rcss_param_parser.h"

#include "marl/param/param_map.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <sstream>

namespace marl {

namespace {

const char * const ERROR_HEAD = "***ERROR*** RCSSParamParser. ";

}  // namespace

RCSSParamParser::RCSSParamParser( const char * msg )
{
    if ( !init( msg ? msg : "" ) )
    {
        // a damaged message stores nothing, not even the pairs before the damage
        M_str_pairs.clear();
    }
}

bool
RCSSParamParser::init( const char * msg )
{
    char type_name[32];
    int n_read = 0;
    // The width 31 leaves room for the terminating null in type_name. %n records where scanning
    // stopped and is not counted in the result, hence the comparison with 1.
    if ( std::sscanf( msg, " ( %31s %n", type_name, &n_read ) != 1 )
    {
        std::cerr << ERROR_HEAD << "Failed to parse parameter type name. " << msg << std::endl;
        return false;
    }
    M_param_name = type_name;

    const std::string text( msg );
    std::string::size_type pos = static_cast< std::string::size_type >( n_read );

    while ( true )
    {
        // Searching for the next parenthesis skips the ")" that ended the previous pair, and the
        // message's own closing one.
        const std::string::size_type open = text.find( '(', pos );
        if ( open == std::string::npos )
        {
            return true;
        }

        const std::string::size_type space = text.find( ' ', open );
        if ( space == std::string::npos )
        {
            std::cerr << ERROR_HEAD << "Failed to parse parameter name. " << msg << std::endl;
            return false;
        }
        // For "(goal_width 14.02)" open is 0 and space is 11, so ten characters are taken from
        // index 1.
        const std::string name = text.substr( open + 1, space - open - 1 );

        const std::string::size_type end = text.find_first_of( ")\"", space );
        if ( end == std::string::npos )
        {
            std::cerr << ERROR_HEAD << "Failed to parse parameter value for [" << name << "] in " << msg << std::endl;
            return false;
        }

        std::string raw_value;
        if ( text[end] == '"' )
        {
            const std::string::size_type close = text.find( '"', end + 1 );
            if ( close == std::string::npos )
            {
                std::cerr << ERROR_HEAD << "Failed to parse string parameter value for [" << name << "] in " << msg
                          << std::endl;
                return false;
            }
            // Both quotes are kept here because cleanString() recognises a quoted value by them.
            raw_value = text.substr( end, close - end + 1 );
            pos = close + 1;
        }
        else
        {
            raw_value = text.substr( space + 1, end - space - 1 );
            pos = end;
        }

        M_str_pairs.emplace_back( name, cleanString( raw_value ) );
    }
}

std::string
RCSSParamParser::cleanString( const std::string & value )
{
    if ( value.empty() )
    {
        return value;
    }

    const char first = value.front();
    const char last = value.back();
    // A lone quote is its own first and last character; without this case the size() - 2 below
    // would wrap around.
    if ( ( first == '\'' || first == '"' ) && value.size() == 1 )
    {
        return std::string();
    }

    char quote = '\0';
    if ( first == '\'' && last == '\'' )
    {
        quote = '\'';
    }
    else if ( first == '"' && last == '"' )
    {
        quote = '"';
    }
    else
    {
        return value;
    }

    const std::string inner = value.substr( 1, value.size() - 2 );
    std::string result;
    result.reserve( inner.size() );
    for ( std::string::size_type i = 0; i < inner.size(); ++i )
    {
        // Only a backslash before the enclosing kind of quote is dropped: 'a\'b' gives a'b, while
        // a backslash before another character stays.
        if ( inner[i] == '\\' && i + 1 < inner.size() && inner[i + 1] == quote )
        {
            continue;  // the escaped quote itself is copied next
        }
        result += inner[i];
    }
    return result;
}

bool
RCSSParamParser::parse( ParamMap & param_map )
{
    // A message that failed to split ends here too, since the constructor cleared its pairs.
    if ( M_str_pairs.empty() )
    {
        return false;
    }

    for ( const StrPair & pair : M_str_pairs )
    {
        const ParamPtr param = param_map.findLongName( pair.first );
        if ( !param || !param->analyze( pair.second ) )
        {
            std::cerr << ERROR_HEAD << "unknown parameter name or invalid value. name=[" << pair.first << "] value=["
                      << pair.second << "]" << std::endl;
        }
    }
    return true;
}

std::string
RCSSParamParser::toStr( const std::string & param_name, const ParamMap & param_map )
{
    std::vector< ParamPtr > params = param_map.parameters();
    // Sorts a local vector, so the registry keeps its own order.
    std::sort( params.begin(), params.end(),
               []( const ParamPtr & a, const ParamPtr & b ) { return a->longName() < b->longName(); } );

    std::ostringstream os;
    os << '(' << param_name << ' ';
    for ( const ParamPtr & p : params )
    {
        os << '(' << p->longName() << ' ';
        p->printValue( os ) << ')';
    }
    os << ')';
    return os.str();
}

}  // namespace marl
