/*
 * Holds the options of one registry and converts between their text and the variables they point
 * to. A chain of Registrar calls wraps each variable in a parameter object chosen by the pointer's
 * type, and add() files it under its long and short name. The command line and file parsers then
 * look a parameter up by name and call analyze(), which writes the variable only when the whole
 * text is acceptable. printHelp() and printValues() go through the parameters in the order of
 * registration and read the variables at that moment, so "defaults" in the help are simply the
 * current values.
 */
#include "marl/param/param_map.h"

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>
#include <boost/lexical_cast.hpp>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <iostream>
#include <sstream>

namespace marl {

namespace {

// The location tag of error lines: this file's name, a colon and the line.
constexpr const char * SOURCE_FILE = "param_map.cpp";

// Help lines are wrapped before this column.
constexpr std::size_t HELP_LINE_WIDTH = 80;
// The description column never starts before this column (plus one).
constexpr std::size_t MIN_HEAD_WIDTH = 22;
// A description padding longer than this starts the description on a new line.
constexpr std::size_t MAX_PADDING = 74;

// Reads a true word (true, on, 1, yes) or a false word (false, off, 0, no)
// into *value; false, with *value unchanged, for any other text.
bool
readBoolWord( const std::string & s, bool * value )
{
    // The words are compared exactly, so "True" or "ON" is refused.
    if ( s == "true" || s == "on" || s == "1" || s == "yes" )
    {
        *value = true;
        return true;
    }
    if ( s == "false" || s == "off" || s == "0" || s == "no" )
    {
        *value = false;
        return true;
    }
    return false;
}

// Converts the whole text to a number. Leading or trailing blanks, trailing
// letters, an empty text and values out of range are refused; so are the
// non-finite words (nan, inf) that are no number of the stream syntax.
template < typename T >
bool
convertNumber( const std::string & value, T * result )
{
    T converted;
    // This form of the conversion reports failure by its result instead of throwing. For an int,
    // "12" is accepted, while "12abc" and "1.5" are refused.
    if ( !boost::conversion::try_lexical_convert( value, converted ) )
    {
        return false;
    }
    if constexpr ( std::is_floating_point< T >::value )
    {
        // The conversion itself accepts the words nan and inf for a double, so they have to be
        // sorted out here.
        if ( !std::isfinite( converted ) )
        {
            return false;
        }
    }
    *result = converted;
    return true;
}

// A bound as the help and the error lines show it: 65535, 0.5.
std::string
boundText( const double v )
{
    // A fresh stream keeps the caller's number format out of the text. It writes six significant
    // digits, so a bound of 1234567 would show as 1.23457e+06.
    std::ostringstream os;
    os << v;
    return os.str();
}

// "--long [ -short ]", the option's names as the help screen shows them.
std::ostream &
printNames( std::ostream & os, const std::string & long_name, const std::string & short_name )
{
    os << "--" << long_name;
    if ( !short_name.empty() )
    {
        os << " [ -" << short_name << " ]";
    }
    return os;
}

}  // namespace

//
// ParamRange
//

std::string
ParamRange::text() const
{
    // An infinite max means there is no upper bound. The forms are "at least 0", "0 to 1" and,
    // with max_open, "0 up to (not including) 1".
    if ( std::isinf( max ) )
    {
        return "at least " + boundText( min );
    }
    return boundText( min ) + ( max_open ? " up to (not including) " : " to " ) + boundText( max );
}

//
// ParamEntity
//

ParamEntity::ParamEntity( const std::string & long_name, const std::string & short_name, const char * description )
    : M_long_name( long_name )
    , M_short_name( short_name )
    , M_description( description ? description : "" )
{}

// Appends the range to the description, as in "Some text. Range: 0 to 1."; the blank between them
// is left out when there is no description.
std::string
ParamEntity::helpText() const
{
    if ( !M_range )
    {
        return M_description;
    }
    return M_description + ( M_description.empty() ? "" : " " ) + "Range: " + M_range->text() + ".";
}

std::ostream &
ParamEntity::printFormat( std::ostream & os ) const
{
    return printNames( os, M_long_name, M_short_name ) << " <Value>";
}

//
// ParamGeneric<int>, <double>, <std::string>
//

namespace {

// int and double: a number of the type, inside the range when there is one
template < typename T >
bool
storeValue( const std::string & value, T * value_ptr, const std::optional< ParamRange > & range )
{
    T converted;
    // Conversion and range check both work on the local copy, so a refused text leaves the
    // variable as it was. An int is compared as a double, which holds every 32-bit value exactly.
    if ( !convertNumber( value, &converted ) || ( range && !range->contains( static_cast< double >( converted ) ) ) )
    {
        return false;
    }
    *value_ptr = converted;
    return true;
}

// For a string this plain function is preferred to the template above. It takes any text, the
// empty one included, and ignores the range.
bool
storeValue( const std::string & value, std::string * value_ptr, const std::optional< ParamRange > & )
{
    *value_ptr = value;
    return true;
}

// int and double
template < typename T >
std::ostream &
printQuoted( std::ostream & os, const T value )
{
    return os << value;
}

// strings are shown between double quotes, without escaping
std::ostream &
printQuoted( std::ostream & os, const std::string & value )
{
    return os << '"' << value << '"';
}

}  // namespace

template < typename T >
bool
ParamGeneric< T >::analyze( const std::string & value )
{
    return storeValue( value, M_value_ptr, range() );
}

template < typename T >
std::ostream &
ParamGeneric< T >::printValue( std::ostream & os ) const
{
    return printQuoted( os, *M_value_ptr );
}

// The member templates are defined in this file only, so other files can link against just the
// types instantiated here. A new value type needs its own line, as well as fitting storeValue and
// printQuoted functions.
template class ParamGeneric< int >;
template class ParamGeneric< double >;
template class ParamGeneric< std::string >;

//
// ParamGeneric<bool>
//

ParamGeneric< bool >::ParamGeneric( const std::string & long_name, const std::string & short_name, bool * value_ptr,
                                    const char * description, const bool negate )
    : ParamEntity( long_name, short_name, description )
    , M_negate( negate )
    , M_value_ptr( value_ptr )
{}

// Unlike a switch, a bool option must be given a word: empty text is refused. With M_negate the
// variable receives the opposite, so "off" stores true.
bool
ParamGeneric< bool >::analyze( const std::string & value )
{
    if ( value.empty() )
    {
        return false;
    }

    bool v = true;
    if ( !readBoolWord( value, &v ) )
    {
        return false;
    }

    *M_value_ptr = ( M_negate ? !v : v );
    return true;
}

std::ostream &
ParamGeneric< bool >::printValue( std::ostream & os ) const
{
    // Undoes the negation of analyze(), so the user sees the word as it would be typed: "off"
    // stored as true is printed as false. The boolalpha setting stays on the stream afterwards.
    return os << std::boolalpha << ( M_negate ? !*M_value_ptr : *M_value_ptr );
}

//
// ParamSwitch
//

ParamSwitch::ParamSwitch( const std::string & long_name, const std::string & short_name, bool * value_ptr,
                          const char * description, const bool negate )
    : ParamEntity( long_name, short_name, description )
    , M_negate( negate )
    , M_value_ptr( value_ptr )
{}

bool
ParamSwitch::analyze( const std::string & value )
{
    bool v = true;  // a switch named without a value turns on
    // Empty text skips the word test and keeps v true; CmdLineParser passes just that for a
    // switch. A configuration file can still give a word, such as "off".
    if ( !value.empty() && !readBoolWord( value, &v ) )
    {
        return false;
    }

    *M_value_ptr = ( M_negate ? !v : v );
    return true;
}

// Leaves out the "<Value>" that other options show, as a switch needs none on the command line.
std::ostream &
ParamSwitch::printFormat( std::ostream & os ) const
{
    return printNames( os, longName(), shortName() );
}

std::ostream &
ParamSwitch::printValue( std::ostream & os ) const
{
    // The user's view of the switch: for a negated one, a variable holding true prints as "off".
    const bool effective = ( M_negate ? !*M_value_ptr : *M_value_ptr );
    return os << ( effective ? "on" : "off" );
}

//
// registration wrappers
//

BoolSwitch::BoolSwitch( bool * ptr )
    : ptr_( ptr )
{
    // The assert disappears in builds with NDEBUG; a null pointer is then caught by addOption(),
    // which reports it and registers nothing.
    assert( ptr );
}

NegateBool::NegateBool( bool * ptr )
    : ptr_( ptr )
{
    assert( ptr );
}

NegateSwitch::NegateSwitch( bool * ptr )
    : ptr_( ptr )
{
    assert( ptr );
}

//
// ParamMap::Registrar
//

template < typename Param, typename T, typename... Extra >
ParamMap::Registrar &
ParamMap::Registrar::addOption( const std::string & long_name, const std::string & short_name, T * value_ptr,
                                const char * description, Extra... extra )
{
    // analyze() and printValue() dereference the pointer without a test, so a null one must not
    // get into the map. The option is reported and skipped, and the chain of registrations goes
    // on.
    if ( !value_ptr )
    {
        std::cerr << "***ERROR*** detected null pointer for the option " << long_name << std::endl;
        return *this;
    }
    // extra carries the negate flag for the bool kinds and is empty for the others. The parameter
    // keeps the raw pointer, so the variable must outlive its use through the map.
    M_param_map.add( std::make_shared< Param >( long_name, short_name, value_ptr, description, extra... ) );
    return *this;
}

// The overloads differ in the type of value, which alone decides how the text is read and printed.
// Each returns the registrar, so that calls can be chained.
ParamMap::Registrar &
ParamMap::Registrar::operator()( const std::string & long_name, const std::string & short_name, bool * value,
                                 const char * description )
{
    return addOption< ParamGeneric< bool > >( long_name, short_name, value, description );
}

ParamMap::Registrar &
ParamMap::Registrar::operator()( const std::string & long_name, const std::string & short_name, int * value,
                                 const char * description )
{
    return addOption< ParamGeneric< int > >( long_name, short_name, value, description );
}

ParamMap::Registrar &
ParamMap::Registrar::operator()( const std::string & long_name, const std::string & short_name, double * value,
                                 const char * description )
{
    return addOption< ParamGeneric< double > >( long_name, short_name, value, description );
}

ParamMap::Registrar &
ParamMap::Registrar::operator()( const std::string & long_name, const std::string & short_name, int * value,
                                 const char * description, const ParamRange & range )
{
    addOption< ParamGeneric< int > >( long_name, short_name, value, description );
    // The range is set on the parameter found in the map, so the registration has to come first.
    // From then on analyze() refuses values outside it; the variable's present value is not
    // checked.
    if ( const ParamPtr param = M_param_map.findLongName( long_name ) ) param->setRange( range );
    return *this;
}

ParamMap::Registrar &
ParamMap::Registrar::operator()( const std::string & long_name, const std::string & short_name, double * value,
                                 const char * description, const ParamRange & range )
{
    addOption< ParamGeneric< double > >( long_name, short_name, value, description );
    if ( const ParamPtr param = M_param_map.findLongName( long_name ) ) param->setRange( range );
    return *this;
}

ParamMap::Registrar &
ParamMap::Registrar::operator()( const std::string & long_name, const std::string & short_name, std::string * value,
                                 const char * description )
{
    return addOption< ParamGeneric< std::string > >( long_name, short_name, value, description );
}

ParamMap::Registrar &
ParamMap::Registrar::operator()( const std::string & long_name, const std::string & short_name,
                                 const BoolSwitch & value, const char * description )
{
    // The wrapper type tells a switch from a bool option that wants a value, since both point to a
    // bool. The last argument means the variable is stored as typed.
    return addOption< ParamSwitch >( long_name, short_name, value.ptr_, description, false );
}

ParamMap::Registrar &
ParamMap::Registrar::operator()( const std::string & long_name, const std::string & short_name,
                                 const NegateBool & value, const char * description )
{
    // Still an option with a value, but stored inverted: the word "true" sets the variable to
    // false.
    return addOption< ParamGeneric< bool > >( long_name, short_name, value.ptr_, description, true );
}

ParamMap::Registrar &
ParamMap::Registrar::operator()( const std::string & long_name, const std::string & short_name,
                                 const NegateSwitch & value, const char * description )
{
    // Naming this switch on the command line sets the variable to false.
    return addOption< ParamSwitch >( long_name, short_name, value.ptr_, description, true );
}

//
// ParamMap
//

ParamMap::ParamMap()
    : ParamMap( std::string() )
{}

// The registrar refers back to this map, which is how a chain of registrations reaches add(). The
// group name serves as the heading in printHelp(), and an empty one gives no heading.
ParamMap::ParamMap( const std::string & group_name )
    : M_registrar( *this )
    , M_group_name( group_name )
{}

// Makes all its checks before it touches a container, so a refused parameter leaves the list and
// both name maps as they were. Refusals are only written to standard error; the caller gets the
// map back either way.
ParamMap &
ParamMap::add( ParamPtr param )
{
    if ( !param )
    {
        std::cerr << SOURCE_FILE << ':' << __LINE__ << ' ' << " ***ERROR*** ParamMap::add(). "
                  << "detected null ParamPtr." << std::endl;
        return *this;
    }

    const std::string & long_name = param->longName();
    const std::string & short_name = param->shortName();

    if ( long_name.empty() )
    {
        std::cerr << SOURCE_FILE << ':' << __LINE__ << ' ' << " ***ERROR*** ParamMap::add(). "
                  << "Empty parameter name! parameter was not registered." << std::endl;
        return *this;
    }

    // CmdLineParser splits an option argument at its first '=', so a name containing one could not
    // be reached that way.
    if ( long_name.find( '=' ) != std::string::npos || short_name.find( '=' ) != std::string::npos )
    {
        std::cerr << " ***ERROR*** "
                  << " the option name [" << long_name << "] or [" << short_name
                  << "] contains an illegal character '='." << std::endl;
        return *this;
    }

    if ( long_name == "-" || short_name == "-" )
    {
        std::cerr << " ***ERROR*** "
                  << " '-' cannot be used as the option name." << std::endl;
        return *this;
    }

    // Long and short names are kept apart, so "--p" and "-p" may belong to different options. An
    // empty short name means none and may occur any number of times.
    if ( M_long_name_map.count( long_name ) != 0
         || ( !short_name.empty() && M_short_name_map.count( short_name ) != 0 ) )
    {
        std::cerr << " ***ERROR*** "
                  << " the option name [" << long_name << "] or [" << short_name << "] has already been registered."
                  << std::endl;
        return *this;
    }

    // The list keeps the order of registration for the output, while the maps serve the lookups.
    // All of them share ownership of the parameter.
    M_parameters.push_back( param );
    M_long_name_map[long_name] = param;
    if ( !short_name.empty() )
    {
        M_short_name_map[short_name] = param;
    }
    return *this;
}

// Takes the parameter out of the list and both maps; an unknown name changes nothing.
void
ParamMap::remove( const std::string & long_name )
{
    M_parameters.erase( std::remove_if( M_parameters.begin(), M_parameters.end(), LongNamePredicate( long_name ) ),
                        M_parameters.end() );

    const auto it = M_long_name_map.find( long_name );
    if ( it == M_long_name_map.end() )
    {
        return;
    }

    // The short name is known only through the long-name entry, so it has to be erased before that
    // entry goes. The entry also keeps the parameter alive while its short name is being read.
    if ( it->second && !it->second->shortName().empty() )
    {
        M_short_name_map.erase( it->second->shortName() );
    }
    M_long_name_map.erase( it );
}

// Returns an empty pointer for an unknown name; the parsers rely on this to tell options of other
// registries from their own.
ParamPtr
ParamMap::findLongName( const std::string & long_name ) const
{
    const auto it = M_long_name_map.find( long_name );
    return it == M_long_name_map.end() ? ParamPtr() : it->second;
}

ParamPtr
ParamMap::findShortName( const std::string & short_name ) const
{
    const auto it = M_short_name_map.find( short_name );
    return it == M_short_name_map.end() ? ParamPtr() : it->second;
}

// Works in two passes: the first builds every head and finds the widest, the second prints each
// head followed by its description, wrapped and aligned in one column.
std::ostream &
ParamMap::printHelp( std::ostream & os, const bool with_default ) const
{
    os << "\n";
    if ( !M_group_name.empty() )
    {
        os << " " << M_group_name << ":\n";
    }

    // heads are built with the caller's number format, so that the values
    // shown match printValues on the same stream
    std::vector< std::string > heads;
    heads.reserve( M_parameters.size() );
    std::size_t width = MIN_HEAD_WIDTH;
    for ( const ParamPtr & param : M_parameters )
    {
        std::ostringstream head;
        head.flags( os.flags() );
        head.precision( os.precision() );
        head << "  ";
        param->printFormat( head );
        if ( with_default )
        {
            head << " (=";
            param->printValue( head );
            head << ")";
        }
        heads.push_back( head.str() );
        width = std::max( width, heads.back().size() );
        // a bool value switches its stream to words, and the caller's stream
        // is left as printValue would leave it
        os.setf( head.flags() & std::ios_base::boolalpha );
    }
    // One more column guarantees a blank after the widest head. It also keeps the unsigned padding
    // below at 1 or more: with a widest head of 30, width is 31 and a head of 10 gets 21 blanks.
    width += 1;

    for ( std::size_t i = 0; i < M_parameters.size(); ++i )
    {
        const std::string & head = heads[i];
        const std::string description = M_parameters[i]->helpText();

        os << head;
        if ( !description.empty() )
        {
            const std::size_t padding = width - head.size();
            os << std::string( padding, ' ' );
            if ( padding > MAX_PADDING )
            {
                os << "\n";
            }

            std::vector< std::string > words;
            boost::split( words, description, boost::is_space(), boost::token_compress_on );

            std::size_t column = width;
            for ( const std::string & word : words )
            {
                // Runs of blanks are merged by the split, but a blank at the start or end of the
                // description still yields an empty word.
                if ( word.empty() )
                {
                    continue;
                }
                // The first test keeps a word longer than the line from causing a break before it
                // when it already stands at the start of the column. At column 70 a word of 10
                // letters stays (80) and one of 11 moves to the next line.
                if ( column > width && column + word.size() > HELP_LINE_WIDTH )
                {
                    os << "\n" << std::string( width, ' ' );
                    column = width;
                }
                os << word << ' ';
                // The extra 1 is the blank written after every word.
                column += word.size() + 1;
            }
        }
        os << "\n";
    }

    return os << std::flush;
}

// Writes one line for each option: long name, tab, current value. Strings appear in double quotes,
// and negated options show the user's view, not the raw variable.
std::ostream &
ParamMap::printValues( std::ostream & os ) const
{
    for ( const ParamPtr & param : M_parameters )
    {
        os << param->longName() << '\t';
        param->printValue( os );
        os << "\n";
    }
    return os << std::flush;
}

}  // namespace marl
