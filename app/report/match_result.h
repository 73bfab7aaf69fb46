#ifndef MARL_APP_REPORT_MATCH_RESULT_H
#define MARL_APP_REPORT_MATCH_RESULT_H

// The figures of one match that a batch gathers, their result file (one
// "KEY VALUE..." line each, written by the match report, merged by the batch
// report) and the batch's aggregate of them in JSON and CSV.

#include "app/report/match_record.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace marl {
namespace report {

struct MatchResult {
    std::string name;
    int goals_for = 0;
    int goals_against = 0;
    int changes = 0;
    int determined = 0;
    // wrong determinations; nothing without truth
    std::optional< int > wrong;
    int refused = 0;
    // one entry per determined change, per heard one, in the order of the changes
    std::vector< int > inference;
    std::vector< int > told;
};

MatchResult summarise( const std::string & name, const Recording & recording,
                       const std::vector< ChangeFollowUp > & changes, bool has_truth );

void writeResult( std::ostream & out, const MatchResult & result );

// Reads a result file; nothing when a line is not one writeResult writes.
std::optional< MatchResult > readResult( std::istream & in );

// The median of values (the mean of the two middle ones for an even count);
// nothing for no values.
std::optional< double > median( std::vector< int > values );

// The largest of values; nothing for no values.
std::optional< double > largest( const std::vector< int > & values );

// Every value of list of every match, in the order of the matches.
std::vector< int > pooled( const std::vector< MatchResult > & matches, std::vector< int > MatchResult::*list );

// The aggregate of a batch: every match's figures, then over the batch the
// medians and the worst cases (the longest latencies, the most wrong and
// refused, the fewest determined, the fewest goals for and the most against).
void writeAggregateJson( std::ostream & out, const std::vector< MatchResult > & matches );
void writeAggregateCsv( std::ostream & out, const std::vector< MatchResult > & matches );

// The aggregate as a table of text: the header, one row per match, then the
// rows "median" and "worst" over the batch; a missing figure is empty.
std::vector< std::vector< std::string > > aggregateTable( const std::vector< MatchResult > & matches );

}  // namespace report
}  // namespace marl

#endif
