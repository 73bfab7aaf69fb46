#ifndef MARL_PRACTICE_PRACTICE_SERVER_H
#define MARL_PRACTICE_PRACTICE_SERVER_H

#include "marl/common/player_type.h"
#include "marl/compression/gzcompressor.h"
#include "marl/network/sender_filter.h"
#include "practice/body_physics.h"
#include "practice/freeform_delivery.h"
#include "practice/match.h"
#include "practice/player_talk.h"
#include "practice/practice_options.h"
#include "practice/stand_in_coach.h"

#include <netinet/in.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace practice {

// The server side of the online coach protocol over UDP on 127.0.0.1: the
// init port, one port of its own per accepted coach, the replies to the
// coach commands, the global view, the referee, the stand-in coaches, the
// synchronous mode, the truth file and the disturbances file.
// Single-threaded.
class PracticeServer : public MatchListener {
public:
    // ServerParam::instance() and PlayerParam::instance() must hold the run's
    // parameters (loadPracticeParams) before construction.
    explicit PracticeServer(const PracticeOptions & options);
    ~PracticeServer() override;

    PracticeServer(const PracticeServer &) = delete;
    PracticeServer & operator=(const PracticeServer &) = delete;

    // Binds the init port and opens the truth file. Returns false, with a line
    // on standard error, when either fails.
    bool open();

    // The port actually bound (useful with port 0).
    int port() const { return M_port; }

    // Serves until the match is over and its coaches have left, the idle
    // time-out expires, or stop becomes nonzero. Returns the exit status.
    int run(const volatile std::sig_atomic_t & stop);

    // One datagram as the serving loop takes it: on the init port (side -1)
    // or on the port of the coach of side (LEFT, RIGHT), from sender. Replies
    // go out as usual. The loop's entry point; open for tests and fuzzing.
    void takeDatagram(int side,
                      const char * data,
                      std::size_t length,
                      const sockaddr_in & from);

    const Match & match() const { return M_match; }
    const std::vector<marl::PlayerType> & types() const { return M_types; }

    void onRefereeWord(int cycle,
                       const std::string & word) override;
    void onTypeChange(int cycle,
                      int side,
                      int unum,
                      int type) override;
    void onDisturbance(int cycle,
                       int side,
                       int unum,
                       Disturbance kind) override;

private:
    using Clock = std::chrono::steady_clock;

    struct CoachLink {
        explicit CoachLink(int side);

        // the dedicated port takes datagrams only from the sender of the init
        marl::SenderFilter guard;
        bool connected = false;
        bool said_bye = false;
        int fd = -1;
        sockaddr_in peer{};
        double version = 0.0;
        bool eye = false;
        bool waiting_done = false;
        Clock::time_point think_sent;
        std::unique_ptr<marl::GZCompressor> compressor;
        std::unique_ptr<marl::GZDecompressor> decompressor;
        int pending_compression = -1;  // level to switch to once the confirmation is out
        int freeform_count = 0;
        int late_freeforms_left = 0;  // set-play freeforms still to take as late
        int tiles_acknowledged = 0;
        int refused_commands = 0;
    };

    const PracticeOptions M_options;
    std::mt19937 M_rng;
    std::vector<marl::PlayerType> M_types;
    BodyPhysics M_physics;
    Match M_match;
    StandInCoach M_stand_in[2];
    CoachLink M_coaches[2];
    std::string M_team_names[2];
    int M_init_fd = -1;
    int M_port = 0;
    std::ofstream M_truth;
    std::ofstream M_stamina;
    std::ofstream M_disturbances;
    std::ofstream M_heard;
    FreeformDelivery M_delivery;
    std::ofstream M_said;
    PlayerTalk M_talk;
    // Every type change of the match, for the summary: when the other side's
    // players heard it.
    struct TypeChange {
        int cycle;
        int side;
        int unum;
        int type;
    };
    std::vector<TypeChange> M_type_changes;
    bool M_started = false;           // the coaches waited for have connected: the match runs
    int M_playon_start_cycle = 0;
    int M_init_port_refusals = 0;     // error replies sent from the init port
    Clock::time_point M_last_activity;
    Clock::time_point M_last_step;
    Clock::time_point M_over_time;
    std::string M_view_buffer;
    std::string M_send_buffer;

    bool anyCoachConnected() const;
    bool waitingForDone() const;
    bool allCoachesGone() const;
    int pollTimeoutMsec(Clock::time_point now) const;
    bool stepDue(Clock::time_point now) const;
    void doStep();
    // Every player's stamina, effort and capacity after the step, to the
    // stamina file when one is open.
    void writeStamina();
    void sendGlobalViews();

    void receiveAll(int fd,
                    int side);
    void handleInitPort(const std::string & text,
                        const sockaddr_in & from);
    void handleInit(const std::string & text,
                    const sockaddr_in & from);
    void handleCommand(int side,
                       const std::string & text);

    // Command handlers: each returns the reply, empty for none.
    std::string commandChangePlayerType(int side, const std::string & text);
    std::string commandTeamGraphic(int side, const std::string & text);
    std::string commandSay(int side, const std::string & text);
    std::string commandEye(int side, const std::string & text);
    std::string commandLook(int side, const std::string & text);
    std::string commandCheckBall(int side, const std::string & text);
    std::string commandTeamNames(int side, const std::string & text);
    std::string commandCompression(int side, const std::string & text);
    std::string commandBye(int side, const std::string & text);
    std::string commandDone(int side, const std::string & text);

    void applyPendingCompression(CoachLink & coach);
    bool freeformAllowedNow() const;
    void send(CoachLink & coach,
              const std::string & text);
    void sendFromInitPort(const sockaddr_in & to,
                          const std::string & text);
    void sendToAll(const std::string & text);
    void printSummary() const;
    void printToldTypes() const;
};

// Datagram text up to its first NUL, without trailing blanks and newlines.
std::string datagramText(const char * data,
                         std::size_t length);

// Freeform messages a coach may have sent by cycle: count_max, and
// count_max more from each positive multiple of normal_time on (the end of
// normal time, then every as long stretch of extra time).
int freeformBudget(int cycle,
                   int normal_time,
                   int count_max);

// Whether text is a valid 8 x 8 tile of a team graphic: the header string
// "8 8 COLOURS 1", COLOURS colour strings and 8 pixel rows of 8 characters.
bool validTile(const std::vector<std::string> & strings);

}  // namespace practice

#endif
