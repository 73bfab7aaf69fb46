/*
 * Turns the program's arguments into a list of tokens that parse() applies to one option registry
 * after another: tokens an option takes are erased, the rest stay for the next registry. What
 * parse() could not store is kept as finished lines together with the tokens they concern, and the
 * long names of each registry are collected. Once the registries have had their turn, problems()
 * walks the tokens still left, passes over those already accounted for and describes the others,
 * with hints drawn from the collected names. Called earlier, it would report options of a later
 * registry as unknown.
 */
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
    // "--name=" stays one token. ParamMap registers no name that contains '=', so such a token is
    // never matched and ends up among the unknown options.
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

// Optimal string alignment distance: insertions, deletions, substitutions
// and swaps of two neighbours, each one step.
std::size_t
editDistance( const std::string & a, const std::string & b )
{
    // d[i][j] is the distance between the first i letters of a and the first j letters of b; row 0
    // and column 0 are the cost of inserting or deleting them all.
    std::vector< std::vector< std::size_t > > d( a.size() + 1, std::vector< std::size_t >( b.size() + 1 ) );
    for ( std::size_t i = 0; i <= a.size(); ++i ) d[i][0] = i;
    for ( std::size_t j = 0; j <= b.size(); ++j ) d[0][j] = j;
    for ( std::size_t i = 1; i <= a.size(); ++i )
    {
        for ( std::size_t j = 1; j <= b.size(); ++j )
        {
            const std::size_t change = ( a[i - 1] == b[j - 1] ? 0 : 1 );
            d[i][j] = std::min( { d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change } );
            // Two neighbours in swapped order cost one step from the state before both. For "ab"
            // and "ba" the plain steps give 2, while d[0][0] + 1 gives 1.
            if ( i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1] )
            {
                d[i][j] = std::min( d[i][j], d[i - 2][j - 2] + 1 );
            }
        }
    }
    return d[a.size()][b.size()];
}

// The option token's name: "--use_hetero" -> "use_hetero".
std::string
withoutDashes( const std::string & token )
{
    const std::string::size_type first = token.find_first_not_of( '-' );
    return first == std::string::npos ? std::string() : token.substr( first );
}

// A hint at the hand-written mistakes: two slips at most.
constexpr std::size_t MAX_HINT_DISTANCE = 2;

}  // namespace

std::string
nearestName( const std::string & name, const std::vector< std::string > & names )
{
    std::string nearest;
    // Starting one above the limit lets the strict comparison admit distances up to 2 and keep the
    // first candidate on a tie. The length test is tighter for short names: with four letters a
    // distance of 1 passes (2 < 4) but 2 does not (4 < 4); with five letters 2 passes (4 < 5).
    std::size_t best = MAX_HINT_DISTANCE + 1;
    for ( const std::string & candidate : names )
    {
        const std::size_t distance = editDistance( name, candidate );
        // fewer than half the letters changed, so that "ab" does not suggest "xy"
        if ( distance < best && distance * 2 < name.size() )
        {
            best = distance;
            nearest = candidate;
        }
    }
    return nearest;
}

// The name is shown as the caller passes it: with its dashes from the command line, bare from a
// configuration file.
std::string
refusedValueProblem( const std::string & prefixed_name, const std::string & value, const ParamEntity & param )
{
    std::string line = "option " + prefixed_name + " cannot take the value \"" + value + "\"";
    if ( param.range() )
    {
        line += " (range: " + param.range()->text() + ")";
    }
    return line;
}

CmdLineParser::CmdLineParser( const int argc, const char * const * argv )
{
    for ( int i = 1; i < argc; ++i )
    {
        // A std::string must not be built from a null pointer, so null entries are passed over.
        if ( !argv[i] )
        {
            continue;
        }

        const std::string arg = argv[i];
        // Dropping a lone "=" makes "--name = value", typed as three arguments, the same as
        // "--name value".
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
    // Names are collected even if no token matches this registry, because problems() may need them
    // for a hint later. Parsing the same registry twice only repeats names, which does not change
    // the nearest one.
    for ( const ParamPtr & param : param_map.parameters() )
    {
        M_known_names.push_back( param->longName() );
    }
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
            ++it;  // "--" names no option: problems() reports it
            continue;
        }

        const ParamPtr param = ( long_form ? param_map.findLongName( name ) : param_map.findShortName( name ) );
        if ( !param )
        {
            // left for another registry
            ++it;
            continue;
        }

        // A switch consumes its own token only; a word after it stays in the list as a separate
        // token.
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

        // The next token is taken as the value whatever it looks like, so that "--name -5" can
        // pass a negative number.
        const auto value_it = std::next( it );
        if ( value_it == M_args.end() )
        {
            M_value_problems.push_back( "option " + *it + " has no value" );
            // Noting the token keeps problems() from reporting it a second time as an unknown
            // option.
            M_problem_tokens.push_back( *it );
            ++it;
            continue;
        }

        if ( !param->analyze( *value_it ) )
        {
            M_value_problems.push_back( refusedValueProblem( *it, *value_it, *param ) );
            M_problem_tokens.push_back( *it );
            M_problem_tokens.push_back( *value_it );
            // the value token is examined next as a token of its own
            ++it;
            continue;
        }

        M_parsed_option_names.push_back( param->longName() );
        // Name and value go together, and the iterator moves on to the token after them; other
        // list iterators stay valid.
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
CmdLineParser::problems( const bool arguments_expected ) const
{
    std::vector< std::string > lines = M_value_problems;
    // A working copy, because each entry is struck out by the one token it matches: a token that
    // occurs twice but was noted once is still reported once. M_problem_tokens itself stays intact
    // for another call.
    std::vector< std::string > accounted = M_problem_tokens;
    std::string hint;  // for the unknown option of the last line, once its value is added
    const auto add_hint = [&]() {
        if ( !hint.empty() ) lines.back() += ": did you mean --" + hint + "?";
        hint.clear();
    };
    bool after_unknown_option = false;
    for ( const std::string & token : M_args )
    {
        const auto known = std::find( accounted.begin(), accounted.end(), token );
        if ( known != accounted.end() )
        {
            accounted.erase( known );
            add_hint();
            after_unknown_option = false;
            continue;
        }
        if ( looksLikeOption( token ) )
        {
            add_hint();
            lines.push_back( "unknown option " + token );
            // The hint waits until the next token has been seen, since a value has to be added to
            // the line first: "unknown option --use_hetreo 1: did you mean --use_hetero?".
            hint = nearestName( withoutDashes( token ), M_known_names );
            after_unknown_option = true;
        }
        else if ( after_unknown_option )
        {
            lines.back() += ' ' + token;  // most likely its value
            add_hint();
            after_unknown_option = false;
        }
        else if ( !arguments_expected )
        {
            add_hint();
            lines.push_back( "unexpected argument \"" + token + "\"" );
        }
    }
    // An unknown option that was the last token still has its hint pending here.
    add_hint();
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
