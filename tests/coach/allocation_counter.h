#ifndef MARL_TESTS_COACH_ALLOCATION_COUNTER_H
#define MARL_TESTS_COACH_ALLOCATION_COUNTER_H

namespace marl {
namespace test {

// The number of calls of the global operator new (and new[]) in this test
// program so far. allocation_counter.cpp replaces those operators for the
// whole coach_tests program; compare two readings around the code under test.
long allocationCount();

}  // namespace test
}  // namespace marl

#endif
