#ifndef MARL_PRACTICE_COACH_SESSION_H
#define MARL_PRACTICE_COACH_SESSION_H

#include "marl/network/endpoint.h"
#include "practice/coach_port.h"
#include "practice/field.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace practice {

class FreeformDelivery;
class Match;

// What the coaches' commands act on, shared by both sessions and kept up to
// date by the server.
struct SessionContext {
    Match & match;
    FreeformDelivery & delivery;
    const marl::ServerParam & server_param;  // the run's, held by the server's owner
    BySide< std::string > team_names;
    int playon_start_cycle = 0;  // origin of the freeform windows in play_on
    bool verbose = false;        // every command and its reply on standard output
};

// One coach's conversation with the server, over its CoachPort: whether it
// is connected and at which protocol version, what it asked for (the eye,
// compression), the synchronous mode's (think) and (done), and its commands,
// each answered with the server's reply. Counts what the summary prints.
// Single-threaded; the context outlives the session.
class CoachSession {
public:
    using Clock = std::chrono::steady_clock;

    // late_freeforms: freeforms said in a set play to refuse as if they came
    // after the kick.
    CoachSession( SideID side, SessionContext & context, int late_freeforms );

    CoachPort & port() { return M_port; }
    const CoachPort & port() const { return M_port; }

    // A coach of version whose init came from coach. Whatever an earlier
    // connection asked for (the eye, compression, a (done) due) is forgotten.
    // False when its port cannot be opened.
    bool connect( const marl::Endpoint & coach, double version );

    // One command of the connected coach: its reply goes back (none for
    // (done) and (bye)); a reply other than ok counts as a refusal.
    void handleCommand( const std::string & text );

    void send( const std::string & text ) { M_port.send( text ); }

    // Sends (think): the coach's (done) is due from now.
    void sendThink();

    bool connected() const { return M_connected; }
    // The version of the last init, 0 before any.
    double version() const { return M_version; }
    bool eye() const { return M_eye; }
    bool waitingForDone() const { return M_waiting_done; }
    // Whether the (done) due since the last (think) is late by wait_msec.
    bool doneOverdue( Clock::time_point now, int wait_msec ) const;

    int tilesAcknowledged() const { return M_tiles_acknowledged; }
    int freeformCount() const { return M_freeform_count; }
    int refusedCommands() const { return M_refused_commands; }

private:
    const SideID M_side;
    SessionContext & M_context;
    CoachPort M_port;
    bool M_connected = false;
    double M_version = 0.0;
    bool M_eye = false;
    bool M_waiting_done = false;
    Clock::time_point M_think_sent;
    int M_freeform_count = 0;
    int M_late_freeforms_left = 0;  // set-play freeforms still to take as late
    int M_tiles_acknowledged = 0;
    int M_refused_commands = 0;

    // Command handlers: each returns the reply, empty for none.
    std::string commandChangePlayerType( const std::string & text );
    std::string commandTeamGraphic( const std::string & text );
    std::string commandSay( const std::string & text );
    std::string commandEye( const std::string & text );
    std::string commandLook( const std::string & text );
    std::string commandCheckBall( const std::string & text );
    std::string commandTeamNames( const std::string & text );
    std::string commandCompression( const std::string & text );
    std::string commandBye( const std::string & text );
    std::string commandDone( const std::string & text );

    bool freeformAllowedNow() const;
    // Nothing asked for any more: the eye off, no (done) due, plain text.
    void forgetRequests();
};

// The command's keyword: the word after the opening parenthesis.
std::string commandKeyword( const std::string & text );

// Reads the text with a scanf format that ends in "%n" and checks that the
// whole text was consumed.
template < typename... Args >
bool
scanWhole( const std::string & text, const char * format, int expected, Args *... args )
{
    int consumed = -1;
    const int read = std::sscanf( text.c_str(), format, args..., &consumed );
    return read == expected && consumed == static_cast< int >( text.size() );
}

// Freeform messages a coach may have sent by cycle: count_max, and
// count_max more from each positive multiple of normal_time on (the end of
// normal time, then every as long stretch of extra time).
int freeformBudget( int cycle, int normal_time, int count_max );

// Whether text is a valid 8 x 8 tile of a team graphic: the header string
// "8 8 COLOURS 1", COLOURS colour strings and 8 pixel rows of 8 characters.
bool validTile( const std::vector< std::string > & strings );

}  // namespace practice

#endif
