#ifndef MARL_APP_REPORT_COACH_REPLAY_H
#define MARL_APP_REPORT_COACH_REPLAY_H

// The files the reports read and write, and the replay of a coach's recording through
// the coach program in offline client mode, as a child process whose standard
// output (the coach's determinations) and debug log (its stamina model) the
// report reads.

#include <optional>
#include <string>

namespace marl {
namespace report {

// The whole content of a file, unpacked when it is gzip; nothing when it
// cannot be read whole.
std::optional< std::string > readInputFile( const std::string & path );

// Writes text to path, replacing what it held; false when it cannot be
// written whole.
bool writeOutputFile( const std::string & path, const std::string & text );

// The team of a recording named "TEAM-coach.ocl" or "TEAM-coach.ocl.gz";
// empty for another name.
std::string teamOfRecording( const std::string & path );

// What a replay of the coach leaves: its standard output (its determinations)
// and its debug log with the world records on (its stamina model, cycle by
// cycle).
struct CoachReplay {
    std::string output;
    std::string debug_log;
};

// Replays log (an offline client log) through program as the coach of team,
// in a temporary folder removed afterwards. Returns what the coach wrote;
// nothing, with the reason in error, when it could not run or did not end
// well.
std::optional< CoachReplay > replayThroughCoach( const std::string & log, const std::string & team,
                                                 const std::string & program, std::string & error );

// The coach program installed beside the running program.
std::string coachBesideThisProgram();

}  // namespace report
}  // namespace marl

#endif
