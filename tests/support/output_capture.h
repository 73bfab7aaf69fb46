#ifndef MARL_TESTS_SUPPORT_OUTPUT_CAPTURE_H
#define MARL_TESTS_SUPPORT_OUTPUT_CAPTURE_H

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace marl {
namespace test {

// What a piece of code wrote to standard output and standard error.
struct Output {
    std::string out;
    std::string err;
};

// Captures standard error, and standard output too when asked, for the life of the object: the
// one way the tests read what the code under test writes. Standard output is left alone unless
// asked for because GoogleTest reports failures there, and a capture would hide them.
class OutputCapture {
public:
    enum class Streams {
        ERR,
        OUT_AND_ERR,
    };

    explicit OutputCapture( const Streams streams = Streams::ERR )
        : M_out( streams == Streams::OUT_AND_ERR )
    {
        if ( M_out )
        {
            ::testing::internal::CaptureStdout();
        }
        ::testing::internal::CaptureStderr();
    }

    ~OutputCapture()
    {
        if ( !M_taken )
        {
            take();
        }
    }

    OutputCapture( const OutputCapture & ) = delete;
    OutputCapture & operator=( const OutputCapture & ) = delete;

    // Ends the capture; call once (this, text() or lines()). Everything written, unchanged;
    // out stays empty when standard output was not captured.
    Output take()
    {
        M_taken = true;
        Output o;
        if ( M_out )
        {
            o.out = ::testing::internal::GetCapturedStdout();
        }
        o.err = ::testing::internal::GetCapturedStderr();
        return o;
    }

    // Ends the capture; what was written to standard error, unchanged.
    std::string text() { return take().err; }

    // Ends the capture; what was written to standard error, one entry per line, with a leading
    // source location "UNIT.cpp:LINE " (or ".h") replaced by "@ " so that tests do not depend
    // on line numbers.
    std::vector< std::string > lines()
    {
        static const std::regex location( "^[a-z_]+\\.(cpp|h):[0-9]+ " );
        std::vector< std::string > result;
        std::istringstream in( text() );
        std::string line;
        while ( std::getline( in, line ) )
        {
            result.push_back( std::regex_replace( line, location, "@ ", std::regex_constants::format_first_only ) );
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
    const bool M_out;
    bool M_taken = false;
};

// Runs f and returns what it wrote to standard output and standard error.
// f may hold assertions: a fatal one ends f, and the capture still ends.
inline Output
outputOf( const std::function< void() > & f )
{
    OutputCapture capture( OutputCapture::Streams::OUT_AND_ERR );
    f();
    return capture.take();
}

}  // namespace test
}  // namespace marl

#endif
