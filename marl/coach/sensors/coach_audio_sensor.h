#ifndef MARL_COACH_SENSORS_COACH_AUDIO_SENSOR_H
#define MARL_COACH_SENSORS_COACH_AUDIO_SENSOR_H

#include "marl/common/game_time.h"
#include "marl/common/logger.h"
#include "marl/hearing/say_message_parser.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace marl {

class GlobalWorldModel;

// One heard message of an own player.
struct HearMessage {
    int sender = -1;   // the speaker's uniform number, 1 to 11
    double dir = 0.0;  // the direction it came from; always 0 for the coach
    std::string text;  // the message text without its quotes

    HearMessage() = default;
    HearMessage( const int sender_, const double dir_, std::string text_ )
        : sender( sender_ )
        , dir( dir_ )
        , text( std::move( text_ ) )
    {}
};

// Hears the own players: keeps the heard messages of its own team, cuts each into sub-messages
// and hands every sub-message to the parser registered for its header character. Also keeps the
// text of the last trainer message.
//
// The sensor shares ownership of its parsers with whoever created them.
class CoachAudioSensor {
public:
    // Teammate messages kept per cycle: eleven speakers say one message each per cycle. Beyond
    // the limit (only a flood within one time gets there) a message is dropped unread, so that
    // the list cannot grow without end while the clock stands.
    static constexpr std::size_t MAX_TEAMMATE_MESSAGES = 64;

private:
    Logger M_own_log;
    Logger * M_debug_log = &M_own_log;
    // own team name with a double quote before and after, as the server writes a speaker's team;
    // empty until setTeamName
    std::string M_own_team_name;

    std::map< char, std::shared_ptr< SayMessageParser > > M_parser_map;

    // the cycle whose teammate messages are held, and those messages in arrival order
    GameTime M_teammate_message_time;
    std::vector< HearMessage > M_teammate_messages;
    // texts of the messages of earlier times, kept so that their buffers carry the next texts:
    // hearing allocates nothing once the buffers have grown to the messages' length
    std::vector< std::string > M_spare_texts;

    GameTime M_trainer_message_time;
    std::string M_trainer_message;
    std::function< void( char, int, const GameTime & ) > M_heard_listener;

public:
    CoachAudioSensor();

    CoachAudioSensor( const CoachAudioSensor & ) = delete;
    CoachAudioSensor & operator=( const CoachAudioSensor & ) = delete;

    // The debug log to write to: one of its own, never opened (every record
    // dropped), until setLogger names its owner's, which must outlive it.
    void setLogger( Logger & log ) { M_debug_log = &log; }

    // Messages heard before the own team name is set are ignored.
    void setTeamName( const std::string & team_name );

    // Registers the parser under its header(). A null parser or a second parser for one header
    // is refused with an error line; the registry is then unchanged.
    void addParser( std::shared_ptr< SayMessageParser > parser );

    // Releases the parser of the header; warns when there is none.
    void removeParser( const char header );

    // Called for every sub-message a parser read: its header, the speaker's
    // uniform number and the time of the message. Empty: nobody is told.
    void setHeardListener( std::function< void( char, int, const GameTime & ) > listener )
    {
        M_heard_listener = std::move( listener );
    }

    // Handles one "(hear CYCLE (p "TEAM" UNUM) "TEXT")" message (NUL-terminated). Messages of the
    // other team are dropped silently; unreadable ones with one error line.
    void parsePlayerMessage( const char * msg, const GameTime & current );

    // Keeps the text of one trainer "(hear CYCLE SPEAKER "TEXT")" message (NUL-terminated).
    void parseTrainerMessage( const char * msg, const GameTime & current );

    // Routes the sub-messages of one teammate message to their parsers, in order, until the end
    // of the text, a header without parser or a failing parser.
    void parseTeammateMessage( const HearMessage & message );

    const std::string & ownTeamName() const { return M_own_team_name; }

    const GameTime & teammateMessageTime() const { return M_teammate_message_time; }
    const std::vector< HearMessage > & teammateMessages() const { return M_teammate_messages; }

    const GameTime & trainerMessageTime() const { return M_trainer_message_time; }
    const std::string & trainerMessage() const { return M_trainer_message; }
};

// Hears the own players as a coach does: registers the standard say-message parsers
// (standardSayMessageParsers) on `sensor`, all writing to `memory` (the one the coach's world
// model reads) and reading `param`, the server parameters of the coach's match, which must outlive
// them. Call it once per sensor: a second call's parsers are refused as duplicates, and the memory
// stays the one they write to.
void addStandardSayMessageParsers( CoachAudioSensor & sensor, const std::shared_ptr< AudioMemory > & memory,
                                   const ServerParam & param );

}  // namespace marl

#endif
