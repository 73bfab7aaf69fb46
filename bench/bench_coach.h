#ifndef MARL_BENCH_BENCH_COACH_H
#define MARL_BENCH_BENCH_COACH_H

#include "marl/coach/agent/coach_agent.h"
#include "marl/client/basic_client.h"

namespace marl_bench {

// A coach agent as the program runs it, in offline client mode so that its
// commands go nowhere, with an empty strategy.
// After construction it runs as "VELDOR_base" on the left side over the
// parameter sets of the fixtures (parameterMessages, read as the server's), with the say-message
// parsers of the ball, pass and one-player messages, and has heard the
// referee's "play_on" at cycle 0 and hidden type changes of opponents 2 to
// 11, so that the next views are ordinary play with ten opponents under
// analysis. What the set-up writes to standard output is discarded.
class BenchCoach : public marl::CoachAgent {
public:
    BenchCoach();

    // Whether every opponent but the goalie is still under analysis.
    bool opponentsUnderAnalysis() const;

protected:
    void actionImpl() override {}

private:
    marl::BasicClient M_client;
};

}  // namespace marl_bench

#endif
