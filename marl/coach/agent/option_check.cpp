/*
 * Works in two phases: readInto runs once per registry and gathers refused values and known names,
 * then problems reads the file a second time just for its option names and reports those outside
 * the gathered set. If problems ran before a registry had read the file, that registry's options
 * would be reported as unknown.
 */
#include "marl/coach/agent/option_check.h"

#include "marl/param/cmd_line_parser.h"
#include "marl/param/conf_file_parser.h"
#include "marl/param/param_map.h"

namespace marl {

namespace {

// The reader of a coach configuration file: "name value" lines, ':' or '='
// allowed between them, no group prefix.
ConfFileParser
coachConfigParser( const std::string & path )
{
    return ConfFileParser( path, ":=", "" );
}

}  // namespace

bool
OptionCheck::readInto( ParamMap & options )
{
    if ( M_file.empty() )
    {
        return true;
    }
    ConfFileParser parser = coachConfigParser( M_file );
    if ( !parser.parse( options ) )
    {
        return false;
    }
    M_refused.insert( M_refused.end(), parser.problems().begin(), parser.problems().end() );
    // The names come from the registry, not from the file, so an option the file does not mention
    // still counts as known and can be offered as the nearest name.
    for ( const ParamPtr & param : options.parameters() )
    {
        M_known_names.insert( param->longName() );
    }
    return true;
}

std::vector< std::string >
OptionCheck::problems( const CmdLineParser & cmd_parser ) const
{
    std::vector< std::string > problems = cmd_parser.problems();
    problems.insert( problems.end(), M_refused.begin(), M_refused.end() );
    if ( M_file.empty() )
    {
        return problems;
    }
    const std::vector< std::string > known( M_known_names.begin(), M_known_names.end() );
    for ( const std::pair< std::string, int > & name : coachConfigParser( M_file ).optionNames() )
    {
        if ( M_known_names.count( name.first ) == 0 )
        {
            const std::string hint = nearestName( name.first, known );
            problems.push_back( M_file + ':' + std::to_string( name.second ) + ": unknown option " + name.first
                                + ( hint.empty() ? "" : ": did you mean " + hint + "?" ) );
        }
    }
    return problems;
}

}  // namespace marl
