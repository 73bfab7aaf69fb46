#ifndef MARL_HEARING_SAY_MESSAGE_FORMAT_H
#define MARL_HEARING_SAY_MESSAGE_FORMAT_H

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace marl {

// The layout of each kind of say sub-message the players of a team speak: its
// header character, its whole length (header included) and the grids its
// numbers are laid on. The parsers read by this table and whoever speaks (the
// practice server's players) writes by it, so that the two cannot drift apart.
//
// Most kinds carry one base-74 integer of all length - 1 characters whose
// fields are laid out least significant first, in the order listed in each
// kind below; a field of a grid holds the index of its point, a plain field
// its radix.

// The points min, min + step, ..., count of them.
struct SayGrid {
    double min;
    double step;
    std::int64_t count;

    // The point of index (no check of the range).
    double value( const std::int64_t index ) const { return min + step * index; }

    // The index of the point nearest to v, clamped to the grid.
    std::int64_t index( const double v ) const
    {
        const double i = std::round( ( v - min ) / step );
        return std::clamp< std::int64_t >( static_cast< std::int64_t >( std::max( i, -1.0 ) ), 0, count - 1 );
    }
};

// A direction in degrees on the grid of step degrees from -180: 360 / step
// points.
struct SayDirectionGrid {
    double step;
    std::int64_t count;

    double value( const std::int64_t index ) const { return index * step - 180.0; }

    // The index of the point nearest to degrees, given within [-180, 180].
    std::int64_t index( const double degrees ) const { return std::lround( ( degrees + 180.0 ) / step ) % count; }
};

namespace say_format {

// The field's grids start at its corner (-52.5, -34).
constexpr double FIELD_MIN_X = -52.5;
constexpr double FIELD_MIN_Y = -34.0;

// 'b': the ball's position and velocity in five characters (AudioCodec).
struct Ball {
    static constexpr char HEADER = 'b';
    static constexpr int LENGTH = 6;
};

// 'p': the receiver and where he receives (four characters), then the ball
// as in 'b'.
struct Pass {
    static constexpr char HEADER = 'p';
    static constexpr int LENGTH = 10;
};

// 'i': the interceptor (1 to 22, opponents from 12) and the cycles he
// needs, one character each.
struct Intercept {
    static constexpr char HEADER = 'i';
    static constexpr int LENGTH = 3;
    static constexpr int MAX_NUMBER = 22;
};

// 'g': the opponents' goalie: body, y, x.
struct Goalie {
    static constexpr char HEADER = 'g';
    static constexpr int LENGTH = 5;
    static constexpr SayDirectionGrid BODY{ 1.0, 360 };
    static constexpr SayGrid Y{ -20.0, 0.1, 400 };
    static constexpr SayGrid X{ 37.0, 0.1, 160 };
};

// 'o' and 'd': a line's x as a rate of one character: x = MIN + rate x RANGE.
struct OffsideLine {
    static constexpr char HEADER = 'o';
    static constexpr int LENGTH = 2;
    static constexpr double MIN = 10.0;
    static constexpr double RANGE = 42.0;
};
struct DefenseLine {
    static constexpr char HEADER = 'd';
    static constexpr int LENGTH = 2;
    static constexpr double MIN = 52.0;
    static constexpr double RANGE = 42.0;
};

// 'w': a wait request, the header alone.
struct WaitRequest {
    static constexpr char HEADER = 'w';
    static constexpr int LENGTH = 1;
};

// 'h': a pass request to a position in three characters (AudioCodec).
struct PassRequest {
    static constexpr char HEADER = 'h';
    static constexpr int LENGTH = 4;
};

// 's' and 'r': the speaker's stamina and recovery as rates of one
// character.
struct Stamina {
    static constexpr char HEADER = 's';
    static constexpr int LENGTH = 2;
};
struct Recovery {
    static constexpr char HEADER = 'r';
    static constexpr int LENGTH = 2;
};

// 'D': a dribble: the count less one, the target's y, x.
struct Dribble {
    static constexpr char HEADER = 'D';
    static constexpr int LENGTH = 4;
    static constexpr std::int64_t COUNT_RADIX = 10;
    static constexpr SayGrid Y{ FIELD_MIN_Y, 0.5, 136 };
    static constexpr SayGrid X{ FIELD_MIN_X, 0.5, 211 };
};

// 'G': the opponents' goalie (body, y, x), then the ball's velocity (y, x:
// BALL_SPEED_STEPS steps across [-ball_speed_max, ball_speed_max]) and
// position (y, x).
struct BallGoalie {
    static constexpr char HEADER = 'G';
    static constexpr int LENGTH = 10;
    static constexpr SayDirectionGrid GOALIE_BODY{ 1.0, 360 };
    static constexpr SayGrid GOALIE_Y{ -20.0, 0.1, 400 };
    static constexpr SayGrid GOALIE_X{ 36.5, 0.1, 160 };
    static constexpr std::int64_t BALL_SPEED_STEPS = 63;
    static constexpr SayGrid BALL_Y{ FIELD_MIN_Y, 0.1, 680 };
    static constexpr SayGrid BALL_X{ FIELD_MIN_X, 0.1, 1050 };

    // A ball velocity component and the index of its point, for the
    // server's ball_speed_max.
    static double ballSpeed( const std::int64_t index, const double ball_speed_max )
    {
        return -ball_speed_max + index * 2.0 * ball_speed_max / BALL_SPEED_STEPS;
    }
    static std::int64_t ballSpeedIndex( const double speed, const double ball_speed_max )
    {
        return SayGrid{ -ball_speed_max, 2.0 * ball_speed_max / BALL_SPEED_STEPS, BALL_SPEED_STEPS }.index( speed );
    }
};

// The player record of 'P', 'Q' and 'R': y, x, then the player's number
// less one (1 to 22, opponents from 12).
struct PlayerRecord {
    static constexpr SayGrid Y{ FIELD_MIN_Y, 0.63, 109 };
    static constexpr SayGrid X{ FIELD_MIN_X, 0.63, 168 };
    static constexpr std::int64_t NUMBER_RADIX = 22;
};

// 'P', 'Q', 'R': one, two and three player records, the first most
// significant.
struct OnePlayer {
    static constexpr char HEADER = 'P';
    static constexpr int LENGTH = 4;
};
struct TwoPlayer {
    static constexpr char HEADER = 'Q';
    static constexpr int LENGTH = 7;
};
struct ThreePlayer {
    static constexpr char HEADER = 'R';
    static constexpr int LENGTH = 10;
};

// 'S': the speaker's stamina in tenths of stamina_max, body, y, x.
struct Self {
    static constexpr char HEADER = 'S';
    static constexpr int LENGTH = 5;
    static constexpr std::int64_t STAMINA_RADIX = 11;
    static constexpr SayDirectionGrid BODY{ 6.0, 60 };
    static constexpr SayGrid Y{ FIELD_MIN_Y, 0.4, 171 };
    static constexpr SayGrid X{ FIELD_MIN_X, 0.4, 264 };
};

// 'T' and 'O': a teammate or an opponent (number less one, 1 to 11): body,
// y, x, number.
struct BodyPlayer {
    static constexpr SayDirectionGrid BODY{ 2.0, 180 };
    static constexpr SayGrid Y{ FIELD_MIN_Y, 0.7, 98 };
    static constexpr SayGrid X{ FIELD_MIN_X, 0.7, 151 };
    static constexpr std::int64_t NUMBER_RADIX = 11;
};
struct Teammate {
    static constexpr char HEADER = 'T';
    static constexpr int LENGTH = 5;
};
struct Opponent {
    static constexpr char HEADER = 'O';
    static constexpr int LENGTH = 5;
};

// 'B': the ball as in 'b', then a player (1 to 22, opponents from 12) in four
// characters: body, y, x, number less one.
struct BallPlayer {
    static constexpr char HEADER = 'B';
    static constexpr int LENGTH = 10;
    static constexpr SayDirectionGrid BODY{ 2.0, 180 };
    static constexpr SayGrid Y{ FIELD_MIN_Y, 1.0, 69 };
    static constexpr SayGrid X{ FIELD_MIN_X, 1.0, 106 };
    static constexpr std::int64_t NUMBER_RADIX = 22;
};

}  // namespace say_format

}  // namespace marl

#endif
