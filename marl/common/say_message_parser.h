#ifndef MARL_COMMON_SAY_MESSAGE_PARSER_H
#define MARL_COMMON_SAY_MESSAGE_PARSER_H

#include "marl/common/audio_memory.h"
#include "marl/common/game_time.h"

#include <memory>
#include <vector>

namespace marl {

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
    virtual int parse( const int sender,
                       const double & dir,
                       const char * msg,
                       const GameTime & current ) = 0;
};

// Base of the parsers that write to a shared AudioMemory. The memory is shared with the other
// parsers and the world model, and lives as long as its last holder. Each parser below takes
// this constructor over (`explicit Parser( std::shared_ptr< AudioMemory > memory )`).
class AudioMemoryParser
    : public SayMessageParser {
protected:
    const std::shared_ptr< AudioMemory > M_memory;

public:
    explicit AudioMemoryParser( std::shared_ptr< AudioMemory > memory )
        : M_memory( std::move( memory ) )
      { }
};

// "b": ball position and velocity (5 characters, 31 bits).
class BallMessageParser
    : public AudioMemoryParser {
public:
    static constexpr char HEADER = 'b';
    static constexpr int LENGTH = 6;

    using AudioMemoryParser::AudioMemoryParser;
    char header() const override { return HEADER; }
    int parse( const int sender, const double & dir, const char * msg, const GameTime & current ) override;
};

// "p": pass receiver and receive position (4 characters), then the ball (5 characters).
class PassMessageParser
    : public AudioMemoryParser {
public:
    static constexpr char HEADER = 'p';
    static constexpr int LENGTH = 10;

    using AudioMemoryParser::AudioMemoryParser;
    char header() const override { return HEADER; }
    int parse( const int sender, const double & dir, const char * msg, const GameTime & current ) override;
};

// "i": interceptor number 1 to 22 (one character's index) and its cycles (one character's index).
class InterceptMessageParser
    : public AudioMemoryParser {
public:
    static constexpr char HEADER = 'i';
    static constexpr int LENGTH = 3;

    using AudioMemoryParser::AudioMemoryParser;
    char header() const override { return HEADER; }
    int parse( const int sender, const double & dir, const char * msg, const GameTime & current ) override;
};

// "g": opponent goalie position and body (4 characters, one integer).
class GoalieMessageParser
    : public AudioMemoryParser {
public:
    static constexpr char HEADER = 'g';
    static constexpr int LENGTH = 5;

    using AudioMemoryParser::AudioMemoryParser;
    char header() const override { return HEADER; }
    int parse( const int sender, const double & dir, const char * msg, const GameTime & current ) override;
};

// "o": offside line x = rate * 42 + 10 (one percentage character).
class OffsideLineMessageParser
    : public AudioMemoryParser {
public:
    static constexpr char HEADER = 'o';
    static constexpr int LENGTH = 2;

    using AudioMemoryParser::AudioMemoryParser;
    char header() const override { return HEADER; }
    int parse( const int sender, const double & dir, const char * msg, const GameTime & current ) override;
};

// "d": defense line x = rate * 42 + 52 (one percentage character).
class DefenseLineMessageParser
    : public AudioMemoryParser {
public:
    static constexpr char HEADER = 'd';
    static constexpr int LENGTH = 2;

    using AudioMemoryParser::AudioMemoryParser;
    char header() const override { return HEADER; }
    int parse( const int sender, const double & dir, const char * msg, const GameTime & current ) override;
};

// "w": wait request, no payload.
class WaitRequestMessageParser
    : public AudioMemoryParser {
public:
    static constexpr char HEADER = 'w';
    static constexpr int LENGTH = 1;

    using AudioMemoryParser::AudioMemoryParser;
    char header() const override { return HEADER; }
    int parse( const int sender, const double & dir, const char * msg, const GameTime & current ) override;
};

// "h": pass request position (3 characters, 18 bits).
class PassRequestMessageParser
    : public AudioMemoryParser {
public:
    static constexpr char HEADER = 'h';
    static constexpr int LENGTH = 4;

    using AudioMemoryParser::AudioMemoryParser;
    char header() const override { return HEADER; }
    int parse( const int sender, const double & dir, const char * msg, const GameTime & current ) override;
};

// "s": the speaker's stamina rate (one percentage character).
class StaminaMessageParser
    : public AudioMemoryParser {
public:
    static constexpr char HEADER = 's';
    static constexpr int LENGTH = 2;

    using AudioMemoryParser::AudioMemoryParser;
    char header() const override { return HEADER; }
    int parse( const int sender, const double & dir, const char * msg, const GameTime & current ) override;
};

// "r": the speaker's recovery rate (one percentage character).
class RecoveryMessageParser
    : public AudioMemoryParser {
public:
    static constexpr char HEADER = 'r';
    static constexpr int LENGTH = 2;

    using AudioMemoryParser::AudioMemoryParser;
    char header() const override { return HEADER; }
    int parse( const int sender, const double & dir, const char * msg, const GameTime & current ) override;
};

// "D": dribble target and dash count (3 characters, one integer).
class DribbleMessageParser
    : public AudioMemoryParser {
public:
    static constexpr char HEADER = 'D';
    static constexpr int LENGTH = 4;

    using AudioMemoryParser::AudioMemoryParser;
    char header() const override { return HEADER; }
    int parse( const int sender, const double & dir, const char * msg, const GameTime & current ) override;
};

// "G": ball position and velocity with the opponent goalie (9 characters, one integer).
class BallGoalieMessageParser
    : public AudioMemoryParser {
public:
    static constexpr char HEADER = 'G';
    static constexpr int LENGTH = 10;

    using AudioMemoryParser::AudioMemoryParser;
    char header() const override { return HEADER; }
    int parse( const int sender, const double & dir, const char * msg, const GameTime & current ) override;
};

// "P": one player record (3 characters).
class OnePlayerMessageParser
    : public AudioMemoryParser {
public:
    static constexpr char HEADER = 'P';
    static constexpr int LENGTH = 4;

    using AudioMemoryParser::AudioMemoryParser;
    char header() const override { return HEADER; }
    int parse( const int sender, const double & dir, const char * msg, const GameTime & current ) override;
};

// "Q": two player records in one integer (6 characters).
class TwoPlayerMessageParser
    : public AudioMemoryParser {
public:
    static constexpr char HEADER = 'Q';
    static constexpr int LENGTH = 7;

    using AudioMemoryParser::AudioMemoryParser;
    char header() const override { return HEADER; }
    int parse( const int sender, const double & dir, const char * msg, const GameTime & current ) override;
};

// "R": three player records in one integer (9 characters).
class ThreePlayerMessageParser
    : public AudioMemoryParser {
public:
    static constexpr char HEADER = 'R';
    static constexpr int LENGTH = 10;

    using AudioMemoryParser::AudioMemoryParser;
    char header() const override { return HEADER; }
    int parse( const int sender, const double & dir, const char * msg, const GameTime & current ) override;
};

// "S": the speaker's own position, body and stamina (4 characters, one integer).
class SelfMessageParser
    : public AudioMemoryParser {
public:
    static constexpr char HEADER = 'S';
    static constexpr int LENGTH = 5;

    using AudioMemoryParser::AudioMemoryParser;
    char header() const override { return HEADER; }
    int parse( const int sender, const double & dir, const char * msg, const GameTime & current ) override;
};

// "T": a teammate's number, position and body (4 characters, one integer).
class TeammateMessageParser
    : public AudioMemoryParser {
public:
    static constexpr char HEADER = 'T';
    static constexpr int LENGTH = 5;

    using AudioMemoryParser::AudioMemoryParser;
    char header() const override { return HEADER; }
    int parse( const int sender, const double & dir, const char * msg, const GameTime & current ) override;
};

// "O": an opponent's number, position and body (4 characters, one integer); stored as 11 + number.
class OpponentMessageParser
    : public AudioMemoryParser {
public:
    static constexpr char HEADER = 'O';
    static constexpr int LENGTH = 5;

    using AudioMemoryParser::AudioMemoryParser;
    char header() const override { return HEADER; }
    int parse( const int sender, const double & dir, const char * msg, const GameTime & current ) override;
};

// "B": the ball (5 characters, 31 bits), then one player with body (4 characters, one integer).
class BallPlayerMessageParser
    : public AudioMemoryParser {
public:
    static constexpr char HEADER = 'B';
    static constexpr int LENGTH = 10;

    using AudioMemoryParser::AudioMemoryParser;
    char header() const override { return HEADER; }
    int parse( const int sender, const double & dir, const char * msg, const GameTime & current ) override;
};

// The standard set of say-message parsers, one new parser per kind that a team's players usually
// send, all writing to memory, in the order a coach registers them: ball, pass, intercept, goalie,
// offside line, defense line, wait request, pass request, dribble, ball and goalie, one player,
// ball and player, then the free messages of 9 down to 1 characters. The kinds left out (stamina,
// recovery, two and three players, self, teammate, opponent) are added one by one where wanted.
std::vector< std::shared_ptr< SayMessageParser > > standardSayMessageParsers( const std::shared_ptr< AudioMemory > & memory );

}  // namespace marl

#endif
