#ifndef MARL_TESTS_COMMON_STDERR_CAPTURE_H
#define MARL_TESTS_COMMON_STDERR_CAPTURE_H

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace marl {
namespace test {

// Captures standard error for the life of the object. lines() gives what was written, one entry
// per line, with a leading source location "UNIT.cpp:LINE " (or ".h") replaced by "@ " so that
// tests do not depend on line numbers.
class StderrCapture {
public:
    StderrCapture()
      {
          ::testing::internal::CaptureStderr();
      }

    ~StderrCapture()
      {
          if ( ! M_taken )
          {
              ::testing::internal::GetCapturedStderr();
          }
      }

    StderrCapture( const StderrCapture & ) = delete;
    StderrCapture & operator=( const StderrCapture & ) = delete;

    // Ends the capture; call once (this or lines()). Everything written, unchanged.
    std::string text()
      {
          M_taken = true;
          return ::testing::internal::GetCapturedStderr();
      }

    // Ends the capture; call once (this or text()).
    std::vector< std::string > lines()
      {
          M_taken = true;
          static const std::regex location( "^[a-z_]+\\.(cpp|h):[0-9]+ " );
          std::vector< std::string > result;
          std::istringstream in( ::testing::internal::GetCapturedStderr() );
          std::string line;
          while ( std::getline( in, line ) )
          {
              result.push_back( std::regex_replace( line, location, "@ ",
                                                    std::regex_constants::format_first_only ) );
          }
          return result;
      }

    // As lines(), with a leading location tag of the form "UNIT LINE" or "UNIT:LINE" of the
    // given source unit replaced by "@" (what follows the number is kept).
    std::vector< std::string > lines( const std::string & unit )
      {
          const std::regex tag( "^" + unit + "[ :][0-9]+" );
          std::vector< std::string > result = lines();
          for ( std::string & line : result )
          {
              line = std::regex_replace( line, tag, "@", std::regex_constants::format_first_only );
          }
          return result;
      }

private:
    bool M_taken = false;
};

}  // namespace test
}  // namespace marl

#endif
