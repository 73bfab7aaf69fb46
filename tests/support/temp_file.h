#ifndef MARL_TESTS_SUPPORT_TEMP_FILE_H
#define MARL_TESTS_SUPPORT_TEMP_FILE_H

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace marl {
namespace test {

// A file of the given contents in the test's temporary directory, removed
// when the object goes. The path holds the process id, so tests of one
// program running in parallel do not share a file.
class TempFile {
private:
    const std::string M_path;

public:
    TempFile( const std::string & name, const std::string & contents )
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

// A fresh directory under /tmp, removed with the files named through file()
// when the object goes. path() is empty when it could not be made.
class TempDir {
private:
    std::string M_path;
    std::vector< std::string > M_files;

public:
    TempDir()
    {
        char name[] = "/tmp/marl_test_XXXXXX";
        const char * dir = ::mkdtemp( name );
        M_path = dir ? dir : "";
    }

    ~TempDir()
    {
        for ( const std::string & f : M_files )
        {
            std::remove( ( M_path + "/" + f ).c_str() );
        }
        ::rmdir( M_path.c_str() );
    }

    TempDir( const TempDir & ) = delete;
    TempDir & operator=( const TempDir & ) = delete;

    const std::string & path() const { return M_path; }

    // The path of a file in the directory, which the destructor removes.
    std::string file( const std::string & name )
    {
        M_files.push_back( name );
        return M_path + "/" + name;
    }
};

// The whole contents of a file; empty when it cannot be read.
inline std::string
readFile( const std::string & path )
{
    std::ifstream in( path );
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace test
}  // namespace marl

#endif
