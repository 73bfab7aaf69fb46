#ifndef MARL_APP_REPORT_BATCH_PAGE_H
#define MARL_APP_REPORT_BATCH_PAGE_H

// The report page of a batch of matches: the aggregate table (every match,
// then the medians and worst cases), the distributions of the inference and
// told latencies over every change of the batch, and each match's score.

#include "app/report/match_result.h"

#include <iosfwd>
#include <vector>

namespace marl {
namespace report {

void writeBatchPage( std::ostream & out, const std::vector< MatchResult > & matches );

}  // namespace report
}  // namespace marl

#endif
