#ifndef MARL_HEARING_AUDIO_MEMORY_H
#define MARL_HEARING_AUDIO_MEMORY_H

#include "marl/common/game_time.h"
#include "marl/common/logger.h"
#include "marl/geometry/angle_deg.h"
#include "marl/geometry/vector_2d.h"

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

namespace marl {

// The store of everything decoded from the own players' say messages. For each kind of datum it
// keeps the records heard in the latest cycle in which that kind was heard, in arrival order,
// each with its speaker. The first record of a newer time replaces the kind's older records; a
// kind not heard for a while keeps its old records and time.
//
// Shared by the say-message parsers that write it and the world model that holds it. The memory
// owns its records; references returned by the readers stay valid until the next setter call.
class AudioMemory {
public:
    // Records kept per kind and time. Eleven speakers fill a few each; a record beyond the limit
    // (only a flood of messages within one time produces it) is dropped without a word, so that
    // the store cannot grow without end while the clock stands.
    static constexpr std::size_t MAX_RECORDS_PER_TIME = 256;

    struct Ball {
        int sender;
        Vector2D pos;
        Vector2D vel;
    };

    struct Pass {
        int sender;
        int receiver;
        Vector2D receive_pos;
    };

    // A teammate's interception: unum 1 to 11.
    struct OurIntercept {
        int sender;
        int interceptor;
        int cycle;
    };

    // An opponent's interception: unum 1 to 11 within the opponent team.
    struct OppIntercept {
        int sender;
        int interceptor;
        int cycle;
    };

    // The opponent goalie.
    struct Goalie {
        int sender;
        Vector2D pos;
        AngleDeg body;
    };

    // unum 1 to 11 is a teammate, 12 to 22 an opponent (opponent n is 11 + n).
    struct Player {
        int sender;
        int unum;
        Vector2D pos;
        double body;     // degrees, -360 when unknown
        double stamina;  // -1 when unknown
    };

    struct OffsideLine {
        int sender;
        double x;
    };

    struct DefenseLine {
        int sender;
        double x;
    };

    struct WaitRequest {
        int sender;
    };

    struct PassRequest {
        int sender;
        Vector2D pos;
    };

    struct RunRequest {
        int sender;
        int runner;
        Vector2D pos;
    };

    // rate 0 to 1
    struct Stamina {
        int sender;
        double rate;
    };

    // rate 0 to 1
    struct Recovery {
        int sender;
        double rate;
    };

    struct Dribble {
        int sender;
        Vector2D target;
        int count;
    };

    struct FreeMessage {
        int sender;
        std::string message;
    };

private:
    Logger M_own_log;
    Logger * M_log = &M_own_log;

    GameTime M_time;  // time of the most recent setter call

    std::vector< Ball > M_ball;
    GameTime M_ball_time;

    std::vector< Pass > M_pass;
    GameTime M_pass_time;

    std::vector< OurIntercept > M_our_intercept;
    GameTime M_our_intercept_time;

    std::vector< OppIntercept > M_opp_intercept;
    GameTime M_opp_intercept_time;

    std::vector< Goalie > M_goalie;
    GameTime M_goalie_time;

    std::vector< Player > M_player;
    GameTime M_player_time;

    std::vector< OffsideLine > M_offside_line;
    GameTime M_offside_line_time;

    std::vector< DefenseLine > M_defense_line;
    GameTime M_defense_line_time;

    std::vector< WaitRequest > M_wait_request;
    GameTime M_wait_request_time;

    std::vector< PassRequest > M_pass_request;
    GameTime M_pass_request_time;

    std::vector< RunRequest > M_run_request;
    GameTime M_run_request_time;

    std::vector< Stamina > M_stamina;
    GameTime M_stamina_time;

    std::vector< Recovery > M_recovery;
    GameTime M_recovery_time;

    std::vector< Dribble > M_dribble;
    GameTime M_dribble_time;

    std::vector< FreeMessage > M_free_message;
    GameTime M_free_message_time;

public:
    AudioMemory();
    virtual ~AudioMemory() = default;

    AudioMemory( const AudioMemory & ) = delete;
    AudioMemory & operator=( const AudioMemory & ) = delete;

    // The debug log that the setters and the parsers writing here write to: a log of the
    // memory's own, never opened (every record dropped), until setLogger names the owner's (the
    // agent's, through its world model), which must outlive the memory's use of it.
    void setLogger( Logger & log ) { M_log = &log; }
    Logger & log() const { return *M_log; }

    // Every setter logs its datum at the world level, empties the kind's records when they belong
    // to another time, appends the new record and makes `time` the kind's and the memory's time.

    virtual void setBall( const int sender, const Vector2D & pos, const Vector2D & vel, const GameTime & time );

    virtual void setPass( const int sender, const int receiver, const Vector2D & pos, const GameTime & time );

    // unum above 11 is opponent unum - 11; cycles are stored as max(0, cycle - 1).
    virtual void setIntercept( const int sender, const int unum, const int cycle, const GameTime & time );

    virtual void setOpponentGoalie( const int sender, const Vector2D & pos, const AngleDeg & body,
                                    const GameTime & time );

    // Body and stamina unknown: stored as -360 and -1.
    virtual void setPlayer( const int sender, const int unum, const Vector2D & pos, const GameTime & time );

    virtual void setPlayer( const int sender, const int unum, const Vector2D & pos, const double body,
                            const double stamina, const GameTime & time );

    virtual void setOffsideLine( const int sender, const double offside_line_x, const GameTime & time );

    virtual void setDefenseLine( const int sender, const double defense_line_x, const GameTime & time );

    virtual void setWaitRequest( const int sender, const GameTime & time );

    virtual void setPassRequest( const int sender, const Vector2D & request_pos, const GameTime & time );

    virtual void setRunRequest( const int sender, const int runner, const Vector2D & request_pos,
                                const GameTime & time );

    virtual void setStamina( const int sender, const double rate, const GameTime & time );

    virtual void setRecovery( const int sender, const double rate, const GameTime & time );

    virtual void setDribbleTarget( const int sender, const Vector2D & pos, const int count, const GameTime & time );

    virtual void setFreeMessage( const int sender, const std::string & message, const GameTime & time );

    // Writes every record of the kinds heard at the latest time, as (SENDER "KIND") groups.
    virtual std::ostream & printDebug( std::ostream & os ) const;

    // time of the most recent setter call
    const GameTime & time() const { return M_time; }

    const std::vector< Ball > & ball() const { return M_ball; }
    const GameTime & ballTime() const { return M_ball_time; }

    const std::vector< Pass > & pass() const { return M_pass; }
    const GameTime & passTime() const { return M_pass_time; }

    const std::vector< OurIntercept > & ourIntercept() const { return M_our_intercept; }
    const GameTime & ourInterceptTime() const { return M_our_intercept_time; }

    const std::vector< OppIntercept > & oppIntercept() const { return M_opp_intercept; }
    const GameTime & oppInterceptTime() const { return M_opp_intercept_time; }

    const std::vector< Goalie > & goalie() const { return M_goalie; }
    const GameTime & goalieTime() const { return M_goalie_time; }

    const std::vector< Player > & player() const { return M_player; }
    const GameTime & playerTime() const { return M_player_time; }

    const std::vector< OffsideLine > & offsideLine() const { return M_offside_line; }
    const GameTime & offsideLineTime() const { return M_offside_line_time; }

    const std::vector< DefenseLine > & defenseLine() const { return M_defense_line; }
    const GameTime & defenseLineTime() const { return M_defense_line_time; }

    const std::vector< WaitRequest > & waitRequest() const { return M_wait_request; }
    const GameTime & waitRequestTime() const { return M_wait_request_time; }

    const std::vector< PassRequest > & passRequest() const { return M_pass_request; }
    const GameTime & passRequestTime() const { return M_pass_request_time; }

    const std::vector< RunRequest > & runRequest() const { return M_run_request; }
    const GameTime & runRequestTime() const { return M_run_request_time; }

    const std::vector< Stamina > & stamina() const { return M_stamina; }
    const GameTime & staminaTime() const { return M_stamina_time; }

    const std::vector< Recovery > & recovery() const { return M_recovery; }
    const GameTime & recoveryTime() const { return M_recovery_time; }

    const std::vector< Dribble > & dribble() const { return M_dribble; }
    const GameTime & dribbleTime() const { return M_dribble_time; }

    const std::vector< FreeMessage > & freeMessage() const { return M_free_message; }
    const GameTime & freeMessageTime() const { return M_free_message_time; }

private:
    // The common rule: a record of another time first empties the list.
    template < typename Record, typename... Args >
    void store( std::vector< Record > & records, GameTime & records_time, const GameTime & time, Args &&... args );
};

}  // namespace marl

#endif
