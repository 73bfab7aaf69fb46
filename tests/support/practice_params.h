#ifndef MARL_TESTS_SUPPORT_PRACTICE_PARAMS_H
#define MARL_TESTS_SUPPORT_PRACTICE_PARAMS_H

#include "marl/param/player_param.h"
#include "marl/param/server_param.h"
#include "practice/practice_options.h"
#include "practice/practice_params.h"

#include <gtest/gtest.h>

namespace marl {
namespace test {

// The parameters a practice server runs with for the given options
// (loadPracticeParams), for tests that build the server or its parts (the
// match, its physics, its messages, its players' talk). Each holder has its
// own sets; neither copied nor moved, as the sets are not.
struct PracticeParams {
    ServerParam server;
    PlayerParam player;

    explicit PracticeParams( const practice::PracticeOptions & options = practice::PracticeOptions() )
    {
        EXPECT_TRUE( practice::loadPracticeParams( options, server, player ) );
    }
};

// The options with the given number of player types, the rest as built in.
inline practice::PracticeOptions
optionsWithTypes( const int player_types )
{
    practice::PracticeOptions options;
    options.player_types = player_types;
    return options;
}

}  // namespace test
}  // namespace marl

#endif
