#ifndef MARL_APP_REPORT_STAMINA_RECORD_H
#define MARL_APP_REPORT_STAMINA_RECORD_H

// The own players' stamina over one match: what the coach estimated, with its
// bounds, in a replay of its recording (marl/coach/agent/coach_replay.h), and,
// when given, what each player's body sensed (the truth the coach never
// sees). The reader takes a text stream; the caller opens the file and names
// it when it cannot be read.

#include "app/report/match_record.h"
#include "marl/coach/agent/coach_replay.h"

#include <cstddef>
#include <istream>
#include <optional>
#include <vector>

namespace marl {
namespace report {

// What one own player's body sensed of its stamina.
struct StaminaTruth {
    int cycle;
    int unum;
    double stamina;
};

// Reads "CYCLE UNUM STAMINA EFFORT CAPACITY" lines (one side's players, as the
// recordings of the real server hold them), or "CYCLE SIDE UNUM STAMINA EFFORT
// CAPACITY" lines (both sides, as the practice server writes them), of which
// those of our_side are kept. Returns nothing when a line is neither.
std::optional< std::vector< StaminaTruth > > readStaminaTruth( std::istream & in, char our_side );

// One cycle of one player: the last estimate and the last truth of that cycle
// (during stopped time several share a cycle, and the last one holds).
struct StaminaPoint {
    bool has_estimate = false;
    double estimate = 0.0;
    double min = 0.0;
    double max = 0.0;
    bool has_truth = false;
    double truth = 0.0;

    // Half the last digit of the truth as the recordings and the practice
    // server print it (six significant digits, a stream's default: two
    // decimals for a stamina from 1000 to 9999, more below): the slack of the
    // bounds' check. The estimate and its bounds come unrounded.
    static constexpr double TRUTH_ROUNDING = 0.005;

    bool isCompared() const { return has_estimate && has_truth; }
    bool isInside() const { return min - TRUTH_ROUNDING <= truth && truth <= max + TRUTH_ROUNDING; }
};

// One own player's stamina, indexed by cycle from 0.
struct StaminaTrack {
    int unum;
    std::vector< StaminaPoint > cycles;
};

// The PLAYERS tracks of the own side, unum 1 first; records of another number
// are dropped.
std::vector< StaminaTrack > trackStamina( const std::vector< StaminaRecord > & estimates,
                                          const std::vector< StaminaTruth > & truth );

// The estimate's absolute error over the player-cycles that have both an
// estimate and the truth; all zero when there are none.
struct StaminaErrors {
    std::size_t player_cycles = 0;
    double median = 0.0;
    double p95 = 0.0;
    double inside = 0.0;  // share of the truth within the estimate's bounds
};

// The errors over the given tracks (one player's, or the whole side's).
StaminaErrors staminaErrors( const std::vector< const StaminaTrack * > & tracks );

}  // namespace report
}  // namespace marl

#endif
