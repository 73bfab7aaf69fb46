#ifndef MARL_APP_REPORT_BATCH_PAGE_H
#define MARL_APP_REPORT_BATCH_PAGE_H

// The report page of a batch of matches: the aggregate table (every match,
// then the medians and worst cases; a match's name links its own page when it
// has one), the distributions of the inference and told latencies over every
// change of the batch, and each match's score.

#include "app/report/match_result.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace marl {
namespace report {

// report_links: for each match, in the same order, the address of its report
// page relative to the batch page, or empty when it has none; shorter than
// matches means none for the rest.
void writeBatchPage( std::ostream & out, const std::vector< MatchResult > & matches,
                     const std::vector< std::string > & report_links = {} );

}  // namespace report
}  // namespace marl

#endif
