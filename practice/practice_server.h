#ifndef MARL_PRACTICE_PRACTICE_SERVER_H
#define MARL_PRACTICE_PRACTICE_SERVER_H

#include "marl/param/player_type.h"
#include "marl/network/udp_socket.h"
#include "practice/body_physics.h"
#include "practice/coach_session.h"
#include "practice/freeform_delivery.h"
#include "practice/match.h"
#include "practice/match_records.h"
#include "practice/player_talk.h"
#include "practice/practice_options.h"
#include "practice/stand_in_coach.h"

#include <chrono>
#include <csignal>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace practice {

// The server side of the online coach protocol over UDP on 127.0.0.1: the
// init port, the coaches' sessions, the match and its clock (steps as the
// simulator step or the synchronous mode's (done) allow), the global views,
// the referee's words, the stand-in coaches and the files of the match.
// Single-threaded.
class PracticeServer : public MatchListener {
public:
    // server_param and player_param hold the run's parameters
    // (loadPracticeParams) and must outlive the server.
    PracticeServer( const PracticeOptions & options, const marl::ServerParam & server_param,
                    const marl::PlayerParam & player_param );
    ~PracticeServer() override;

    PracticeServer( const PracticeServer & ) = delete;
    PracticeServer & operator=( const PracticeServer & ) = delete;

    // Binds the init port and opens the truth file. Returns false, with a line
    // on standard error, when either fails.
    bool open();

    // The port actually bound (useful with port 0).
    int port() const;

    // Serves until the match is over and its coaches have left, the idle
    // time-out expires, or stop becomes nonzero. Returns the exit status.
    int run( const volatile std::sig_atomic_t & stop );

    // One datagram as the serving loop takes it, on the init port or on the
    // port of the coach of side, from sender. Replies go out as
    // usual. The loop's entry points; open for tests and fuzzing.
    void takeInitDatagram( const char * data, std::size_t length, const marl::Endpoint & sender );
    void takeCoachDatagram( SideID side, const char * data, std::size_t length, const marl::Endpoint & sender );

    const Match & match() const { return M_match; }
    const std::vector< marl::PlayerType > & types() const { return M_types; }

    void onRefereeWord( int cycle, const std::string & word ) override;
    void onTypeChange( int cycle, SideID side, int unum, int type ) override;
    void onDisturbance( int cycle, SideID side, int unum, Disturbance kind ) override;
    void onGoalieAppointed( int cycle, SideID side, int unum ) override;

private:
    using Clock = std::chrono::steady_clock;

    const PracticeOptions M_options;
    const marl::ServerParam & M_server_param;
    const marl::PlayerParam & M_player_param;
    std::mt19937 M_rng;
    std::vector< marl::PlayerType > M_types;
    BodyPhysics M_physics;
    Match M_match;
    BySide< StandInCoach > M_stand_in;
    MatchRecords M_records;
    FreeformDelivery M_delivery;
    PlayerTalk M_talk;
    SessionContext M_context;
    BySide< CoachSession > M_coaches;
    std::unique_ptr< marl::UDPSocket > M_init_port;
    bool M_started = false;        // the coaches waited for have connected: the match runs
    int M_init_port_refusals = 0;  // error replies sent from the init port
    Clock::time_point M_last_activity;
    Clock::time_point M_last_step;
    Clock::time_point M_over_time;
    std::string M_view_buffer;
    std::string M_received;  // the text of the datagram being handled

    bool anyCoachConnected() const;
    bool waitingForDone() const;
    int pollTimeoutMsec( Clock::time_point now ) const;
    bool stepDue( Clock::time_point now ) const;
    void doStep();
    void sendGlobalViews();

    // Takes every datagram waiting on the port of the coach of side, or on
    // the init port (NEUTRAL).
    void receiveAll( SideID side );
    void handleInit( const std::string & text, const marl::Endpoint & from );
    void sendFromInitPort( const marl::Endpoint & to, const std::string & text );
    void sendToAll( const std::string & text );
    void printSummary() const;
};

}  // namespace practice

#endif
