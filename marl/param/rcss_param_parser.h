#ifndef MARL_PARAM_RCSS_PARAM_PARSER_H
#define MARL_PARAM_RCSS_PARAM_PARSER_H

#include "marl/param/param_parser.h"

#include <string>
#include <utility>
#include <vector>

namespace marl {

// Reads a parameter message of the server in its named form,
//   (server_param (goal_width 14.02)(inertia_moment 5)(team_l_start "")...)
// and stores its values in an option registry by name.
//
// The message is split into (name, value) pairs at construction. A pair is an
// opening parenthesis, the name, one space and the value up to the next ")";
// a value starting with a double quote runs to the next double quote instead,
// so it may hold a ")" but no double quote. One level of quoting is removed
// from each value. A message that cannot be split is reported once on
// standard error and yields no pairs at all.
class RCSSParamParser : public ParamParser {
public:
    using StrPair = std::pair< std::string, std::string >;

private:
    // The message's type word, for example "server_param"; not checked.
    std::string M_param_name;
    // (name, value) pairs in message order.
    std::vector< StrPair > M_str_pairs;

public:
    // msg is the whole message; null is read as an empty message.
    explicit RCSSParamParser( const char * msg );

    const std::string & paramName() const { return M_param_name; }
    const std::vector< StrPair > & strPairs() const { return M_str_pairs; }

    // Stores every pair in param_map by long name. A name that is not
    // registered, or a value the option refuses, is reported on standard
    // error and skipped. Returns false when there are no pairs, otherwise
    // true however many pairs were refused.
    bool parse( ParamMap & param_map ) override;

    // Removes one level of quoting: 'v' (with \' turned into ') or "v" (with
    // \" turned into "). A lone quote character becomes empty; anything else
    // is returned unchanged.
    static std::string cleanString( const std::string & value );

    // Writes every option of param_map in the named form this parser reads:
    // "(" param_name " (name value)(name value)...)", names in ascending byte
    // order, values as the options print them (strings in double quotes).
    static std::string toStr( const std::string & param_name, const ParamMap & param_map );

private:
    // Splits msg into M_param_name and M_str_pairs. Returns false, after one
    // error line, when the message is malformed; pairs read so far are left
    // for the caller to discard.
    bool init( const char * msg );
};

}  // namespace marl

#endif
