#ifndef MARL_TESTS_SUPPORT_DLOG_CAPTURE_H
#define MARL_TESTS_SUPPORT_DLOG_CAPTURE_H

#include "marl/common/game_time.h"
#include "marl/common/logger.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace marl {
namespace test {

// Switches the given debug log (an agent's, or one a test hands to a part) on at the given levels
// for the life of the object, into a scratch file, and hands back the records written meanwhile,
// each as "LEVEL M TEXT" (the cycle stamp removed). The log is switched off and its pending
// records discarded at the end; it must outlive the capture.
class DlogCapture {
public:
    DlogCapture( Logger & log, const std::int32_t levels )
        : M_log( log )
        , M_levels( levels )
    {
        if ( !M_log.isOpen() )
        {
            M_log.open( ::testing::TempDir() + "marl_dlog_capture_" + std::to_string( ::getpid() ) + ".log" );
        }
        M_log.setLogFlag( &clock(), -1, false );
        M_log.setLogFlag( &clock(), M_levels, true );
        M_log.clear();
    }

    ~DlogCapture()
    {
        M_log.setLogFlag( &clock(), -1, false );
        M_log.clear();
    }

    DlogCapture( const DlogCapture & ) = delete;
    DlogCapture & operator=( const DlogCapture & ) = delete;

    // The records since construction or the last take(), then forgets them.
    std::vector< std::string > take()
    {
        std::vector< std::string > lines;
        std::istringstream in( M_log.pending() );
        std::string line;
        while ( std::getline( in, line ) )
        {
            const std::string::size_type blank = line.find( ' ' );
            lines.push_back( blank == std::string::npos ? line : line.substr( blank + 1 ) );
        }
        M_log.clear();
        return lines;
    }

private:
    static const GameTime & clock()
    {
        static const GameTime S_time( 0, 0 );
        return S_time;
    }

    Logger & M_log;
    const std::int32_t M_levels;
};

}  // namespace test
}  // namespace marl

#endif
