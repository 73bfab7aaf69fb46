#ifndef MARL_COACH_AGENT_FREEFORM_ANSWERS_H
#define MARL_COACH_AGENT_FREEFORM_ANSWERS_H

#include <deque>

namespace marl {

// The freeform messages said and not yet answered. The server answers each
// in order, "(ok say)" or a refusal; a message whose answer has not come
// within FREEFORM_ANSWER_STEPS decisions is counted as lost (the message or
// its answer). Beyond FREEFORM_RESAYS_IN_A_ROW losses in a row the server
// (or the replay of another coach's recording) answers none, and saying the
// messages again would only spend the budget. Time is counted in the
// coach's decision steps.
class FreeformAnswers {
public:
    // decision steps a freeform message may wait for its answer
    static constexpr long FREEFORM_ANSWER_STEPS = 3;
    // lost messages in a row that are still said again
    static constexpr int FREEFORM_RESAYS_IN_A_ROW = 2;

    // A message went out at decision step.
    void said( const long step ) { M_unanswered.push_back( step ); }
    // The oldest message was answered.
    void answered();
    // Counts the messages still unanswered at step that have waited their
    // time as lost, and returns how many.
    int collectLost( const long step );
    // Messages lost in a row, since the server last answered one.
    int lostInARow() const { return M_lost_in_a_row; }
    // Too many in a row were lost to say them again.
    bool givenUp() const { return M_lost_in_a_row > FREEFORM_RESAYS_IN_A_ROW; }

private:
    // the decision steps at which the unanswered messages went out, oldest first
    std::deque< long > M_unanswered;
    int M_lost_in_a_row = 0;
};

}  // namespace marl

#endif
