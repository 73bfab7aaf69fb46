#ifndef MARL_TESTS_SUPPORT_OUTPUT_CAPTURE_H
#define MARL_TESTS_SUPPORT_OUTPUT_CAPTURE_H

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace marl {
namespace test {

// What a piece of code wrote to standard output and standard error.
struct Output {
    std::string out;
    std::string err;
};

// Runs f and returns what it wrote to standard output and standard error.
// f may hold assertions: a fatal one ends f, and the capture still ends.
inline
Output
outputOf( const std::function< void() > & f )
{
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    f();
    Output o;
    o.out = ::testing::internal::GetCapturedStdout();
    o.err = ::testing::internal::GetCapturedStderr();
    return o;
}

}  // namespace test
}  // namespace marl

#endif
