#ifndef MARL_COACH_AGENT_INIT_HANDSHAKE_H
#define MARL_COACH_AGENT_INIT_HANDSHAKE_H

namespace marl {

// The coach's part of the init handshake, and its recovery when the
// server's reply is lost. The init goes out again while the server has
// said nothing at all; once the server has spoken without a reply, another
// init would only be refused (error already_have_coach), so the side is
// learnt instead by asking for the team names, again after a while and
// after many messages without an answer. The agent sends what is due and
// tells this class what it sent and heard; this class decides nothing else.
class InitHandshake {
public:
    // how often the init goes out again while the server has said nothing
    static constexpr int INIT_RESEND_MSEC = 500;
    // how many messages may come after a question for the side before it
    // is asked again: its answer comes within a step
    static constexpr int SIDE_ASK_MESSAGES = 50;

    // What the coach should send after waiting.
    enum class Due { NOTHING, INIT, SIDE_QUESTION };

    // The server's reply arrived: the coach is connected.
    void replied() { M_replied = true; }
    bool hasReplied() const { return M_replied; }

    // An init went out.
    void initSent() { ++M_init_sends; }
    // A question for the side (the team names) went out.
    void sideAsked()
    {
        ++M_side_asks;
        M_heard_since_side_ask = 0;
    }

    // count messages were heard before the reply; true when the side
    // should be asked for now.
    bool heardBeforeReply( const int count );

    // What is due after waited_msec without a reply.
    Due dueAfterWaiting( long long waited_msec ) const;

private:
    bool M_replied = false;
    // some datagram of the server came before the reply
    bool M_heard_before_reply = false;
    int M_init_sends = 0;
    int M_side_asks = 0;
    // messages heard since the last question for the side, without an answer
    int M_heard_since_side_ask = 0;
};

}  // namespace marl

#endif
