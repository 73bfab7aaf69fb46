#ifndef MARL_PARAM_CONF_FILE_PARSER_H
#define MARL_PARAM_CONF_FILE_PARSER_H

#include "marl/param/param_parser.h"

#include <string>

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

public:
    // Nothing is read until parse().
    ConfFileParser(const std::string & file_path,
                   const std::string & delimiters,
                   const std::string & group_prefix = "");

    // Stores every accepted value; a refused value is reported with its line
    // number and skipped. Returns false (and changes nothing) when the file
    // cannot be opened, true otherwise.
    bool parse(ParamMap & param_map) override;

private:
    // Removes "prefix ::" from the start of line. False when the line does not
    // belong to the group.
    bool stripGroupPrefix(std::string & line) const;
};

}  // namespace marl

#endif
