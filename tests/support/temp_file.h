#ifndef MARL_TESTS_SUPPORT_TEMP_FILE_H
#define MARL_TESTS_SUPPORT_TEMP_FILE_H

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace marl {
namespace test {

// A file of the given contents in the test's temporary directory, removed
// when the object goes. The path holds the process id, so tests of one
// program running in parallel do not share a file.
class TempFile {
private:
    const std::string M_path;

public:
    TempFile( const std::string & name,
              const std::string & contents )
        : M_path( ::testing::TempDir() + "marl_test_" + std::to_string( ::getpid() ) + "_" + name )
      {
          std::ofstream out( M_path.c_str(), std::ios::binary );
          out << contents;
      }

    ~TempFile() { std::remove( M_path.c_str() ); }

    TempFile( const TempFile & ) = delete;
    TempFile & operator=( const TempFile & ) = delete;

    const std::string & path() const { return M_path; }
};

}  // namespace test
}  // namespace marl

#endif
