#ifndef MARL_PARAM_CONF_FILE_PARSER_H
#define MARL_PARAM_CONF_FILE_PARSER_H

#include "marl/param/param_parser.h"

#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

namespace marl {

// Reads a configuration file of "name value" lines into one option registry.
// Blank lines and comment lines ('#', ';' or "//" first) are skipped; the first
// delimiter character of a line separates the name from its value; names are
// long option names, and names that are not registered are ignored.
class ConfFileParser : public ParamParser {
private:
    const std::string M_file_path;
    // characters that may separate a name from its value, e.g. ":="
    const std::string M_delimiters;
    // when not empty, only lines "prefix :: name value" are read
    const std::string M_group_prefix;
    // one line for each value a registry refused: "FILE:LINE: ..."
    std::vector< std::string > M_problems;

public:
    // Nothing is read until parse().
    ConfFileParser( const std::string & file_path, const std::string & delimiters,
                    const std::string & group_prefix = "" );

    // Stores every accepted value; a refused value is skipped and kept in
    // problems(). Writes nothing. Returns false (and changes nothing) when
    // the file cannot be opened, true otherwise.
    bool parse( ParamMap & param_map ) override;

    // The values the last parse() refused, one line each, naming the file,
    // the line and the option: "FILE:LINE: option NAME cannot take the value "V""
    // (and " (range: A to B)" for an option with a range).
    const std::vector< std::string > & problems() const { return M_problems; }

    // Every option name of the file with its line number, in file order;
    // empty when the file cannot be read. Reads the file again.
    std::vector< std::pair< std::string, int > > optionNames() const;

private:
    // Removes "prefix ::" from the start of line. False when the line does not
    // belong to the group.
    bool stripGroupPrefix( std::string & line ) const;
    // The name and the value of an option line; false for a line that
    // holds none (blank, comment, another group).
    bool splitLine( std::string line, std::string & name, std::string & value ) const;
    // Calls visit(name, value, line_number) for each option line of in, in
    // file order, until the end of in.
    template < typename Visit >
    void forEachOption( std::istream & in, Visit visit ) const;
};

}  // namespace marl

#endif
