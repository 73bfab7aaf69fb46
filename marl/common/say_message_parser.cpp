/*
 * Decodes the sub-messages of a heard say message and stores what they tell in a shared
 * AudioMemory. Each parser's parse() looks at the header character first and returns 0 if it is
 * not its own, -1 if the text is too short or does not decode, and LENGTH once the result is
 * stored. Multi-field payloads come out of AudioCodec as one integer, which the peel helpers take
 * apart from the least significant field up, so the order of the peel calls is the message format.
 * Memory is written only after the whole sub-message has decoded, so a rejected one leaves nothing
 * behind.
 */
#include "marl/common/say_message_parser.h"

#include "marl/common/audio_codec.h"
#include "marl/common/free_message_parser.h"
#include "marl/common/logger.h"
#include "marl/common/server_param.h"
#include "marl/geometry/angle_deg.h"

#include <cstdint>
#include <cstring>
#include <iostream>
#include <string_view>

namespace marl {

namespace {

// True when at least `length` characters are left at `msg`; never reads past its end.
bool
hasLength( const char * msg,
           const int length )
{
    // A length of zero or less skips the loop and counts as present.
    for ( int k = 0; k < length; ++k )
    {
        // Stopping at the terminator keeps the next index inside the string. For "b12" and a
        // length of 6, the loop ends at k = 3 with false and msg[4] is never touched.
        if ( msg[k] == '\0' )
        {
            return false;
        }
    }
    return true;
}

// Length of the sub-message text from its header to the end of the heard text.
std::size_t
subLength( const char * msg )
{
    // Serves the too-short reports only, so the number printed there is less than the length the
    // parser asked for.
    return std::strlen( msg );
}

// The payload characters [offset, offset + count) of a sub-message known to be long enough.
std::string_view
field( const char * msg,
       const int offset,
       const int count )
{
    // The view copies nothing and checks nothing: hasLength() must have passed for offset + count
    // characters, and the view is valid only as long as the heard text. It is not null-terminated,
    // so it must not be handed to a "%s" format.
    return std::string_view( msg + offset, static_cast< std::size_t >( count ) );
}

// Takes the least significant field of a mixed-radix integer off it.
std::int64_t
peel( std::int64_t & value,
      const std::int64_t radix )
{
    // The remainder has to be taken before the division drops it. With value 1234 and radix 100
    // the call returns 34 and leaves 12 for the next field. A value that is not negative gives a
    // digit from 0 to radix - 1.
    const std::int64_t digit = value % radix;
    value /= radix;
    return digit;
}

// A player record of the "P", "Q" and "R" messages: y index (radix 109), x index (radix 168),
// unum - 1 (radix 22), on a grid of step 0.63.
struct PlayerRecord {
    // From 1 to 22, since the digit comes from radix 22.
    int unum;
    Vector2D pos;
};

PlayerRecord
peelPlayerRecord( std::int64_t & value )
{
    PlayerRecord record;
    // Each peel call changes value, so y, x and unum must stay separate statements in this order.
    // Merging them into one call's arguments would leave the order of evaluation open and could
    // swap the fields.
    record.pos.y = -34.0 + 0.63 * peel( value, 109 );
    record.pos.x = -52.5 + 0.63 * peel( value, 168 );
    record.unum = static_cast< int >( peel( value, 22 ) ) + 1;
    return record;
}

// A player with body of the "T", "O" and "B" messages: body index (radix 180, step 2 degrees),
// then y, x and unum - 1 with the given radixes on a grid of the given step.
struct BodyPlayerRecord {
    // From 1 to the unum radix the caller passes: 11 within one team, 22 when the number covers
    // both teams.
    int unum;
    Vector2D pos;
    // In degrees.
    double body;
};

// The radixes and the step must match those the sender packed with; a wrong one shifts each field
// above it as well. With radixes 98, 151, 11 and step 0.7, 11986650 peels to body index 90 (0
// degrees), y index 50 (1.0), x index 75 (0.0) and digit 4, so unum 5.
BodyPlayerRecord
peelBodyPlayerRecord( std::int64_t & value,
                      const std::int64_t y_radix,
                      const std::int64_t x_radix,
                      const std::int64_t unum_radix,
                      const double step )
{
    BodyPlayerRecord record;
    // Index 0 stands for -180 degrees and index 179 for 178, so the 180 steps cover the circle
    // once without naming a direction twice.
    record.body = AngleDeg( peel( value, 180 ) * 2.0 - 180.0 ).degrees();
    record.pos.y = -34.0 + step * peel( value, y_radix );
    record.pos.x = -52.5 + step * peel( value, x_radix );
    record.unum = static_cast< int >( peel( value, unum_radix ) ) + 1;
    return record;
}

// Checks and decodes a player sub-message of "P" to "O": the header and length - 1 base-74
// digits. Returns false after writing the too-short or the decode-failure report.
bool
decodePlayerMessage( const char * class_name,
                     const char * msg,
                     const int length,
                     std::int64_t * value )
{
    // Has to come before field(), which would otherwise build a view past the end of the text.
    // This failure is reported on standard error only, while a decode failure also goes to the
    // debug log.
    if ( ! hasLength( msg, length ) )
    {
        std::cerr << class_name << "::parse()" << " Illegal message [" << msg << "] len = " << subLength( msg )
                  << std::endl;
        return false;
    }

    // Skips the header at index 0. The caller's value should be used only when this function
    // returns true.
    if ( ! AudioCodec::i().decodeStrToInt64( field( msg, 1, length - 1 ), value ) )
    {
        // Runs to the end of the heard text, not just to the end of this payload, so the report
        // can show characters of later sub-messages too.
        const char * rest = msg + 1;
        std::cerr << class_name << "::parse()" << " Failed to parse [" << rest << "]" << std::endl;
        dlog.addText( Logger::SENSOR, "%s: Failed to decode Player Info [%s]", class_name, rest );
        return false;
    }
    return true;
}

}  // namespace

//
// b
//

int
BallMessageParser::parse( const int sender,
                          const double &,
                          const char * msg,
                          const GameTime & current )
{
    // msg must point to a null-terminated string. A foreign header is an ordinary outcome, not an
    // error, so it returns 0 without any report; the other parsers open with the same test.
    if ( *msg != HEADER )
    {
        return 0;
    }

    // Guards the view taken below, which reads characters 1 to 5 without a check of its own.
    if ( ! hasLength( msg, LENGTH ) )
    {
        std::cerr << "***ERROR*** BallMessageParser::parse()" << " Illegal ball message [" << msg << "]"
                  << std::endl;
        dlog.addText( Logger::SENSOR, "BallMessageParser: Illegal ball info [%s]", msg );
        return -1;
    }

    Vector2D pos;
    Vector2D vel;
    if ( ! AudioCodec::i().decodeStr5ToPosVel( field( msg, 1, 5 ), &pos, &vel ) )
    {
        std::cerr << "***ERROR*** BallMessageParser::parse()" << " Failed to decode ball [" << msg + 1 << "]"
                  << std::endl;
        dlog.addText( Logger::SENSOR, "BallMessageParser: Failed to decode Ball Info [%s]", msg + 1 );
        return -1;
    }

    dlog.addText( Logger::SENSOR, "BallMessageParser::parse() success! pos(%.1f %.1f) vel(%.1f %.1f)",
                  pos.x, pos.y, vel.x, vel.y );
    M_memory->setBall( sender, pos, vel, current );
    return LENGTH;
}

//
// p
//

int
PassMessageParser::parse( const int sender,
                          const double &,
                          const char * msg,
                          const GameTime & current )
{
    if ( *msg != HEADER )
    {
        return 0;
    }

    if ( ! hasLength( msg, LENGTH ) )
    {
        std::cerr << "PassMessageParser::parse()" << " Illegal pass pass message [" << msg
                  << "] len = " << subLength( msg ) << std::endl;
        dlog.addText( Logger::SENSOR, "PassMessageParser Failed to decode Pass Info [%s]", msg );
        return -1;
    }

    int receiver = 0;
    Vector2D receive_pos;
    // Characters 1 to 4 carry the receiver and the receive position, characters 5 to 9 the ball,
    // so LENGTH must cover at least ten characters.
    if ( ! AudioCodec::i().decodeStr4ToUnumPos( field( msg, 1, 4 ), &receiver, &receive_pos ) )
    {
        std::cerr << "PassMessageParser::parse()" << " Failed to parse [" << msg + 1 << "]" << std::endl;
        dlog.addText( Logger::SENSOR, "PassMessageParser: Failed to decode Pass Info [%s]", msg + 1 );
        return -1;
    }

    Vector2D ball_pos;
    Vector2D ball_vel;
    // The ball is decoded before anything is stored. If it fails here, the receiver and position
    // that did decode are dropped too, and the memory never holds a pass without its ball.
    if ( ! AudioCodec::i().decodeStr5ToPosVel( field( msg, 5, 5 ), &ball_pos, &ball_vel ) )
    {
        std::cerr << "***ERROR*** PassMessageParser::parse()" << " Failed to decode ball [" << msg + 5 << "]"
                  << std::endl;
        dlog.addText( Logger::SENSOR, "PassMessageParser: Failed to decode Ball Info [%s]", msg + 5 );
        return -1;
    }

    dlog.addText( Logger::SENSOR,
                  "PassMessageParser::parse() success! receiver %d recv_pos(%.1f %.1f)"
                  " bpos(%.1f %.1f) bvel(%.1f %.1f)",
                  receiver, receive_pos.x, receive_pos.y, ball_pos.x, ball_pos.y, ball_vel.x, ball_vel.y );
    M_memory->setPass( sender, receiver, receive_pos, current );
    M_memory->setBall( sender, ball_pos, ball_vel, current );
    return LENGTH;
}

//
// i
//

int
InterceptMessageParser::parse( const int sender,
                               const double &,
                               const char * msg,
                               const GameTime & current )
{
    if ( *msg != HEADER )
    {
        return 0;
    }

    if ( ! hasLength( msg, LENGTH ) )
    {
        std::cerr << "InterceptMessageParser::parse()" << " Illegal message = [" << msg << "]" << std::endl;
        dlog.addText( Logger::SENSOR, "AudioSensor: Failed to decode intercept info [%s]", msg );
        return -1;
    }

    const int number = AudioCodec::i().charToInt( msg[1] );
    // The number may name any of the 22 players, not just a teammate. The range test also turns
    // away whatever the codec yields outside 1 to 22, before it can reach the memory as a player
    // number.
    if ( number < 1 || 22 < number )
    {
        std::cerr << "InterceptMessageParser::parse() " << " Illegal player number. message = [" << msg + 1 << "]"
                  << std::endl;
        dlog.addText( Logger::SENSOR, "InterceptMessageParser: Failed to decode intercept info [%s]", msg + 1 );
        return -1;
    }

    const int cycle = AudioCodec::i().charToInt( msg[2] );
    // Zero is a valid cycle; only negative results are refused.
    if ( cycle < 0 )
    {
        std::cerr << "InterceptMessageParser::parse() " << " Illegal cycle. message = [" << msg + 2 << "]"
                  << std::endl;
        dlog.addText( Logger::SENSOR, "InterceptMessageParser: Failed to decode intercept info [%s]", msg + 2 );
        return -1;
    }

    dlog.addText( Logger::SENSOR, "InterceptMessageParser: success! number=%d cycle=%d", number, cycle );
    M_memory->setIntercept( sender, number, cycle, current );
    return LENGTH;
}

//
// g
//

int
GoalieMessageParser::parse( const int sender,
                            const double &,
                            const char * msg,
                            const GameTime & current )
{
    if ( *msg != HEADER )
    {
        return 0;
    }

    if ( ! hasLength( msg, LENGTH ) )
    {
        std::cerr << "GoalieMessageParser::parse()." << " Illegal message [" << msg << "] len = " << subLength( msg )
                  << std::endl;
        dlog.addText( Logger::SENSOR, "GoalieMessageParser: Failed to decode Goalie Info [%s]", msg );
        return -1;
    }

    std::int64_t value = 0;
    // The three fields span 360 * 400 * 160 = 23040000 values, which fits in four base-74 digits
    // (74^4 = 29986576). A finer grid or a wider area must stay below that limit or take another
    // character.
    if ( ! AudioCodec::i().decodeStrToInt64( field( msg, 1, 4 ), &value ) )
    {
        std::cerr << "GoalieMessageParser::parse()" << " Failed to parse [" << msg + 1 << "]" << std::endl;
        dlog.addText( Logger::SENSOR, "GoalieMessageParser: Failed to decode Goalie Info [%s]", msg + 1 );
        return -1;
    }

    // Body is the lowest field, so it has to be peeled first. For 14472180: % 360 = 180 gives 0
    // degrees and leaves 40200; % 400 = 200 gives y = 0.0 and leaves 100, which gives x = 47.0.
    const AngleDeg body( static_cast< double >( peel( value, 360 ) ) - 180.0 );
    Vector2D pos;
    // The grid covers only an area in front of the goal on the positive x side: y from -20.0 to
    // 19.9 and x from 37.0 to 52.9, in steps of 0.1. Positions outside it cannot be expressed in
    // this message.
    pos.y = -20.0 + 0.1 * peel( value, 400 );
    pos.x = 37.0 + 0.1 * peel( value, 160 );

    dlog.addText( Logger::SENSOR, "GoalieMessageParser: success! goalie pos = (%.2f %.2f) body = %.1f",
                  pos.x, pos.y, body.degrees() );
    M_memory->setOpponentGoalie( sender, pos, body, current );
    return LENGTH;
}

//
// o
//

int
OffsideLineMessageParser::parse( const int sender,
                                 const double &,
                                 const char * msg,
                                 const GameTime & current )
{
    if ( *msg != HEADER )
    {
        return 0;
    }

    if ( ! hasLength( msg, LENGTH ) )
    {
        std::cerr << "OffsideLineMessageParser::parse()" << " Illegal message [" << msg << "]" << std::endl;
        dlog.addText( Logger::SENSOR, "OffsideLineMessageParser: Failed to decode Offside Line Info [%s]", msg );
        return -1;
    }

    const double rate = AudioCodec::i().decodeCharToPercentage( msg[1] );
    // ERROR_VALUE is a marker that is compared exactly, not a measured number, so no tolerance is
    // needed. The test must come before the scaling below, which would turn the marker into an
    // ordinary-looking coordinate.
    if ( rate == AudioCodec::ERROR_VALUE )
    {
        std::cerr << "OffsideLineMessageParser::parse()" << " Failed to read offside line" << std::endl;
        dlog.addText( Logger::SENSOR, "OffsideLineMessageParser: Failed to decode Offside Line Info [%s]", msg + 1 );
        return -1;
    }

    // Maps rate 0 to x = 10.0 and rate 1 to x = 52.0, so a rate of 0.5 gives 31.0. A line nearer
    // to the centre than 10.0 has no rate of its own.
    const double x = rate * 42.0 + 10.0;
    dlog.addText( Logger::SENSOR, "OffsideLineMessageParser: success! x=%.1f rate=%.3f", x, rate );
    M_memory->setOffsideLine( sender, x, current );
    return LENGTH;
}

//
// d
//

int
DefenseLineMessageParser::parse( const int sender,
                                 const double &,
                                 const char * msg,
                                 const GameTime & current )
{
    if ( *msg != HEADER )
    {
        return 0;
    }

    if ( ! hasLength( msg, LENGTH ) )
    {
        std::cerr << "DefenseLineMessageParser::parse()" << " Illegal message [" << msg << "]" << std::endl;
        dlog.addText( Logger::SENSOR, "DefenseLineMessageParser: Failed to decode Defense Line Info [%s]", msg );
        return -1;
    }

    const double rate = AudioCodec::i().decodeCharToPercentage( msg[1] );
    if ( rate == AudioCodec::ERROR_VALUE )
    {
        std::cerr << "DefenseLineMessageParser::parser()" << " Failed to read offside line [" << msg + 1 << "]"
                  << std::endl;
        dlog.addText( Logger::SENSOR, "DefenseLineMessageParser: Failed to decode Defense Line Info [%s]", msg + 1 );
        return -1;
    }

    const double x = rate * 42.0 + 52.0;
    dlog.addText( Logger::SENSOR, "DefenseLineMessageParser::parse() success! x=%.1f rate=%.3f", x, rate );
    M_memory->setDefenseLine( sender, x, current );
    return LENGTH;
}

//
// w
//

int
WaitRequestMessageParser::parse( const int sender,
                                 const double &,
                                 const char * msg,
                                 const GameTime & current )
{
    if ( *msg != HEADER )
    {
        return 0;
    }

    // The header is the whole request and no further character is read, so there is no length test
    // and this parser never returns -1.
    M_memory->setWaitRequest( sender, current );
    return LENGTH;
}

//
// h
//

int
PassRequestMessageParser::parse( const int sender,
                                 const double &,
                                 const char * msg,
                                 const GameTime & current )
{
    if ( *msg != HEADER )
    {
        return 0;
    }

    if ( ! hasLength( msg, LENGTH ) )
    {
        std::cerr << "PassRequestMessageParser::parse()" << " Illegal pass request message [" << msg
                  << "] len = " << subLength( msg ) << std::endl;
        return -1;
    }

    Vector2D pos;
    // Three characters carry the position alone; who is asking for the pass comes from sender, not
    // from the text.
    if ( ! AudioCodec::i().decodeStr3ToPos( field( msg, 1, 3 ), &pos ) )
    {
        std::cerr << "PassRequestMessage::parse()" << " Failed to decode pass request potiiton. [" << msg + 1 << "]"
                  << std::endl;
        dlog.addText( Logger::SENSOR, "AudioSensor: Failed to decode hey pass potiiton" );
        return -1;
    }

    dlog.addText( Logger::SENSOR, "PassRequestMessageParser: success! sender = %d  request pos = (%.2f %.2f)",
                  sender, pos.x, pos.y );
    M_memory->setPassRequest( sender, pos, current );
    return LENGTH;
}

//
// s
//

int
StaminaMessageParser::parse( const int sender,
                             const double &,
                             const char * msg,
                             const GameTime & current )
{
    if ( *msg != HEADER )
    {
        return 0;
    }

    if ( ! hasLength( msg, LENGTH ) )
    {
        std::cerr << "StaminaMessageParser::parse()" << " Illegal message [" << msg << "]" << std::endl;
        dlog.addText( Logger::SENSOR, "StaminaMessageParser: Failed to decode Stamina Rate [%s]", msg );
        return -1;
    }

    const double rate = AudioCodec::i().decodeCharToPercentage( msg[1] );
    // Tested as a range instead of against ERROR_VALUE, so other values that make no sense as a
    // rate are refused too. The small margin lets a full rate through when rounding puts it
    // slightly above 1.0.
    if ( rate < 0.0 || 1.00001 < rate )
    {
        std::cerr << "StaminaMessageParser::parser()" << " Failed to read stamina rate [" << msg + 1 << "]"
                  << std::endl;
        dlog.addText( Logger::SENSOR, "StaminaMessageParser: Failed to decode Stamina Rate [%s]", msg + 1 );
        return -1;
    }

    // The product with staminaMax() is for the log only. The memory receives the bare rate, unlike
    // SelfMessageParser, which stores an absolute stamina.
    dlog.addText( Logger::SENSOR, "StaminaMessageParser::parse() success! rate=%f stamina=%.1f",
                  rate, rate * ServerParam::instance().staminaMax() );
    M_memory->setStamina( sender, rate, current );
    return LENGTH;
}

//
// r
//

int
RecoveryMessageParser::parse( const int sender,
                              const double &,
                              const char * msg,
                              const GameTime & current )
{
    if ( *msg != HEADER )
    {
        return 0;
    }

    if ( ! hasLength( msg, LENGTH ) )
    {
        std::cerr << "RecoveryMessageParser::parse()" << " Illegal message [" << msg << "]" << std::endl;
        dlog.addText( Logger::SENSOR, "RecoveryMessageParser: Failed to decode Recovery Rate [%s]", msg );
        return -1;
    }

    const double rate = AudioCodec::i().decodeCharToPercentage( msg[1] );
    if ( rate == AudioCodec::ERROR_VALUE )
    {
        std::cerr << "RecoveryMessageParser::parser()" << " Failed to read recovery rate [" << msg + 1 << "]"
                  << std::endl;
        dlog.addText( Logger::SENSOR, "RecoveryMessageParser: Failed to decode Recovery Rate [%s]", msg + 1 );
        return -1;
    }

    const ServerParam & sp = ServerParam::instance();
    // Shows the rate as a recovery value: rate 0 is recoverMin() and rate 1 is recoverInit(). As
    // with stamina, what gets stored is the rate itself, so a reader of the memory has to do this
    // scaling.
    dlog.addText( Logger::SENSOR, "RecoverMessageParser::parse() success! rate=%f recovery=%.3f",
                  rate, ( sp.recoverInit() - sp.recoverMin() ) * rate + sp.recoverMin() );
    M_memory->setRecovery( sender, rate, current );
    return LENGTH;
}

//
// D
//

int
DribbleMessageParser::parse( const int sender,
                             const double &,
                             const char * msg,
                             const GameTime & current )
{
    if ( *msg != HEADER )
    {
        return 0;
    }

    if ( ! hasLength( msg, LENGTH ) )
    {
        std::cerr << "DribbleMessageParser::parse()" << " Illegal message [" << msg << "] len = " << subLength( msg )
                  << std::endl;
        return -1;
    }

    std::int64_t value = 0;
    if ( ! AudioCodec::i().decodeStrToInt64( field( msg, 1, 3 ), &value ) )
    {
        std::cerr << "DribbleMessageParser::parse()" << " Failed to parse [" << msg + 1 << "]" << std::endl;
        dlog.addText( Logger::SENSOR, "DribbleMessageParser: Failed to decode Dribble Info [%s]", msg + 1 );
        return -1;
    }

    // The digit 0 to 9 stands for a count of 1 to 10, so a count of 0 cannot be sent. For 143484:
    // the digit 4 gives count 5 and leaves 14348; 14348 % 136 = 68 gives y = 0.0 and leaves 105,
    // which gives x = 0.0.
    const int count = static_cast< int >( peel( value, 10 ) ) + 1;
    Vector2D target;
    target.y = -34.0 + 0.5 * peel( value, 136 );
    // x is the most significant field, so what remains after the two peels is already its index
    // and needs no radix.
    target.x = -52.5 + 0.5 * value;

    dlog.addText( Logger::SENSOR, "DribbleMessageParser: success! sender = %d  target_pos=(%.2f %.2f) count=%d",
                  sender, target.x, target.y, count );
    M_memory->setDribbleTarget( sender, target, count, current );
    return LENGTH;
}

//
// G
//

int
BallGoalieMessageParser::parse( const int sender,
                                const double &,
                                const char * msg,
                                const GameTime & current )
{
    if ( *msg != HEADER )
    {
        return 0;
    }

    if ( ! hasLength( msg, LENGTH ) )
    {
        std::cerr << "BallGoalieMessageParser::parse()" << " Illegal message [" << msg << "] len = "
                  << subLength( msg ) << std::endl;
        return -1;
    }

    std::int64_t value = 0;
    // The seven fields span about 6.53e16 values, just under 74^9 (about 6.65e16), so the nine
    // characters are nearly used up. Raising any radix by more than about two percent no longer
    // fits. The 64-bit integer itself has ample room.
    if ( ! AudioCodec::i().decodeStrToInt64( field( msg, 1, 9 ), &value ) )
    {
        std::cerr << "BallGoalieMessageParser::parse()" << " Failed to parse [" << msg + 1 << "]" << std::endl;
        dlog.addText( Logger::SENSOR, "BallGoalieMessageParser: Failed to decode Goalie Info [%s]", msg + 1 );
        return -1;
    }

    // Velocity is sent as a fraction of the maximum ball speed, so sender and receiver must hold
    // the same ballSpeedMax() or the decoded velocity comes out scaled.
    const double max_speed = ServerParam::instance().ballSpeedMax();

    const AngleDeg goalie_body( static_cast< double >( peel( value, 360 ) ) - 180.0 );
    Vector2D goalie_pos;
    goalie_pos.y = -20.0 + 0.1 * peel( value, 400 );
    goalie_pos.x = 36.5 + 0.1 * peel( value, 160 );

    Vector2D ball_vel;
    // The 63 steps start at -max_speed and are 2 * max_speed / 63 wide, so index 62 gives about
    // 0.97 * max_speed and the positive maximum itself is not reached. The factor 2.0 makes the
    // arithmetic floating point before the division, so nothing is truncated.
    ball_vel.y = -max_speed + peel( value, 63 ) * 2.0 * max_speed / 63.0;
    ball_vel.x = -max_speed + peel( value, 63 ) * 2.0 * max_speed / 63.0;

    Vector2D ball_pos;
    // The ball grid covers the pitch in steps of 0.1: y from -34.0 to 33.9 and x from -52.5 to
    // 52.4.
    ball_pos.y = -34.0 + 0.1 * peel( value, 680 );
    ball_pos.x = -52.5 + 0.1 * peel( value, 1050 );

    dlog.addText( Logger::SENSOR,
                  "BallGoalieMessageParser: success! sender = %d  bpos(%.1f %.1f) bvel(%.1f %.1f)"
                  " gpos(%.1f %.1f) gbody %.1f",
                  sender, ball_pos.x, ball_pos.y, ball_vel.x, ball_vel.y,
                  goalie_pos.x, goalie_pos.y, goalie_body.degrees() );
    M_memory->setBall( sender, ball_pos, ball_vel, current );
    M_memory->setOpponentGoalie( sender, goalie_pos, goalie_body, current );
    return LENGTH;
}

//
// P
//

int
OnePlayerMessageParser::parse( const int sender,
                               const double &,
                               const char * msg,
                               const GameTime & current )
{
    if ( *msg != HEADER )
    {
        return 0;
    }

    std::int64_t value = 0;
    if ( ! decodePlayerMessage( "OnePlayerMessageParser", msg, LENGTH, &value ) )
    {
        return -1;
    }

    // The peeled number runs from 1 to 22 and is passed on as it is, so this message can describe
    // a player of either team.
    const PlayerRecord p = peelPlayerRecord( value );

    dlog.addText( Logger::SENSOR, "OnePlayerMessageParser: success! unum = %d  pos(%.1f %.1f)",
                  p.unum, p.pos.x, p.pos.y );
    M_memory->setPlayer( sender, p.unum, p.pos, current );
    return LENGTH;
}

//
// Q
//

int
TwoPlayerMessageParser::parse( const int sender,
                               const double &,
                               const char * msg,
                               const GameTime & current )
{
    if ( *msg != HEADER )
    {
        return 0;
    }

    std::int64_t value = 0;
    if ( ! decodePlayerMessage( "TwoPlayerMessageParser", msg, LENGTH, &value ) )
    {
        return -1;
    }

    // peeled least significant first; reported and stored most significant first
    const PlayerRecord low = peelPlayerRecord( value );
    // Continues on what the first call left in value: the message holds high * 402864 + low.
    // Swapping these two declarations would swap the players.
    const PlayerRecord high = peelPlayerRecord( value );

    dlog.addText( Logger::SENSOR,
                  "TwoPlayerMessageParser: success! (unum=%d (%.2f %.2f)), (unum=%d (%.2f %.2f)) ",
                  high.unum, high.pos.x, high.pos.y,
                  low.unum, low.pos.x, low.pos.y );
    M_memory->setPlayer( sender, high.unum, high.pos, current );
    M_memory->setPlayer( sender, low.unum, low.pos, current );
    return LENGTH;
}

//
// R
//

int
ThreePlayerMessageParser::parse( const int sender,
                                 const double &,
                                 const char * msg,
                                 const GameTime & current )
{
    if ( *msg != HEADER )
    {
        return 0;
    }

    std::int64_t value = 0;
    if ( ! decodePlayerMessage( "ThreePlayerMessageParser", msg, LENGTH, &value ) )
    {
        return -1;
    }

    // peeled least significant first; reported and stored most significant first
    const PlayerRecord low = peelPlayerRecord( value );
    const PlayerRecord middle = peelPlayerRecord( value );
    // Three records span 402864^3, about 6.5e16 values, which a signed 64-bit integer (up to about
    // 9.2e18) holds with room to spare.
    const PlayerRecord high = peelPlayerRecord( value );

    dlog.addText( Logger::SENSOR,
                  "ThreePlayerMessageParser: success! (unum=%d (%.2f %.2f)), (unum=%d (%.2f %.2f)),"
                  " (unum=%d (%.2f %.2f)) ",
                  high.unum, high.pos.x, high.pos.y,
                  middle.unum, middle.pos.x, middle.pos.y,
                  low.unum, low.pos.x, low.pos.y );
    M_memory->setPlayer( sender, high.unum, high.pos, current );
    M_memory->setPlayer( sender, middle.unum, middle.pos, current );
    M_memory->setPlayer( sender, low.unum, low.pos, current );
    return LENGTH;
}

//
// S
//

int
SelfMessageParser::parse( const int sender,
                          const double &,
                          const char * msg,
                          const GameTime & current )
{
    if ( *msg != HEADER )
    {
        return 0;
    }

    std::int64_t value = 0;
    if ( ! decodePlayerMessage( "SelfMessageParser", msg, LENGTH, &value ) )
    {
        return -1;
    }

    // The digit 0 to 10 counts tenths of the maximum, so 5 means half of staminaMax(). Stamina is
    // the lowest field, and the body, y and x peels below rely on it being removed first.
    const double stamina = peel( value, 11 ) * ServerParam::instance().staminaMax() / 10.0;
    // Steps of 6 degrees, three times as coarse as in the other messages that carry a body; that
    // makes room for the stamina digit. All four fields span 11 * 60 * 171 * 264 = 29795040
    // values, just below 74^4.
    const double body = AngleDeg( peel( value, 60 ) * 6.0 - 180.0 ).degrees();
    Vector2D pos;
    pos.y = -34.0 + 0.4 * peel( value, 171 );
    pos.x = -52.5 + 0.4 * peel( value, 264 );

    dlog.addText( Logger::SENSOR, "SelfMessageParser: success! unum = %d  pos(%.1f %.1f) body=%.1f stamina=%f",
                  sender, pos.x, pos.y, body, stamina );
    // The sender describes itself, so its number is passed twice, as the source and as the player,
    // and the payload carries no number.
    M_memory->setPlayer( sender, sender, pos, body, stamina, current );
    return LENGTH;
}

//
// T
//

int
TeammateMessageParser::parse( const int sender,
                              const double &,
                              const char * msg,
                              const GameTime & current )
{
    if ( *msg != HEADER )
    {
        return 0;
    }

    std::int64_t value = 0;
    if ( ! decodePlayerMessage( "TeammateMessageParser", msg, LENGTH, &value ) )
    {
        return -1;
    }

    // Radix 11 limits the number to one team. With body the record spans 180 * 98 * 151 * 11 =
    // 29300040 values, below 74^4, which is why the grid step is 0.7 here and not 0.63.
    const BodyPlayerRecord p = peelBodyPlayerRecord( value, 98, 151, 11, 0.7 );

    dlog.addText( Logger::SENSOR, "TeammateMessageParser: success! unum = %d  pos(%.1f %.1f) body %.1f",
                  p.unum, p.pos.x, p.pos.y, p.body );
    // This message carries no stamina, so -1.0 goes where SelfMessageParser passes a real one,
    // which is never negative.
    M_memory->setPlayer( sender, p.unum, p.pos, p.body, -1.0, current );
    return LENGTH;
}

//
// O
//

int
OpponentMessageParser::parse( const int sender,
                              const double &,
                              const char * msg,
                              const GameTime & current )
{
    if ( *msg != HEADER )
    {
        return 0;
    }

    std::int64_t value = 0;
    if ( ! decodePlayerMessage( "OpponentMessageParser", msg, LENGTH, &value ) )
    {
        return -1;
    }

    const BodyPlayerRecord p = peelBodyPlayerRecord( value, 98, 151, 11, 0.7 );

    dlog.addText( Logger::SENSOR, "OpponentMessageParser: success! unum = %d  pos(%.1f %.1f) body %.1f",
                  p.unum, p.pos.x, p.pos.y, p.body );
    // The text holds 1 to 11; adding 11 moves it to 12 to 22, the opponents' part of the numbering
    // that setPlayer() shares between both teams. Without the offset, opponent 3 would be stored
    // as teammate 3 instead of 14.
    M_memory->setPlayer( sender, p.unum + 11, p.pos, p.body, -1.0, current );
    return LENGTH;
}

//
// B
//

int
BallPlayerMessageParser::parse( const int sender,
                                const double &,
                                const char * msg,
                                const GameTime & current )
{
    if ( *msg != HEADER )
    {
        return 0;
    }

    // Covers both payloads at once: characters 1 to 5 for the ball and 6 to 9 for the player.
    if ( ! hasLength( msg, LENGTH ) )
    {
        std::cerr << "BallPlayerMessageParser::parse()" << " Illegal message [" << msg << "] len = "
                  << subLength( msg ) << std::endl;
        return -1;
    }

    Vector2D ball_pos;
    Vector2D ball_vel;
    if ( ! AudioCodec::i().decodeStr5ToPosVel( field( msg, 1, 5 ), &ball_pos, &ball_vel ) )
    {
        std::cerr << "***ERROR*** BallPlayerMessageParser::parse()" << " Failed to decode ball [" << msg + 1 << "]"
                  << std::endl;
        dlog.addText( Logger::SENSOR, "BallPlayerMessageParser: Failed to decode Ball Info [%s]", msg + 1 );
        return -1;
    }

    std::int64_t value = 0;
    if ( ! AudioCodec::i().decodeStrToInt64( field( msg, 6, 4 ), &value ) )
    {
        std::cerr << "BallPlayerMessageParser::parse()" << " Failed to parse [" << msg + 6 << "]" << std::endl;
        dlog.addText( Logger::SENSOR, "BallPlayerMessageParser: Failed to decode Player Info [%s]", msg + 6 );
        return -1;
    }

    // Radix 22 covers both teams, so no offset is added later as in OpponentMessageParser. The
    // larger number range is paid for with a coarser grid of 1.0: 180 * 69 * 106 * 22 = 28963440
    // values still fit in four characters.
    const BodyPlayerRecord p = peelBodyPlayerRecord( value, 69, 106, 22, 1.0 );

    dlog.addText( Logger::SENSOR,
                  "BallPlayerMessageParser: success!  bpos(%.1f %.1f) bvel(%.1f %.1f)"
                  " unum=%d  pos(%.1f %.1f) body %.1f",
                  ball_pos.x, ball_pos.y, ball_vel.x, ball_vel.y,
                  p.unum, p.pos.x, p.pos.y, p.body );
    M_memory->setBall( sender, ball_pos, ball_vel, current );
    M_memory->setPlayer( sender, p.unum, p.pos, p.body, -1.0, current );
    return LENGTH;
}

// Builds one parser of each listed kind, all sharing ownership of the same memory, so their
// results end up in one place. The stamina, recovery, two-player, three-player, self, teammate and
// opponent parsers are not in this set; a caller who wants those messages heard has to create them
// separately.
std::vector< std::shared_ptr< SayMessageParser > >
standardSayMessageParsers( const std::shared_ptr< AudioMemory > & memory )
{
    return {
        std::make_shared< BallMessageParser >( memory ),
        std::make_shared< PassMessageParser >( memory ),
        std::make_shared< InterceptMessageParser >( memory ),
        std::make_shared< GoalieMessageParser >( memory ),
        std::make_shared< OffsideLineMessageParser >( memory ),
        std::make_shared< DefenseLineMessageParser >( memory ),
        std::make_shared< WaitRequestMessageParser >( memory ),
        std::make_shared< PassRequestMessageParser >( memory ),
        std::make_shared< DribbleMessageParser >( memory ),
        std::make_shared< BallGoalieMessageParser >( memory ),
        std::make_shared< OnePlayerMessageParser >( memory ),
        std::make_shared< BallPlayerMessageParser >( memory ),
        std::make_shared< FreeMessageParser< 9 > >( memory ),
        std::make_shared< FreeMessageParser< 8 > >( memory ),
        std::make_shared< FreeMessageParser< 7 > >( memory ),
        std::make_shared< FreeMessageParser< 6 > >( memory ),
        std::make_shared< FreeMessageParser< 5 > >( memory ),
        std::make_shared< FreeMessageParser< 4 > >( memory ),
        std::make_shared< FreeMessageParser< 3 > >( memory ),
        std::make_shared< FreeMessageParser< 2 > >( memory ),
        std::make_shared< FreeMessageParser< 1 > >( memory ),
    };
}

}  // namespace marl
