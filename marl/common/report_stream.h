#ifndef MARL_COMMON_REPORT_STREAM_H
#define MARL_COMMON_REPORT_STREAM_H

#include <ostream>

namespace marl {

// Where the framework writes its own report lines: the banner, the replies
// it reports, the opponent types it determines, the "finished." line.
// Standard output unless a coach chooses another stream, or none (null: the
// lines are dropped). Errors and warnings still go to standard error, and
// the help text that --help asks for to standard output.
std::ostream & reportStream();

// The stream must outlive every use; null turns the report lines off.
// Process-wide, like the parameter sets: set it before init().
void setReportStream( std::ostream * os );

}  // namespace marl

#endif
