#ifndef MARL_APP_REPORT_REPORT_FILES_H
#define MARL_APP_REPORT_REPORT_FILES_H

// The files the reports read and write: the inputs, plain or gzip, and the
// pages and results written whole.

#include <string>

namespace marl {
namespace report {

// Writes text to path, replacing what it held; false when it cannot be
// written whole.
bool writeOutputFile( const std::string & path, const std::string & text );

// The team of a recording named "TEAM-coach.ocl" or "TEAM-coach.ocl.gz";
// empty for another name.
std::string teamOfRecording( const std::string & path );

}  // namespace report
}  // namespace marl

#endif
