#ifndef MARL_COACH_AGENT_OPTION_CHECK_H
#define MARL_COACH_AGENT_OPTION_CHECK_H

#include <set>
#include <string>
#include <vector>

namespace marl {

class CmdLineParser;
class ParamMap;

// The check of a coach's options: the configuration file (--coach-config)
// is read into every registry of options (the agent's, each ability's, a
// team's own), and once all have read it, what none of them knows is
// refused with the values they refused, together with the command line's
// problems. A misspelt name is answered with the nearest known one.
class OptionCheck {
public:
    // The configuration file to read; empty for none.
    void setFile( const std::string & path ) { M_file = path; }
    const std::string & file() const { return M_file; }

    // Reads the file into options (nothing without a file), keeping the
    // values it refused and the names options knows; false when the file
    // cannot be read.
    bool readInto( ParamMap & options );

    // Every problem of the options, one line each ("FILE:LINE: ..."): those
    // of the command line, the values the file's readers refused, and the
    // names in the file that no registry knows.
    std::vector< std::string > problems( const CmdLineParser & cmd_parser ) const;

private:
    std::string M_file;
    // the values the file's readers refused ("FILE:LINE: ...")
    std::vector< std::string > M_refused;
    // the option names of every registry that read the file
    std::set< std::string > M_known_names;
};

}  // namespace marl

#endif
