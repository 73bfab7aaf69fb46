#ifndef MARL_APP_REPORT_COACH_REPLAY_H
#define MARL_APP_REPORT_COACH_REPLAY_H

// The files the reports read and write, and the replay of a coach's recording through
// the coach program in offline client mode, as a child process whose standard
// output is what the report reads (the coach's determinations).

#include <optional>
#include <string>

namespace marl {
namespace report {

// The whole content of a file, unpacked when it is gzip; nothing when it
// cannot be read whole.
std::optional< std::string > readInputFile( const std::string & path );

// Writes text to path, replacing what it held; false when it cannot be
// written whole.
bool writeOutputFile( const std::string & path,
                      const std::string & text );

// The team of a recording named "TEAM-coach.ocl" or "TEAM-coach.ocl.gz";
// empty for another name.
std::string teamOfRecording( const std::string & path );

// Replays log (an offline client log) through program as the coach of team,
// in a temporary folder removed afterwards. Returns the coach's standard
// output; nothing, with the reason in error, when it could not run or did
// not end well.
std::optional< std::string > replayThroughCoach( const std::string & log,
                                                 const std::string & team,
                                                 const std::string & program,
                                                 std::string & error );

// The coach program installed beside the running program.
std::string coachBesideThisProgram();

}  // namespace report
}  // namespace marl

#endif
