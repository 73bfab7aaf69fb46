#ifndef MARL_TESTS_SUPPORT_PARAM_RESTORER_H
#define MARL_TESTS_SUPPORT_PARAM_RESTORER_H

#include "marl/param/player_param.h"
#include "marl/param/server_param.h"

#include <gtest/gtest.h>

#include <string>

namespace marl {
namespace test {

// Keeps the process-wide server and player parameters of the moment and puts
// them back when it goes, so that a test's parameter messages do not leak;
// putting them back must print nothing.
class ParamRestorer {
public:
    ParamRestorer()
        : M_server( ServerParam::instance().toStr() )
        , M_player( PlayerParam::instance().toStr() )
    {}

    ~ParamRestorer()
    {
        ::testing::internal::CaptureStderr();
        ServerParam::instance().parse( M_server.c_str(), 13 );
        PlayerParam::instance().parse( M_player.c_str(), 13 );
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ( err, "" );
    }

    ParamRestorer( const ParamRestorer & ) = delete;
    ParamRestorer & operator=( const ParamRestorer & ) = delete;

private:
    const std::string M_server;
    const std::string M_player;
};

}  // namespace test
}  // namespace marl

#endif
