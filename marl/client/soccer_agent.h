#ifndef MARL_CLIENT_SOCCER_AGENT_H
#define MARL_CLIENT_SOCCER_AGENT_H

#include <iostream>
#include <ostream>

namespace marl {

class BasicClient;
class CmdLineParser;

// The abstract agent that BasicClient drives. The client knows an agent only
// through the handle* operations below and calls them from its loop; the agent
// reaches the client through the pointer it keeps.
class SoccerAgent {
protected:
    // the client that runs this agent; not owned, null until init()
    BasicClient * M_client;

private:
    // writes into the buffer of the report stream; without a buffer every
    // write fails quietly (report lines off)
    mutable std::ostream M_report;
    std::ostream & M_error;

public:
    // The agent's report lines (the banner, the replies it reports, what it
    // determines, the finished line) go to report, its error and warning
    // lines to error; both must outlive the agent. Two agents given their own
    // streams print nothing into each other's.
    explicit SoccerAgent( std::ostream & report = std::cout, std::ostream & error = std::cerr );
    virtual ~SoccerAgent();

    SoccerAgent( const SoccerAgent & ) = delete;
    SoccerAgent & operator=( const SoccerAgent & ) = delete;

    // Writes the framework banner, keeps client (which must outlive the
    // agent's use of it and must not be null), splits the arguments into
    // command-line tokens and hands them to initImpl(), then to
    // finishInit(). Returns false, with the client's server-alive flag
    // cleared, when either fails.
    bool init( BasicClient * client, const int argc, const char * const * argv );

    // Where the report lines go from now on; null turns them off (the lines
    // are dropped). The stream must outlive the agent. reportStream() stays
    // the same object, writing into the buffer of the stream named last, so
    // the parts that were handed it follow.
    void setReportStream( std::ostream * os ) { M_report.rdbuf( os ? os->rdbuf() : nullptr ); }
    std::ostream & reportStream() const { return M_report; }
    std::ostream & errorStream() const { return M_error; }

protected:
    friend class BasicClient;

    // Reads the options and prepares the agent. false ends the program.
    virtual bool initImpl( CmdLineParser & cmd_parser ) = 0;

    // Called after initImpl() succeeded, when every option registry has
    // taken its tokens: the last checks and preparations. false, after
    // saying what is wrong, ends the program.
    virtual bool finishInit( const CmdLineParser & /*cmd_parser*/ ) { return true; }

    // Called once before the online loop. false ends the run at once.
    virtual bool handleStart() = 0;

    // Called once before the offline loop. false ends the run at once.
    virtual bool handleStartOffline() { return true; }

    // Called whenever the socket is readable.
    virtual void handleMessage() = 0;

    // Called over and over in offline mode, until the server-alive flag is
    // cleared.
    virtual void handleMessageOffline() {}

    // Called after each silent wait: the number of silent waits and the
    // milliseconds of silence since the last arrival.
    virtual void handleTimeout( const int timeout_count, const int waited_msec ) = 0;

    // Called when the loop ends; may be called twice, so it must be safe to
    // repeat.
    virtual void handleExit() = 0;
};

}  // namespace marl

#endif
