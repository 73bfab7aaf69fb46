#ifndef MARL_APP_REPORT_MATCH_RECORD_H
#define MARL_APP_REPORT_MATCH_RECORD_H

// What one match was, from what a match leaves: the coach's offline client
// log (what the coach received), the determinations of a replay of that log
// (marl/coach/agent/coach_replay.h), and, when given, the true type changes
// and what the players heard. The readers take text streams so that a test
// gives them a few lines; the caller opens the files and names the one that
// cannot be read.

#include "marl/coach/agent/coach_replay.h"
#include "marl/common/field.h"

#include <array>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace marl {
namespace report {

// Players of a side, numbered 1 .. PLAYERS.
constexpr int PLAYERS = PLAYERS_PER_SIDE;

// A referee's call, as the coach heard it.
struct RefereeCall {
    int cycle;
    std::string mode;
};

struct Goal {
    int cycle;
    char side;    // 'l' or 'r': the side that scored
    int score_l;  // the score after the goal
    int score_r;
};

// A type change the coach was told of: with the type for its own side, without
// it (type -1) for the opponents.
struct Substitution {
    int cycle;
    char side;
    int unum;
    int type;
};

// A card the referee showed (protocol 14 and up say them in every match):
// yellow_card_S_N or red_card_S_N.
struct CardShown {
    int cycle;
    char side;  // 'l' or 'r'
    int unum;
    bool red;
};

// The coach's recording, as far as the report needs it.
struct Recording {
    char our_side = '?';
    int last_cycle = 0;
    std::vector< RefereeCall > calls;
    std::vector< Goal > goals;
    std::vector< Substitution > substitutions;
    // cards are no play mode: they are not among the calls
    std::vector< CardShown > cards;
    int tiles_acknowledged = 0;
    int freeform_accepted = 0;
    // replies that refused one of the coach's commands ("(error ..." or "(warning ...")
    int refused = 0;
};

// Reads an offline client log line by line; a line it does not know is skipped.
Recording readRecording( std::istream & log );

// A true type change of an opponent.
struct TrueChange {
    int cycle;
    int unum;
    int type;
};

// Reads "CYCLE UNUM TYPE" lines (the opponents' changes only), or "CYCLE SIDE
// UNUM TYPE" lines, of which those of the side other than our_side are kept.
// Returns nothing when a line is neither.
std::optional< std::vector< TrueChange > > readTruth( std::istream & in, char our_side );

// A table of the opponents' types the players heard: types[unum - 1], -1 for
// a player the table leaves out.
struct HeardTable {
    int cycle;
    std::array< int, PLAYERS > types;
};

// Reads "CYCLE (freeform \"...\")" lines, or "CYCLE SIDE (freeform \"...\")"
// lines, of which those of our_side are kept; messages that hold no
// "(player_types ...)" table are skipped. Returns nothing when a line has no
// cycle.
std::optional< std::vector< HeardTable > > readHeard( std::istream & in, char our_side );

// One opponent change followed through: when play resumed after it, when the
// coach determined a type, and when the players first heard that type.
// Latencies count cycles from the first play_on at or after the change
// (negative: before play resumed); -1 cycles mean "did not happen".
struct ChangeFollowUp {
    int cycle;
    int unum;
    int true_type;  // -1 without truth
    int resumed;
    int determined = -1;
    int determined_type = -1;
    double determined_risk = -1.0;  // the risk the determination gave; -1 none
    int heard = -1;

    bool isDetermined() const { return determined >= 0; }
    bool isHeard() const { return heard >= 0; }
    bool isWrong() const { return isDetermined() && true_type >= 0 && determined_type != true_type; }
    int inferenceLatency() const { return determined - resumed; }
    int toldLatency() const { return heard - resumed; }
};

// Follows every change: the true ones when truth is given, otherwise those
// the coach was told of. A determination or a table counts for a change until
// that player's next change.
std::vector< ChangeFollowUp > followChanges( const Recording & recording,
                                             const std::optional< std::vector< TrueChange > > & truth,
                                             const std::vector< DeterminationRecord > & determinations,
                                             const std::vector< HeardTable > & heard );

}  // namespace report
}  // namespace marl

#endif
