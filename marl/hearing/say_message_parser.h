#ifndef MARL_HEARING_SAY_MESSAGE_PARSER_H
#define MARL_HEARING_SAY_MESSAGE_PARSER_H

#include "marl/hearing/audio_memory.h"
#include "marl/common/game_time.h"
#include "marl/hearing/say_message_format.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace marl {

class ServerParam;

// The decoder of one kind of say sub-message: a header character followed by a fixed number of
// payload characters of the AudioCodec alphabet.
class SayMessageParser {
public:
    virtual ~SayMessageParser() = default;

    // The header character this parser claims.
    virtual char header() const = 0;

    // Decodes the sub-message starting at `msg` (a pointer into the whole NUL-terminated heard
    // text; further sub-messages may follow the payload) and stores its values, stamped with
    // `current`, under the speaker `sender`. `dir` is not used by the parsers of this library.
    // Returns the number of characters consumed (header included) on success, -1 when the
    // payload is too short or cannot be decoded, and 0 when `msg` does not begin with header().
    virtual int parse( const int sender, const double & dir, const char * msg, const GameTime & current ) = 0;
};

// Base of the parsers that write to a shared AudioMemory. The memory is shared with the other
// parsers and the world model, and lives as long as its last holder. Each parser below is made
// from the memory and the server parameters of its agent's match, which scale what it decodes
// (`Parser( std::shared_ptr< AudioMemory > memory, const ServerParam & param )`); the parameters
// must outlive the parser (the agent owns both).
class AudioMemoryParser : public SayMessageParser {
protected:
    const std::shared_ptr< AudioMemory > M_memory;
    const ServerParam & M_param;

public:
    AudioMemoryParser( std::shared_ptr< AudioMemory > memory, const ServerParam & param )
        : M_memory( std::move( memory ) )
        , M_param( param )
    {}
};

// The report of one way a sub-message fails, given the failing text (the sub-message from its
// header, or from the failing field, to the end of the heard text): one line on standard error
// and, unless `debug` is null, one debug-log line at the sensor level.
struct SayMessageFailure {
    // What follows `error` on the error line.
    enum Quote {
        BARE,                // nothing
        QUOTED,              // the failing text and "]"
        QUOTED_WITH_LENGTH,  // the failing text, "] len = " and the failing text's length
    };

    const char * error;
    Quote quote;
    const char * debug;  // a format whose one %s is the failing text (it may leave the text out)
};

// Base of the parsers of a sub-message of fixed length: parse() does the steps common to them
// all and each parser decodes only its payload. parse() returns 0 when `msg` does not begin with
// the header; writes the too-short report and returns -1 when fewer than `length` characters
// (header included) are left; otherwise calls decode() and returns `length` when it succeeds,
// -1 when it fails.
class FixedLengthMessageParser : public AudioMemoryParser {
private:
    const char M_header;
    const int M_length;
    const SayMessageFailure M_too_short;

public:
    char header() const final { return M_header; }

    int parse( const int sender, const double & dir, const char * msg, const GameTime & current ) final;

protected:
    FixedLengthMessageParser( std::shared_ptr< AudioMemory > memory, const ServerParam & param, const char header,
                              const int length, const SayMessageFailure & too_short );

    // The whole length of the sub-message, header included.
    int length() const { return M_length; }

    // Called with `msg` at the header and at least `length` characters left. Stores the decoded
    // values under `sender` at `current` and returns true, or writes the failure's report and
    // returns false with nothing stored.
    virtual bool decode( const int sender, const char * msg, const GameTime & current ) = 0;
};

// Base of the parsers whose payload is one base-74 integer of all length - 1 characters, on
// which the parser lays out its fields: decode() reads the integer, or writes the `undecodable`
// report for the text after the header and fails.
class IntegerMessageParser : public FixedLengthMessageParser {
private:
    const SayMessageFailure M_undecodable;

protected:
    IntegerMessageParser( std::shared_ptr< AudioMemory > memory, const ServerParam & param, const char header,
                          const int length, const SayMessageFailure & too_short,
                          const SayMessageFailure & undecodable );

    // Takes the fields off `value`, least significant first, logs them and stores them.
    virtual void store( const int sender, std::int64_t value, const GameTime & current ) = 0;

private:
    bool decode( const int sender, const char * msg, const GameTime & current ) final;
};

// Base of the parsers whose payload is one character of a rate from 0 to 1: decode() reads it,
// or writes the `undecodable` report for the text after the header (a character outside the
// codec's alphabet) and fails.
class RateMessageParser : public FixedLengthMessageParser {
private:
    const SayMessageFailure M_undecodable;

protected:
    RateMessageParser( std::shared_ptr< AudioMemory > memory, const ServerParam & param, const char header,
                       const SayMessageFailure & too_short, const SayMessageFailure & undecodable );

    // Logs and stores what the rate stands for.
    virtual void store( const int sender, const double rate, const GameTime & current ) = 0;

private:
    bool decode( const int sender, const char * msg, const GameTime & current ) final;
};

// "b": ball position and velocity (5 characters, 31 bits).
class BallMessageParser : public FixedLengthMessageParser {
public:
    static constexpr char HEADER = say_format::Ball::HEADER;
    static constexpr int LENGTH = say_format::Ball::LENGTH;

    BallMessageParser( std::shared_ptr< AudioMemory > memory, const ServerParam & param );

private:
    bool decode( const int sender, const char * msg, const GameTime & current ) override;
};

// "p": pass receiver and receive position (4 characters), then the ball (5 characters).
class PassMessageParser : public FixedLengthMessageParser {
public:
    static constexpr char HEADER = say_format::Pass::HEADER;
    static constexpr int LENGTH = say_format::Pass::LENGTH;

    PassMessageParser( std::shared_ptr< AudioMemory > memory, const ServerParam & param );

private:
    bool decode( const int sender, const char * msg, const GameTime & current ) override;
};

// "i": interceptor number 1 to 22 (one character's index) and its cycles (one character's index).
class InterceptMessageParser : public FixedLengthMessageParser {
public:
    static constexpr char HEADER = say_format::Intercept::HEADER;
    static constexpr int LENGTH = say_format::Intercept::LENGTH;

    InterceptMessageParser( std::shared_ptr< AudioMemory > memory, const ServerParam & param );

private:
    bool decode( const int sender, const char * msg, const GameTime & current ) override;
};

// "g": opponent goalie position and body (4 characters, one integer).
class GoalieMessageParser : public IntegerMessageParser {
public:
    static constexpr char HEADER = say_format::Goalie::HEADER;
    static constexpr int LENGTH = say_format::Goalie::LENGTH;

    GoalieMessageParser( std::shared_ptr< AudioMemory > memory, const ServerParam & param );

private:
    void store( const int sender, std::int64_t value, const GameTime & current ) override;
};

// "o": offside line x = rate * 42 + 10 (one percentage character).
class OffsideLineMessageParser : public RateMessageParser {
public:
    static constexpr char HEADER = say_format::OffsideLine::HEADER;
    static constexpr int LENGTH = say_format::OffsideLine::LENGTH;

    OffsideLineMessageParser( std::shared_ptr< AudioMemory > memory, const ServerParam & param );

private:
    void store( const int sender, const double rate, const GameTime & current ) override;
};

// "d": defense line x = rate * 42 + 52 (one percentage character).
class DefenseLineMessageParser : public RateMessageParser {
public:
    static constexpr char HEADER = say_format::DefenseLine::HEADER;
    static constexpr int LENGTH = say_format::DefenseLine::LENGTH;

    DefenseLineMessageParser( std::shared_ptr< AudioMemory > memory, const ServerParam & param );

private:
    void store( const int sender, const double rate, const GameTime & current ) override;
};

// "w": wait request, no payload.
class WaitRequestMessageParser : public AudioMemoryParser {
public:
    static constexpr char HEADER = say_format::WaitRequest::HEADER;
    static constexpr int LENGTH = say_format::WaitRequest::LENGTH;

    using AudioMemoryParser::AudioMemoryParser;
    char header() const override { return HEADER; }
    // Always succeeds: stores the request and returns LENGTH (0 for another header).
    int parse( const int sender, const double & dir, const char * msg, const GameTime & current ) override;
};

// "h": pass request position (3 characters, 18 bits).
class PassRequestMessageParser : public FixedLengthMessageParser {
public:
    static constexpr char HEADER = say_format::PassRequest::HEADER;
    static constexpr int LENGTH = say_format::PassRequest::LENGTH;

    PassRequestMessageParser( std::shared_ptr< AudioMemory > memory, const ServerParam & param );

private:
    bool decode( const int sender, const char * msg, const GameTime & current ) override;
};

// "s": the speaker's stamina rate (one percentage character).
class StaminaMessageParser : public RateMessageParser {
public:
    static constexpr char HEADER = say_format::Stamina::HEADER;
    static constexpr int LENGTH = say_format::Stamina::LENGTH;

    StaminaMessageParser( std::shared_ptr< AudioMemory > memory, const ServerParam & param );

private:
    void store( const int sender, const double rate, const GameTime & current ) override;
};

// "r": the speaker's recovery rate (one percentage character).
class RecoveryMessageParser : public RateMessageParser {
public:
    static constexpr char HEADER = say_format::Recovery::HEADER;
    static constexpr int LENGTH = say_format::Recovery::LENGTH;

    RecoveryMessageParser( std::shared_ptr< AudioMemory > memory, const ServerParam & param );

private:
    void store( const int sender, const double rate, const GameTime & current ) override;
};

// "D": dribble target and dash count (3 characters, one integer).
class DribbleMessageParser : public IntegerMessageParser {
public:
    static constexpr char HEADER = say_format::Dribble::HEADER;
    static constexpr int LENGTH = say_format::Dribble::LENGTH;

    DribbleMessageParser( std::shared_ptr< AudioMemory > memory, const ServerParam & param );

private:
    void store( const int sender, std::int64_t value, const GameTime & current ) override;
};

// "G": ball position and velocity with the opponent goalie (9 characters, one integer).
class BallGoalieMessageParser : public IntegerMessageParser {
public:
    static constexpr char HEADER = say_format::BallGoalie::HEADER;
    static constexpr int LENGTH = say_format::BallGoalie::LENGTH;

    BallGoalieMessageParser( std::shared_ptr< AudioMemory > memory, const ServerParam & param );

private:
    void store( const int sender, std::int64_t value, const GameTime & current ) override;
};

// "P": one player record (3 characters).
class OnePlayerMessageParser : public IntegerMessageParser {
public:
    static constexpr char HEADER = say_format::OnePlayer::HEADER;
    static constexpr int LENGTH = say_format::OnePlayer::LENGTH;

    OnePlayerMessageParser( std::shared_ptr< AudioMemory > memory, const ServerParam & param );

private:
    void store( const int sender, std::int64_t value, const GameTime & current ) override;
};

// "Q": two player records in one integer (6 characters).
class TwoPlayerMessageParser : public IntegerMessageParser {
public:
    static constexpr char HEADER = say_format::TwoPlayer::HEADER;
    static constexpr int LENGTH = say_format::TwoPlayer::LENGTH;

    TwoPlayerMessageParser( std::shared_ptr< AudioMemory > memory, const ServerParam & param );

private:
    void store( const int sender, std::int64_t value, const GameTime & current ) override;
};

// "R": three player records in one integer (9 characters).
class ThreePlayerMessageParser : public IntegerMessageParser {
public:
    static constexpr char HEADER = say_format::ThreePlayer::HEADER;
    static constexpr int LENGTH = say_format::ThreePlayer::LENGTH;

    ThreePlayerMessageParser( std::shared_ptr< AudioMemory > memory, const ServerParam & param );

private:
    void store( const int sender, std::int64_t value, const GameTime & current ) override;
};

// "S": the speaker's own position, body and stamina (4 characters, one integer).
class SelfMessageParser : public IntegerMessageParser {
public:
    static constexpr char HEADER = say_format::Self::HEADER;
    static constexpr int LENGTH = say_format::Self::LENGTH;

    SelfMessageParser( std::shared_ptr< AudioMemory > memory, const ServerParam & param );

private:
    void store( const int sender, std::int64_t value, const GameTime & current ) override;
};

// "T": a teammate's number, position and body (4 characters, one integer).
class TeammateMessageParser : public IntegerMessageParser {
public:
    static constexpr char HEADER = say_format::Teammate::HEADER;
    static constexpr int LENGTH = say_format::Teammate::LENGTH;

    TeammateMessageParser( std::shared_ptr< AudioMemory > memory, const ServerParam & param );

private:
    void store( const int sender, std::int64_t value, const GameTime & current ) override;
};

// "O": an opponent's number, position and body (4 characters, one integer); stored as 11 + number.
class OpponentMessageParser : public IntegerMessageParser {
public:
    static constexpr char HEADER = say_format::Opponent::HEADER;
    static constexpr int LENGTH = say_format::Opponent::LENGTH;

    OpponentMessageParser( std::shared_ptr< AudioMemory > memory, const ServerParam & param );

private:
    void store( const int sender, std::int64_t value, const GameTime & current ) override;
};

// "B": the ball (5 characters, 31 bits), then one player with body (4 characters, one integer).
class BallPlayerMessageParser : public FixedLengthMessageParser {
public:
    static constexpr char HEADER = say_format::BallPlayer::HEADER;
    static constexpr int LENGTH = say_format::BallPlayer::LENGTH;

    BallPlayerMessageParser( std::shared_ptr< AudioMemory > memory, const ServerParam & param );

private:
    bool decode( const int sender, const char * msg, const GameTime & current ) override;
};

// The standard set of say-message parsers, one new parser per kind that a team's players usually
// send, all writing to memory, in the order a coach registers them: ball, pass, intercept, goalie,
// offside line, defense line, wait request, pass request, dribble, ball and goalie, one player,
// ball and player, then the free messages of 9 down to 1 characters. The kinds left out (stamina,
// recovery, two and three players, self, teammate, opponent) are added one by one where wanted.
std::vector< std::shared_ptr< SayMessageParser > >
standardSayMessageParsers( const std::shared_ptr< AudioMemory > & memory, const ServerParam & param );

}  // namespace marl

#endif
