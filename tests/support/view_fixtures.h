#ifndef MARL_TESTS_SUPPORT_VIEW_FIXTURES_H
#define MARL_TESTS_SUPPORT_VIEW_FIXTURES_H

#include "support/fixture_file.h"

#include <string>

namespace marl {
namespace test {

// Full global views of 22 players at cycle 120, in the grammar of protocol
// 7 and later and in the older one; the same players in both. Left team
// VELDOR_base, right team OPP_team, goalies number 1. Only the newer grammar
// carries marks: left 9 points to 45.5, left 10 kicked, right 4 tackles,
// right 7 points to -120, kicked and tackles.
inline std::string
fullViewV7()
{
    return fixtureLines( "see_global/full_v7.txt" ).at( 0 );
}

// The same view as the current server sends it from protocol 14 on, with
// the foul and card marks: left 3 charged with a foul and booked, left 9 (still
// pointing) sent off, right 6 charged with a foul, right 8 booked.
inline std::string
fullViewV19()
{
    return fixtureLines( "see_global/full_v19.txt" ).at( 0 );
}

inline std::string
fullViewV6()
{
    return fixtureLines( "see_global/full_v6.txt" ).at( 0 );
}

}  // namespace test
}  // namespace marl

#endif
