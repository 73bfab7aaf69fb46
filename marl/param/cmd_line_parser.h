#ifndef MARL_PARAM_CMD_LINE_PARSER_H
#define MARL_PARAM_CMD_LINE_PARSER_H

#include "marl/param/param_parser.h"

#include <iosfwd>
#include <list>
#include <string>
#include <vector>

namespace marl {

class ParamEntity;

// The program's arguments as tokens, applied to several option registries in
// turn. Each application takes out the tokens naming options of that registry
// and leaves the rest for the next one.
class CmdLineParser : public ParamParser {
private:
    // tokens not yet consumed by any registry, in command-line order
    std::list< std::string > M_args;
    // unconsumed tokens that do not look like options; rebuilt by every parse()
    std::vector< std::string > M_positional_args;
    // long names of every option stored so far, in the order stored
    std::vector< std::string > M_parsed_option_names;
    // one line for each option token a registry knew but could not store
    // (no value, or a value it refused), in the order met, and the tokens
    // these lines account for
    std::vector< std::string > M_value_problems;
    std::vector< std::string > M_problem_tokens;
    // long names of every registry parsed so far, for the hint at an unknown option
    std::vector< std::string > M_known_names;

public:
    // Splits argv[1] .. argv[argc - 1] into tokens: an argument "=" is dropped,
    // an option argument "-name=value" becomes the two tokens "-name" and
    // "value" (split at its first '=', unless a quote comes before it or the
    // '=' is its last character); anything else is one token, unchanged.
    CmdLineParser( const int argc, const char * const * argv );

    // Takes the tokens as they are, without splitting.
    explicit CmdLineParser( const std::list< std::string > & args );

    const std::list< std::string > & args() const { return M_args; }

    // Unconsumed tokens that are neither "--name" nor "-name"; empty until
    // the first parse().
    const std::vector< std::string > & positionalArgs() const { return M_positional_args; }

    // Stores the values of the options that param_map registers and removes
    // their tokens. Errors are written to standard error and the offending
    // token is left in place. Returns true when no token is left unconsumed.
    bool parse( ParamMap & param_map ) override;

    // How many times an option of this long name has been stored.
    int count( const std::string & long_name ) const;

    // Writes every unconsumed token followed by one space, then flushes.
    std::ostream & print( std::ostream & os ) const;

    // What is wrong with the tokens no registry took, one line each: an
    // option without a value or with a value its registry refused (named
    // with the value, and the option's range when it has one), an option no
    // registry knows (with the argument after it, when that is no option,
    // and the nearest known name: "did you mean --use_hetero?"), an argument
    // that is no option unless arguments_expected (a program that takes
    // file names). Empty when every token was taken.
    std::vector< std::string > problems( bool arguments_expected = false ) const;
};

// The line for a value an option refused: "option PREFIXNAME cannot take the
// value "V"", then " (range: A to B)" when the option has a range.
std::string refusedValueProblem( const std::string & prefixed_name, const std::string & value,
                                 const ParamEntity & param );

// The name among names nearest to name (at most two letters inserted,
// removed, changed or swapped, and fewer than half of its letters), the
// first of the nearest on a tie; empty when none is that near.
std::string nearestName( const std::string & name, const std::vector< std::string > & names );

}  // namespace marl

#endif
