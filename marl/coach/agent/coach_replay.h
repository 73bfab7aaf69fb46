#ifndef MARL_COACH_AGENT_COACH_REPLAY_H
#define MARL_COACH_AGENT_COACH_REPLAY_H

// The replay of a coach's recording (an offline client log) through a coach
// in this process, and what the coach produced in it as typed records: the
// tools of a team (a match report, a check of the analyzer on recorded
// matches) read these instead of the coach's printed lines or debug log.

#include "marl/coach/agent/coach_ability.h"
#include "marl/coach/models/stamina_model.h"
#include "marl/common/game_mode.h"
#include "marl/common/game_time.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace marl {

class CoachAgent;

// An opponent's type determined from his motion (onOpponentTypeDetermined).
struct DeterminationRecord {
    GameTime time;
    int unum;
    int type;
    // the measured risk of the lost types open to him; -1 none
    double lost_type_risk;
};

// A freeform message the coach sent (onFreeformSaid): the text between the
// quotes.
struct FreeformRecord {
    GameTime time;
    std::string text;
};

// What the stamina model held of own player unum after the view of time
// (onStaminaEstimated).
struct StaminaRecord {
    GameTime time;
    int unum;
    StaminaModel::Estimate estimate;
};

// What a coach produced, each kind in the order it came.
struct ReplayRecords {
    std::vector< DeterminationRecord > determinations;
    std::vector< FreeformRecord > freeforms;
    // every play mode the referee named, its time the mode's own
    std::vector< GameMode > play_modes;
    // eleven records (unum 1 to 11) for every view the stamina model judged
    std::vector< StaminaRecord > stamina;
};

// The listener that keeps the records: an ability without options or
// decisions, which hears every event (CoachAgent::addAbility). It writes to
// records, which must outlive it. It serves a coach online as well as in a
// replay.
class ReplayRecorder : public CoachAbility {
public:
    explicit ReplayRecorder( ReplayRecords & records )
        : M_records( records )
    {}

    const char * name() const override { return "Replay records"; }
    void decide() override {}

    void onPlayModeChanged( const GameMode & mode ) override;
    void onOpponentTypeDetermined( const int unum, const int type, const double lost_type_risk,
                                   const GameTime & time ) override;
    void onStaminaEstimated( const int unum, const StaminaModel::Estimate & estimate, const GameTime & time ) override;
    void onFreeformSaid( const std::string & text, const GameTime & time ) override;

private:
    ReplayRecords & M_records;
};

// Makes a fresh coach, its abilities added and its options not yet read:
// each replay makes its own, so that none carries what another left.
using CoachFactory = std::function< std::unique_ptr< CoachAgent >() >;

// Replays the recording at path (an offline client log, plain or gzip)
// through a coach that make_coach builds, as the coach of team_name, with
// options (command-line tokens such as "--use_hetero", "off") after those of
// the replay itself (--offline_client_mode, --log_dir, --team_name). The
// recording is unpacked into a temporary folder, removed afterwards; a
// debug log asked for goes there too. The coach writes its report lines and
// warnings to its own streams, which make_coach may set. Returns the records;
// nothing, with one line that says why in error, when the recording cannot
// be read, the coach refuses its options, or the replay does not end well.
std::optional< ReplayRecords > replayRecording( const std::string & path, const std::string & team_name,
                                                const CoachFactory & make_coach,
                                                const std::vector< std::string > & options, std::string & error );

}  // namespace marl

#endif
