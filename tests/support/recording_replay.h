#ifndef MARL_TESTS_SUPPORT_RECORDING_REPLAY_H
#define MARL_TESTS_SUPPORT_RECORDING_REPLAY_H

// A recording replayed in the test's process (replayRecording): the records,
// and the report lines the coach wrote, which a test compares with them.

#include "support/output_capture.h"
#include "support/param_restorer.h"

#include "marl/coach/agent/coach_replay.h"
#include "marl/common/report_stream.h"
#include "marl/param/player_param.h"
#include "marl/param/player_type.h"
#include "marl/param/server_param.h"

#include <iostream>
#include <new>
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

// Empties the process-wide type set. It keeps the first type it is given for
// each id, so that a replay after another in one process would play with
// the other recording's types.
inline void
freshPlayerTypeSet()
{
    PlayerTypeSet & set = PlayerTypeSet::instance();
    set.~PlayerTypeSet();
    new ( &set ) PlayerTypeSet( ServerParam::instance(), PlayerParam::instance() );
}

// Replays path as the coach of REPLAY_TEAM through a coach make_coach builds,
// with options, on an empty type set; the process-wide parameters are put
// back afterwards.
inline RecordingReplay
replayRecordingOf( const std::string & path, const CoachFactory & make_coach,
                   const std::vector< std::string > & options = {} )
{
    const ParamRestorer restorer;  // the recording sets the process-wide parameters
    freshPlayerTypeSet();
    RecordingReplay r;
    std::ostringstream report;
    setReportStream( &report );
    r.output = outputOf( [&]() { r.records = replayRecording( path, REPLAY_TEAM, make_coach, options, r.error ); } );
    setReportStream( &std::cout );
    r.report = report.str();
    return r;
}

}  // namespace test
}  // namespace marl

#endif
