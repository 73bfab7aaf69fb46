#ifndef MARL_TESTS_SUPPORT_RECORDING_REPLAY_H
#define MARL_TESTS_SUPPORT_RECORDING_REPLAY_H

// A recording replayed in the test's process (replayRecording): the records,
// and the report lines the coach wrote, which a test compares with them.

#include "support/output_capture.h"

#include "marl/coach/agent/coach_agent.h"
#include "marl/coach/agent/coach_replay.h"

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace marl {
namespace test {

// The team of the real matches' recordings (tests/fixtures/real-matches).
inline const std::string REPLAY_TEAM = "VELDOR_base";

struct RecordingReplay {
    std::optional< ReplayRecords > records;
    std::string error;   // why there are no records
    std::string report;  // the coach's report lines
    Output output;       // what went to standard output and error
};

// Replays path as the coach of REPLAY_TEAM through a coach make_coach builds,
// with options, its report lines kept apart.
inline RecordingReplay
replayRecordingOf( const std::string & path, const CoachFactory & make_coach,
                   const std::vector< std::string > & options = {} )
{
    RecordingReplay r;
    std::ostringstream report;
    const CoachFactory reporting_coach = [&]() {
        std::unique_ptr< CoachAgent > coach = make_coach();
        coach->setReportStream( &report );
        return coach;
    };
    r.output =
        outputOf( [&]() { r.records = replayRecording( path, REPLAY_TEAM, reporting_coach, options, r.error ); } );
    r.report = report.str();
    return r;
}

}  // namespace test
}  // namespace marl

#endif
