#include "marl/param/cmd_line_parser.h"

#include "marl/param/param_map.h"

#include <algorithm>
#include <iostream>
#include <iterator>

namespace marl {

namespace {

// True for "-x...", "--x..." and "--": every token that names or tries to name
// an option. "-" alone is an ordinary argument.
bool
looksLikeOption( const std::string & token )
{
    return token.size() >= 2 && token[0] == '-';
}

// Position of the '=' that splits an option argument in two, or npos when the
// argument stays whole.
std::string::size_type
splitPosition( const std::string & arg )
{
    if ( arg.empty() || arg[0] != '-' )
    {
        return std::string::npos;
    }

    const std::string::size_type pos = arg.find( '=' );
    if ( pos == std::string::npos || pos == 0 || pos == arg.size() - 1 )
    {
        return std::string::npos;
    }

    // a quoted part before the '=' keeps the argument whole
    if ( arg.find_first_of( "'\"" ) < pos )
    {
        return std::string::npos;
    }

    return pos;
}

}  // namespace

CmdLineParser::CmdLineParser( const int argc, const char * const * argv )
{
    for ( int i = 1; i < argc; ++i )
    {
        if ( !argv[i] )
        {
            continue;
        }

        const std::string arg = argv[i];
        if ( arg == "=" )
        {
            continue;
        }

        const std::string::size_type pos = splitPosition( arg );
        if ( pos == std::string::npos )
        {
            M_args.push_back( arg );
        }
        else
        {
            M_args.push_back( arg.substr( 0, pos ) );
            M_args.push_back( arg.substr( pos + 1 ) );
        }
    }
}

CmdLineParser::CmdLineParser( const std::list< std::string > & args )
    : M_args( args )
{}

bool
CmdLineParser::parse( ParamMap & param_map )
{
    auto it = M_args.begin();
    while ( it != M_args.end() )
    {
        if ( !looksLikeOption( *it ) )
        {
            ++it;
            continue;
        }

        const bool long_form = ( it->compare( 0, 2, "--" ) == 0 );
        const std::string name = it->substr( long_form ? 2 : 1 );
        if ( name.empty() )
        {
            std::cerr << "***ERROR*** CmdLineParser. Empty parameter name" << std::endl;
            ++it;
            continue;
        }

        const ParamPtr param = ( long_form ? param_map.findLongName( name ) : param_map.findShortName( name ) );
        if ( !param )
        {
            // left for another registry
            ++it;
            continue;
        }

        if ( param->isSwitch() )
        {
            if ( param->analyze( "" ) )
            {
                M_parsed_option_names.push_back( param->longName() );
                it = M_args.erase( it );
            }
            else
            {
                ++it;
            }
            continue;
        }

        const auto value_it = std::next( it );
        if ( value_it == M_args.end() )
        {
            std::cerr << "***ERROR*** CmdLineParser. No value for [--" << name << "]" << std::endl;
            M_value_problems.push_back( "option " + *it + " has no value" );
            M_problem_tokens.push_back( *it );
            ++it;
            continue;
        }

        if ( !param->analyze( *value_it ) )
        {
            std::cerr << "***ERROR*** CmdLineParser. Invalid value. name=[" << name << "] value=[" << *value_it << "]"
                      << std::endl;
            M_value_problems.push_back( "option " + *it + " cannot take the value \"" + *value_it + "\"" );
            M_problem_tokens.push_back( *it );
            M_problem_tokens.push_back( *value_it );
            // the value token is examined next as a token of its own
            ++it;
            continue;
        }

        M_parsed_option_names.push_back( param->longName() );
        it = M_args.erase( it, std::next( value_it ) );
    }

    M_positional_args.clear();
    for ( const std::string & token : M_args )
    {
        if ( !looksLikeOption( token ) )
        {
            M_positional_args.push_back( token );
        }
    }

    return M_args.empty();
}

int
CmdLineParser::count( const std::string & long_name ) const
{
    return static_cast< int >( std::count( M_parsed_option_names.begin(), M_parsed_option_names.end(), long_name ) );
}

std::vector< std::string >
CmdLineParser::problems() const
{
    std::vector< std::string > lines = M_value_problems;
    std::vector< std::string > accounted = M_problem_tokens;
    bool after_unknown_option = false;
    for ( const std::string & token : M_args )
    {
        const auto known = std::find( accounted.begin(), accounted.end(), token );
        if ( known != accounted.end() )
        {
            accounted.erase( known );
            after_unknown_option = false;
            continue;
        }
        if ( looksLikeOption( token ) )
        {
            lines.push_back( "unknown option " + token );
            after_unknown_option = true;
        }
        else if ( after_unknown_option )
        {
            lines.back() += ' ' + token;  // most likely its value
            after_unknown_option = false;
        }
        else
        {
            lines.push_back( "unexpected argument \"" + token + "\"" );
        }
    }
    return lines;
}

std::ostream &
CmdLineParser::print( std::ostream & os ) const
{
    for ( const std::string & token : M_args )
    {
        os << token << ' ';
    }
    return os << std::flush;
}

}  // namespace marl
