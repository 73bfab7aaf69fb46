#ifndef MARL_PRACTICE_MATCH_RECORDS_H
#define MARL_PRACTICE_MATCH_RECORDS_H

#include "practice/disturbance.h"
#include "practice/field.h"

#include <fstream>
#include <iosfwd>
#include <vector>

namespace practice {

class FreeformDelivery;
class Match;
struct PracticeOptions;

// The files a practice match writes for those who judge a coach against the
// truth (each only when its option names one): the type changes, every
// player's stamina after each step, the disturbed steps, the freeforms the
// players heard and the say messages they said. Keeps the match's type
// changes for the summary.
class MatchRecords {
public:
    // Opens the files the options name. False, with a line on standard error
    // naming the file, when one cannot be written.
    bool open( const PracticeOptions & options );

    // Where FreeformDelivery and PlayerTalk write: the streams of the heard
    // and the said file, which open() opens when the options name them.
    std::ofstream * heardStream() { return &M_heard; }
    std::ofstream * saidStream() { return &M_said; }

    void typeChange( int cycle, SideID side, int unum, int type );
    // Every player's stamina, effort and capacity after the step.
    void stamina( const Match & match );
    void disturbance( int cycle, SideID side, int unum, Disturbance kind );

    // One line per type change of a side whose opponents have a coach: when
    // those players first heard the type (or never).
    void printToldTypes( std::ostream & os, const FreeformDelivery & delivery, const BySide< bool > & has_coach ) const;

private:
    struct TypeChange {
        int cycle;
        SideID side;
        int unum;
        int type;
    };
    std::vector< TypeChange > M_type_changes;
    std::ofstream M_truth;
    std::ofstream M_stamina;
    std::ofstream M_disturbances;
    std::ofstream M_heard;
    std::ofstream M_said;
};

}  // namespace practice

#endif
