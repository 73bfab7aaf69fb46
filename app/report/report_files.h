#ifndef MARL_APP_REPORT_REPORT_FILES_H
#define MARL_APP_REPORT_REPORT_FILES_H

// The names of the files the reports read (they read and write them whole
// with marl/compression/gzip_file.h).

#include <string>

namespace marl {
namespace report {

// The team of a recording named "TEAM-coach.ocl" or "TEAM-coach.ocl.gz";
// empty for another name.
std::string teamOfRecording( const std::string & path );

}  // namespace report
}  // namespace marl

#endif
