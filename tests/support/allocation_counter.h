#ifndef MARL_TESTS_SUPPORT_ALLOCATION_COUNTER_H
#define MARL_TESTS_SUPPORT_ALLOCATION_COUNTER_H

namespace marl {
namespace test {

// The number of calls of the global operator new (every form: plain, array, nothrow, aligned)
// in this program so far. allocation_counter.cpp replaces those operators for the whole program
// it is linked into (the coach tests, the allocation benchmark); compare two readings around
// the code under test.
long allocationCount();

}  // namespace test
}  // namespace marl

#endif
