/*
 * Reads option lines from a file and hands their values to a registry. Both parse() and
 * optionNames() open the file anew and run it through forEachOption(), which counts every line but
 * visits only those that splitLine() can break into a name and a value. When a group prefix is
 * set, stripGroupPrefix() first cuts it off and rejects lines of other groups. A value is stored
 * as soon as its line is read, so a refused one does not undo those before it.
 */
#include "marl/param/conf_file_parser.h"

#include "marl/param/cmd_line_parser.h"
#include "marl/param/param_map.h"

#include <cctype>
#include <fstream>
#include <iostream>
#include <sstream>

namespace marl {

namespace {

// Longest group word that a group prefix is compared with.
constexpr std::string::size_type MAX_GROUP_WORD = 255;

// True for lines made only of blanks, and for lines whose first character
// after blanks starts a comment ('#', ';' or "//").
bool
isSkippedLine( const std::string & line )
{
    const std::string::size_type first = line.find_first_not_of( " \t" );
    if ( first == std::string::npos )
    {
        return true;
    }
    // compare() stops at the end of the line, so a single '/' as the last character is no error
    // and no comment.
    return line[first] == '#' || line[first] == ';' || line.compare( first, 2, "//" ) == 0;
}

std::string::size_type
skipSpaces( const std::string & line, std::string::size_type pos )
{
    // The cast matters: std::isspace is undefined for the negative values a plain char can have.
    while ( pos < line.size() && std::isspace( static_cast< unsigned char >( line[pos] ) ) )
    {
        ++pos;
    }
    return pos;
}

}  // namespace

ConfFileParser::ConfFileParser( const std::string & file_path, const std::string & delimiters,
                                const std::string & group_prefix )
    : M_file_path( file_path )
    , M_delimiters( delimiters )
    , M_group_prefix( group_prefix )
{}

template < typename Visit >
void
ConfFileParser::forEachOption( std::istream & in, Visit visit ) const
{
    std::string line;
    int line_number = 0;
    while ( std::getline( in, line ) )
    {
        // Skipped lines are counted too, so that the number matches what an editor shows.
        ++line_number;
        std::string name;
        std::string value;
        if ( splitLine( line, name, value ) )
        {
            visit( name, value, line_number );
        }
    }
}

std::vector< std::pair< std::string, int > >
ConfFileParser::optionNames() const
{
    std::vector< std::pair< std::string, int > > names;
    std::ifstream fin( M_file_path.c_str() );
    // If the file could not be opened, the first getline fails and the list stays empty.
    forEachOption( fin, [&names]( const std::string & name, const std::string &, const int line_number ) {
        names.emplace_back( name, line_number );
    } );
    return names;
}

bool
ConfFileParser::splitLine( std::string line, std::string & name, std::string & value ) const
{
    // line is the method's own copy, so cutting off the prefix leaves the caller's text alone. The
    // comment test comes first and sees the line with its prefix.
    if ( isSkippedLine( line ) || ( !M_group_prefix.empty() && !stripGroupPrefix( line ) ) )
    {
        return false;
    }
    const std::string::size_type delimiter = line.find_first_of( M_delimiters );
    if ( delimiter != std::string::npos )
    {
        // Only the first delimiter becomes a blank; later ones belong to the value. With the
        // delimiters ":=", "name = a=b" gives "name" and "a=b".
        line[delimiter] = ' ';
    }
    std::istringstream words( line );
    // The value is a single word and anything after it is ignored. A name without a value leaves
    // value empty, which a switch takes as on and a bool option refuses.
    words >> name >> value;
    return !name.empty();
}

bool
ConfFileParser::stripGroupPrefix( std::string & line ) const
{
    std::string::size_type pos = skipSpaces( line, 0 );

    const std::string::size_type word_begin = pos;
    while ( pos < line.size() && line[pos] != ' ' && line[pos] != ':' )
    {
        ++pos;
    }
    const std::string::size_type word_length = pos - word_begin;
    // The whole word must equal the prefix, so a longer word that merely starts with it is another
    // group.
    if ( word_length == 0 || word_length > MAX_GROUP_WORD
         || line.compare( word_begin, word_length, M_group_prefix ) != 0 )
    {
        return false;
    }

    pos = skipSpaces( line, pos );
    if ( line.compare( pos, 2, "::" ) != 0 )
    {
        return false;
    }
    pos = skipSpaces( line, pos + 2 );

    // With the prefix "player", the line "player :: speed 3" is left as "speed 3".
    line.erase( 0, pos );
    return true;
}

bool
ConfFileParser::parse( ParamMap & param_map )
{
    std::ifstream fin( M_file_path.c_str() );
    if ( !fin.is_open() )
    {
        return false;  // the caller names the file in its own line
    }

    M_problems.clear();
    forEachOption( fin, [&]( const std::string & name, const std::string & value, const int line_number ) {
        const ParamPtr param = param_map.findLongName( name );
        // A name repeated in the file is stored again, so its last accepted value wins.
        if ( param && !param->analyze( value ) )
        {
            M_problems.push_back( M_file_path + ':' + std::to_string( line_number ) + ": "
                                  + refusedValueProblem( name, value, *param ) );
        }
    } );

    // The loop ends when getline fails; without the end-of-file flag that was a read error, and
    // the values stored until then remain.
    if ( !fin.eof() )
    {
        std::cerr << "***ERROR*** ConfFileParser. "
                  << "Parser did not reach the end of file. [" << M_file_path << "]" << std::endl;
    }

    return true;
}

}  // namespace marl
