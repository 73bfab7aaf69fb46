#ifndef MARL_TESTS_SUPPORT_PROGRAMS_H
#define MARL_TESTS_SUPPORT_PROGRAMS_H

// The project's programs that end-to-end tests run. The build names a
// program's path only to the test programs that it builds after that
// program, so a test never runs a program older than its own build.

#include <string>

namespace marl {
namespace test {

#ifdef MARL_SAMPLE_COACH_PROGRAM
inline std::string
coachProgram()
{
    return MARL_SAMPLE_COACH_PROGRAM;
}
#endif

#ifdef MARL_MATCH_REPORT_PROGRAM
inline std::string
matchReportProgram()
{
    return MARL_MATCH_REPORT_PROGRAM;
}
#endif

#ifdef MARL_BATCH_REPORT_PROGRAM
inline std::string
batchReportProgram()
{
    return MARL_BATCH_REPORT_PROGRAM;
}
#endif

#ifdef MARL_PRACTICE_SERVER_PROGRAM
inline std::string
practiceServerProgram()
{
    return MARL_PRACTICE_SERVER_PROGRAM;
}
#endif

}  // namespace test
}  // namespace marl

#endif
