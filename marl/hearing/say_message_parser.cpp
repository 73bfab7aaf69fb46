/*
 * Turns the text of heard sub-messages into facts stored in a shared AudioMemory. The parse()
 * methods defined here return 0 when the first character is not their header, -1 when the
 * sub-message is too short or does not decode, and otherwise its length. The fixed-length parsers
 * check header, then length, then call decode(); for integer and rate payloads decode() produces
 * one number and hands it to store(). Integer payloads are mixed-radix, so their fields come off
 * in the reverse of the packing order. Memory is written only once the whole payload has decoded,
 * and failures go through report().
 */
#include "marl/hearing/say_message_parser.h"

#include "marl/hearing/audio_codec.h"
#include "marl/common/field.h"
#include "marl/hearing/free_message_parser.h"
#include "marl/common/logger.h"
#include "marl/param/server_param.h"
#include "marl/geometry/angle_deg.h"

#include <cstdint>
#include <cstring>
#include <iostream>
#include <string_view>

namespace marl {

namespace {

// True when at least `length` characters are left at `msg`; never reads past its end.
bool
hasLength( const char * msg, const int length )
{
    // Going forward one character at a time matters: msg[k] is read only after every earlier
    // character proved not to be the terminator. With "b12" and length 6 the loop stops at k = 3.
    // A length of 0 or less is met by any text.
    for ( int k = 0; k < length; ++k )
    {
        if ( msg[k] == '\0' )
        {
            return false;
        }
    }
    return true;
}

// The payload characters [offset, offset + count) of a sub-message known to be long enough.
std::string_view
field( const char * msg, const int offset, const int count )
{
    // The view borrows from msg and has no terminator of its own, so it must not outlive the
    // message or be used as a C string. A negative count would turn into a huge size in the cast.
    return std::string_view( msg + offset, static_cast< std::size_t >( count ) );
}

// Takes the least significant field of a mixed-radix integer off it.
std::int64_t
peel( std::int64_t & value, const std::int64_t radix )
{
    // The remainder has to be taken before the division overwrites value. For example, value 1234
    // with radix 10 returns 4 and leaves 123 for the next call. The radix must not be zero.
    const std::int64_t digit = value % radix;
    value /= radix;
    return digit;
}

// A player record of the "P", "Q" and "R" messages (say_format::PlayerRecord).
struct PlayerRecord {
    // Counted from 1, whereas the message carries the number from 0.
    int unum;
    Vector2D pos;
};

// Undoes the packing ((unum - 1) * X.count + x) * Y.count + y, where x and y are grid indices.
// With made-up counts of 20 for X and 10 for Y, 1334 gives y index 4 and leaves 133, then x index
// 13 and leaves 6, which is player 7. The number is peeled by its radix too, rather than taken as
// the rest, so that value is left holding just the next record when several are packed together.
PlayerRecord
peelPlayerRecord( std::int64_t & value )
{
    using Format = say_format::PlayerRecord;
    // Each peel changes value, so these statements must keep their order: y, x, number. Swapping
    // two of them still compiles but splits the integer at the wrong places.
    PlayerRecord record;
    record.pos.y = Format::Y.value( peel( value, Format::Y.count ) );
    record.pos.x = Format::X.value( peel( value, Format::X.count ) );
    record.unum = static_cast< int >( peel( value, Format::NUMBER_RADIX ) ) + 1;
    return record;
}

// A player with body of the "T", "O" and "B" messages: body, y, x and unum - 1 on the grids of
// Format (say_format::BodyPlayer or say_format::BallPlayer).
struct BodyPlayerRecord {
    // Counted from 1 within the player's own side; OpponentMessageParser adds its offset only when
    // storing.
    int unum;
    Vector2D pos;
    // In degrees, as AngleDeg::degrees() returns it.
    double body;
};

// Same scheme as peelPlayerRecord() with the body angle as an extra, least significant field. The
// template lets two layouts with their own grids share one field order, so a Format has to supply
// BODY, Y, X and NUMBER_RADIX, and its packing side must put body last.
template < typename Format >
BodyPlayerRecord
peelBodyPlayerRecord( std::int64_t & value )
{
    BodyPlayerRecord record;
    record.body = AngleDeg( Format::BODY.value( peel( value, Format::BODY.count ) ) ).degrees();
    record.pos.y = Format::Y.value( peel( value, Format::Y.count ) );
    record.pos.x = Format::X.value( peel( value, Format::X.count ) );
    record.unum = static_cast< int >( peel( value, Format::NUMBER_RADIX ) ) + 1;
    return record;
}

// Writes the failure's report for the failing text. Returns false, for the decoders to return.
bool
report( Logger & log, const SayMessageFailure & failure, const char * text )
{
    // The error text of a quoted failure ends with an opening bracket, which the code below closes
    // after the text. A BARE failure prints its error alone, so its text should have no bracket
    // left open.
    std::cerr << failure.error;
    if ( failure.quote != SayMessageFailure::BARE )
    {
        std::cerr << text << ']';
    }
    if ( failure.quote == SayMessageFailure::QUOTED_WITH_LENGTH )
    {
        // Counts from the start of the text passed in, which is the whole rest of the message and
        // not just the field that failed.
        std::cerr << " len = " << std::strlen( text );
    }
    std::cerr << std::endl;
    // A null debug text means the failure goes to stderr only. When present it is used as the
    // format for the log entry, with the failing text as its one argument.
    if ( failure.debug )
    {
        log.addText( Logger::SENSOR, failure.debug, text );
    }
    return false;
}

// The payload fields, each at `offset` in a sub-message long enough for it; each returns false
// after the failure's report with the text from the field on.

// `count` characters as one base-74 integer.
bool
decodeInteger( Logger & log, const char * msg, const int offset, const int count, std::int64_t * value,
               const SayMessageFailure & failure )
{
    // report() runs only if the decoding failed, and its false then becomes the result. It is
    // given msg + offset instead of the field's view because it needs terminated text, so the
    // output runs on to the end of the message. Up to 10 characters fit the integer, since 74^10
    // is about 4.9e18 and the 64-bit limit about 9.2e18; 11 characters could exceed it.
    return AudioCodec::i().decodeStrToInt64( field( msg, offset, count ), value )
           || report( log, failure, msg + offset );
}

// 5 characters: a ball position and velocity.
bool
decodeBall( Logger & log, const char * msg, const int offset, const ServerParam & param, Vector2D * pos, Vector2D * vel,
            const SayMessageFailure & failure )
{
    // The speed limit is an input to the decoding, so the velocity comes out right only if the
    // sender encoded it with the same ballSpeedMax().
    return AudioCodec::i().decodeStr5ToPosVel( field( msg, offset, 5 ), param.ballSpeedMax(), pos, vel )
           || report( log, failure, msg + offset );
}

// 1 character: its alphabet index, which must lie within [min, max].
bool
decodeIndex( Logger & log, const char * msg, const int offset, const int min, const int max, int * index,
             const SayMessageFailure & failure )
{
    *index = AudioCodec::i().charToInt( msg[offset] );
    // Both bounds are inclusive. The index has already been written to the caller's variable at
    // this point, so it must be ignored when the result is false.
    return ( min <= *index && *index <= max ) || report( log, failure, msg + offset );
}

}  // namespace

//
// the common steps
//

FixedLengthMessageParser::FixedLengthMessageParser( std::shared_ptr< AudioMemory > memory, const ServerParam & param,
                                                    const char header, const int length,
                                                    const SayMessageFailure & too_short )
    : AudioMemoryParser( std::move( memory ), param )
    , M_header( header )
    , M_length( length )
    , M_too_short( too_short )
{}

// Shared entry point of the fixed-length parsers. The result tells three cases apart: 0 means the
// text belongs to another parser, -1 means it was meant for this one but is unusable, and M_length
// is the number of characters used. Text after M_length is left alone, so further sub-messages may
// follow. msg must point to terminated text.
int
FixedLengthMessageParser::parse( const int sender, const double &, const char * msg, const GameTime & current )
{
    if ( *msg != M_header )
    {
        return 0;
    }

    // This has to come before decode(): the field helpers index straight into the message and do
    // no length check of their own. A derived parser must therefore pass a length that covers each
    // character its decode() reads.
    if ( !hasLength( msg, M_length ) )
    {
        report( M_memory->log(), M_too_short, msg );
        return -1;
    }

    return decode( sender, msg, current ) ? M_length : -1;
}

// The length includes the header character, so the payload is length - 1 characters. The two
// failures keep a truncated message apart from one with characters that do not decode.
IntegerMessageParser::IntegerMessageParser( std::shared_ptr< AudioMemory > memory, const ServerParam & param,
                                            const char header, const int length, const SayMessageFailure & too_short,
                                            const SayMessageFailure & undecodable )
    : FixedLengthMessageParser( std::move( memory ), param, header, length, too_short )
    , M_undecodable( undecodable )
{}

bool
IntegerMessageParser::decode( const int sender, const char * msg, const GameTime & current )
{
    std::int64_t value = 0;
    // Reads everything after the header as a single integer, starting at offset 1. With a length
    // of 5, for instance, that is characters 1 to 4, giving 74^4 = 29986576 possible values.
    if ( !decodeInteger( M_memory->log(), msg, 1, length() - 1, &value, M_undecodable ) )
    {
        return false;
    }
    // store() returns nothing and so cannot reject a message; once the integer has decoded,
    // parse() reports success whatever the fields turn out to be.
    store( sender, value, current );
    return true;
}

// The length is fixed at 2, the header and one rate character, which is what makes reading msg[1]
// in decode() valid.
RateMessageParser::RateMessageParser( std::shared_ptr< AudioMemory > memory, const ServerParam & param,
                                      const char header, const SayMessageFailure & too_short,
                                      const SayMessageFailure & undecodable )
    : FixedLengthMessageParser( std::move( memory ), param, header, 2, too_short )
    , M_undecodable( undecodable )
{}

// The codec gives every character of its alphabet a rate within [0, 1] and ERROR_VALUE to any
// other, so that value is the only failure.
bool
RateMessageParser::decode( const int sender, const char * msg, const GameTime & current )
{
    const double rate = AudioCodec::i().decodeCharToPercentage( msg[1] );
    // An exact comparison is right here, because the codec hands back ERROR_VALUE itself as a
    // marker and not a computed number near it.
    if ( rate == AudioCodec::ERROR_VALUE )
    {
        return report( M_memory->log(), M_undecodable, msg + 1 );
    }
    store( sender, rate, current );
    return true;
}

//
// b
//

BallMessageParser::BallMessageParser( std::shared_ptr< AudioMemory > memory, const ServerParam & param )
    : FixedLengthMessageParser( std::move( memory ), param, HEADER, LENGTH,
                                { "***ERROR*** BallMessageParser::parse() Illegal ball message [",
                                  SayMessageFailure::QUOTED, "BallMessageParser: Illegal ball info [%s]" } )
{}

// Expects position and velocity in characters 1 to 5, so LENGTH has to be at least 6. Memory is
// touched only after decodeBall() succeeds; on failure that helper has already reported, and
// returning false is all that remains to do.
bool
BallMessageParser::decode( const int sender, const char * msg, const GameTime & current )
{
    Vector2D pos;
    Vector2D vel;
    if ( !decodeBall( M_memory->log(), msg, 1, M_param, &pos, &vel,
                      { "***ERROR*** BallMessageParser::parse() Failed to decode ball [", SayMessageFailure::QUOTED,
                        "BallMessageParser: Failed to decode Ball Info [%s]" } ) )
    {
        return false;
    }

    M_memory->log().addText( Logger::SENSOR, "BallMessageParser::parse() success! pos(%.1f %.1f) vel(%.1f %.1f)", pos.x,
                             pos.y, vel.x, vel.y );
    M_memory->setBall( sender, pos, vel, current );
    return true;
}

//
// p
//

PassMessageParser::PassMessageParser( std::shared_ptr< AudioMemory > memory, const ServerParam & param )
    : FixedLengthMessageParser( std::move( memory ), param, HEADER, LENGTH,
                                { "PassMessageParser::parse() Illegal pass pass message [",
                                  SayMessageFailure::QUOTED_WITH_LENGTH,
                                  "PassMessageParser Failed to decode Pass Info [%s]" } )
{}

// Characters 1 to 4 hold the receiver and the receiving point, characters 5 to 9 the ball. Both
// parts are decoded before either is stored, so a message with a good receiver but a broken ball
// leaves no pass behind in memory.
bool
PassMessageParser::decode( const int sender, const char * msg, const GameTime & current )
{
    int receiver = 0;
    Vector2D receive_pos;
    if ( !AudioCodec::i().decodeStr4ToUnumPos( field( msg, 1, 4 ), &receiver, &receive_pos ) )
    {
        // The codec is called directly here, without one of the decode helpers, so this method
        // must make the report itself. msg + 1 skips the header and quotes the text from the
        // failing field on.
        return report( M_memory->log(),
                       { "PassMessageParser::parse() Failed to parse [", SayMessageFailure::QUOTED,
                         "PassMessageParser: Failed to decode Pass Info [%s]" },
                       msg + 1 );
    }

    Vector2D ball_pos;
    Vector2D ball_vel;
    if ( !decodeBall( M_memory->log(), msg, 5, M_param, &ball_pos, &ball_vel,
                      { "***ERROR*** PassMessageParser::parse() Failed to decode ball [", SayMessageFailure::QUOTED,
                        "PassMessageParser: Failed to decode Ball Info [%s]" } ) )
    {
        return false;
    }

    M_memory->log().addText( Logger::SENSOR,
                             "PassMessageParser::parse() success! receiver %d recv_pos(%.1f %.1f)"
                             " bpos(%.1f %.1f) bvel(%.1f %.1f)",
                             receiver, receive_pos.x, receive_pos.y, ball_pos.x, ball_pos.y, ball_vel.x, ball_vel.y );
    // One message yields two facts, the pass and the sender's view of the ball, both recorded
    // under the same sender and time.
    M_memory->setPass( sender, receiver, receive_pos, current );
    M_memory->setBall( sender, ball_pos, ball_vel, current );
    return true;
}

//
// i
//

InterceptMessageParser::InterceptMessageParser( std::shared_ptr< AudioMemory > memory, const ServerParam & param )
    : FixedLengthMessageParser( std::move( memory ), param, HEADER, LENGTH,
                                { "InterceptMessageParser::parse() Illegal message = [", SayMessageFailure::QUOTED,
                                  "AudioSensor: Failed to decode intercept info [%s]" } )
{}

// Characters 1 and 2 are plain alphabet indices, not fields of an integer. The player number is
// sent as it is, so index 0 is rejected and nothing is added afterwards, unlike the peeled records
// that store unum - 1. The cycle may be any index from 0 to CHAR_SIZE - 1.
bool
InterceptMessageParser::decode( const int sender, const char * msg, const GameTime & current )
{
    int number = 0;
    int cycle = 0;
    // The second check runs only if the first passed, so a message with both characters wrong
    // produces one report, about the number.
    if ( !decodeIndex( M_memory->log(), msg, 1, 1, say_format::Intercept::MAX_NUMBER, &number,
                       { "InterceptMessageParser::parse()  Illegal player number. message = [",
                         SayMessageFailure::QUOTED, "InterceptMessageParser: Failed to decode intercept info [%s]" } )
         || !decodeIndex( M_memory->log(), msg, 2, 0, AudioCodec::CHAR_SIZE - 1, &cycle,
                          { "InterceptMessageParser::parse()  Illegal cycle. message = [", SayMessageFailure::QUOTED,
                            "InterceptMessageParser: Failed to decode intercept info [%s]" } ) )
    {
        return false;
    }

    M_memory->log().addText( Logger::SENSOR, "InterceptMessageParser: success! number=%d cycle=%d", number, cycle );
    M_memory->setIntercept( sender, number, cycle, current );
    return true;
}

//
// g
//

GoalieMessageParser::GoalieMessageParser( std::shared_ptr< AudioMemory > memory, const ServerParam & param )
    : IntegerMessageParser( std::move( memory ), param, HEADER, LENGTH,
                            { "GoalieMessageParser::parse(). Illegal message [", SayMessageFailure::QUOTED_WITH_LENGTH,
                              "GoalieMessageParser: Failed to decode Goalie Info [%s]" },
                            { "GoalieMessageParser::parse() Failed to parse [", SayMessageFailure::QUOTED,
                              "GoalieMessageParser: Failed to decode Goalie Info [%s]" } )
{}

// Unpacks body, then y, then x, the least significant field first. The message has no player
// number, as it can only concern the opponent's goalie, and anything left in value above the x
// field is dropped.
void
GoalieMessageParser::store( const int sender, std::int64_t value, const GameTime & current )
{
    using Format = say_format::Goalie;
    const AngleDeg body( Format::BODY.value( peel( value, Format::BODY.count ) ) );
    Vector2D pos;
    pos.y = Format::Y.value( peel( value, Format::Y.count ) );
    pos.x = Format::X.value( peel( value, Format::X.count ) );

    M_memory->log().addText( Logger::SENSOR, "GoalieMessageParser: success! goalie pos = (%.2f %.2f) body = %.1f",
                             pos.x, pos.y, body.degrees() );
    M_memory->setOpponentGoalie( sender, pos, body, current );
}

//
// o
//

OffsideLineMessageParser::OffsideLineMessageParser( std::shared_ptr< AudioMemory > memory, const ServerParam & param )
    : RateMessageParser( std::move( memory ), param, HEADER,
                         { "OffsideLineMessageParser::parse() Illegal message [", SayMessageFailure::QUOTED,
                           "OffsideLineMessageParser: Failed to decode Offside Line Info [%s]" },
                         { "OffsideLineMessageParser::parse() Failed to read offside line", SayMessageFailure::BARE,
                           "OffsideLineMessageParser: Failed to decode Offside Line Info [%s]" } )
{}

void
OffsideLineMessageParser::store( const int sender, const double rate, const GameTime & current )
{
    // Stretches the rate linearly over the line's range: 0 gives MIN, 0.5 the middle and 1 gives
    // MIN + RANGE. Memory receives the resulting x coordinate, not the rate.
    const double x = rate * say_format::OffsideLine::RANGE + say_format::OffsideLine::MIN;
    M_memory->log().addText( Logger::SENSOR, "OffsideLineMessageParser: success! x=%.1f rate=%.3f", x, rate );
    M_memory->setOffsideLine( sender, x, current );
}

//
// d
//

DefenseLineMessageParser::DefenseLineMessageParser( std::shared_ptr< AudioMemory > memory, const ServerParam & param )
    : RateMessageParser( std::move( memory ), param, HEADER,
                         { "DefenseLineMessageParser::parse() Illegal message [", SayMessageFailure::QUOTED,
                           "DefenseLineMessageParser: Failed to decode Defense Line Info [%s]" },
                         // the established error text, kept word for word although it names the offside line
                         { "DefenseLineMessageParser::parser() Failed to read offside line [",
                           SayMessageFailure::QUOTED,
                           "DefenseLineMessageParser: Failed to decode Defense Line Info [%s]" } )
{}

void
DefenseLineMessageParser::store( const int sender, const double rate, const GameTime & current )
{
    // Same linear mapping as for the offside line, but with the constants of DefenseLine, which
    // must match those used when the message was built.
    const double x = rate * say_format::DefenseLine::RANGE + say_format::DefenseLine::MIN;
    M_memory->log().addText( Logger::SENSOR, "DefenseLineMessageParser::parse() success! x=%.1f rate=%.3f", x, rate );
    M_memory->setDefenseLine( sender, x, current );
}

//
// w
//

int
WaitRequestMessageParser::parse( const int sender, const double &, const char * msg, const GameTime & current )
{
    // Overrides parse() directly instead of using the fixed-length steps: the header is the whole
    // content, so there is no payload to check and no -1 result. An empty message fails this
    // comparison and returns 0.
    if ( *msg != HEADER )
    {
        return 0;
    }

    M_memory->setWaitRequest( sender, current );
    return LENGTH;
}

//
// h
//

PassRequestMessageParser::PassRequestMessageParser( std::shared_ptr< AudioMemory > memory, const ServerParam & param )
    : FixedLengthMessageParser( std::move( memory ), param, HEADER, LENGTH,
                                { "PassRequestMessageParser::parse() Illegal pass request message [",
                                  SayMessageFailure::QUOTED_WITH_LENGTH, nullptr } )
{}

// The requested position takes characters 1 to 3, so LENGTH has to be at least 4. A message that
// is too short is reported on stderr only, as its debug text is null, while a position that does
// not decode also reaches the log.
bool
PassRequestMessageParser::decode( const int sender, const char * msg, const GameTime & current )
{
    Vector2D pos;
    if ( !AudioCodec::i().decodeStr3ToPos( field( msg, 1, 3 ), &pos ) )
    {
        return report( M_memory->log(),
                       { "PassRequestMessage::parse() Failed to decode pass request potiiton. [",
                         SayMessageFailure::QUOTED, "AudioSensor: Failed to decode hey pass potiiton" },
                       msg + 1 );
    }

    M_memory->log().addText( Logger::SENSOR,
                             "PassRequestMessageParser: success! sender = %d  request pos = (%.2f %.2f)", sender, pos.x,
                             pos.y );
    M_memory->setPassRequest( sender, pos, current );
    return true;
}

//
// s
//

StaminaMessageParser::StaminaMessageParser( std::shared_ptr< AudioMemory > memory, const ServerParam & param )
    : RateMessageParser( std::move( memory ), param, HEADER,
                         { "StaminaMessageParser::parse() Illegal message [", SayMessageFailure::QUOTED,
                           "StaminaMessageParser: Failed to decode Stamina Rate [%s]" },
                         { "StaminaMessageParser::parser() Failed to read stamina rate [", SayMessageFailure::QUOTED,
                           "StaminaMessageParser: Failed to decode Stamina Rate [%s]" } )
{}

void
StaminaMessageParser::store( const int sender, const double rate, const GameTime & current )
{
    // The absolute stamina is worked out for the log alone. Memory gets the rate between 0 and 1,
    // so readers of setStamina()'s value must scale it themselves, in contrast to
    // SelfMessageParser, which stores an absolute amount.
    M_memory->log().addText( Logger::SENSOR, "StaminaMessageParser::parse() success! rate=%f stamina=%.1f", rate,
                             rate * M_param.staminaMax() );
    M_memory->setStamina( sender, rate, current );
}

//
// r
//

RecoveryMessageParser::RecoveryMessageParser( std::shared_ptr< AudioMemory > memory, const ServerParam & param )
    : RateMessageParser( std::move( memory ), param, HEADER,
                         { "RecoveryMessageParser::parse() Illegal message [", SayMessageFailure::QUOTED,
                           "RecoveryMessageParser: Failed to decode Recovery Rate [%s]" },
                         { "RecoveryMessageParser::parser() Failed to read recovery rate [", SayMessageFailure::QUOTED,
                           "RecoveryMessageParser: Failed to decode Recovery Rate [%s]" } )
{}

void
RecoveryMessageParser::store( const int sender, const double rate, const GameTime & current )
{
    const ServerParam & sp = M_param;
    // Maps the rate onto the span from recoverMin() to recoverInit() for the log. With limits of
    // 0.5 and 1.0, a rate of 0.5 shows as 0.75. The value stored below is still the bare rate.
    M_memory->log().addText( Logger::SENSOR, "RecoverMessageParser::parse() success! rate=%f recovery=%.3f", rate,
                             ( sp.recoverInit() - sp.recoverMin() ) * rate + sp.recoverMin() );
    M_memory->setRecovery( sender, rate, current );
}

//
// D
//

DribbleMessageParser::DribbleMessageParser( std::shared_ptr< AudioMemory > memory, const ServerParam & param )
    : IntegerMessageParser(
        std::move( memory ), param, HEADER, LENGTH,
        { "DribbleMessageParser::parse() Illegal message [", SayMessageFailure::QUOTED_WITH_LENGTH, nullptr },
        { "DribbleMessageParser::parse() Failed to parse [", SayMessageFailure::QUOTED,
          "DribbleMessageParser: Failed to decode Dribble Info [%s]" } )
{}

void
DribbleMessageParser::store( const int sender, std::int64_t value, const GameTime & current )
{
    using Format = say_format::Dribble;
    // The count is sent less one, so a digit of 0 means 1 and the largest possible count is
    // COUNT_RADIX. It is the least significant field and must come off before the target.
    const int count = static_cast< int >( peel( value, Format::COUNT_RADIX ) ) + 1;
    Vector2D target;
    target.y = Format::Y.value( peel( value, Format::Y.count ) );
    // x is the most significant field, so what remains after peeling count and y is its index, and
    // no radix is applied to it.
    target.x = Format::X.value( value );

    M_memory->log().addText( Logger::SENSOR,
                             "DribbleMessageParser: success! sender = %d  target_pos=(%.2f %.2f) count=%d", sender,
                             target.x, target.y, count );
    M_memory->setDribbleTarget( sender, target, count, current );
}

//
// G
//

BallGoalieMessageParser::BallGoalieMessageParser( std::shared_ptr< AudioMemory > memory, const ServerParam & param )
    : IntegerMessageParser(
        std::move( memory ), param, HEADER, LENGTH,
        { "BallGoalieMessageParser::parse() Illegal message [", SayMessageFailure::QUOTED_WITH_LENGTH, nullptr },
        { "BallGoalieMessageParser::parse() Failed to parse [", SayMessageFailure::QUOTED,
          "BallGoalieMessageParser: Failed to decode Goalie Info [%s]" } )
{}

// Unpacks seven fields from one integer: goalie body, y and x, then ball velocity y and x, then
// ball position y and x. Within each vector y comes off before x. The sequence of statements is
// the layout itself, so a field can be added or moved only together with the packing side.
void
BallGoalieMessageParser::store( const int sender, std::int64_t value, const GameTime & current )
{
    using Format = say_format::BallGoalie;
    const double max_speed = M_param.ballSpeedMax();

    const AngleDeg goalie_body( Format::GOALIE_BODY.value( peel( value, Format::GOALIE_BODY.count ) ) );
    Vector2D goalie_pos;
    goalie_pos.y = Format::GOALIE_Y.value( peel( value, Format::GOALIE_Y.count ) );
    goalie_pos.x = Format::GOALIE_X.value( peel( value, Format::GOALIE_X.count ) );

    Vector2D ball_vel;
    // The velocity digits are steps scaled by the maximum ball speed, so sender and receiver must
    // agree on that parameter as well as on BALL_SPEED_STEPS.
    ball_vel.y = Format::ballSpeed( peel( value, Format::BALL_SPEED_STEPS ), max_speed );
    ball_vel.x = Format::ballSpeed( peel( value, Format::BALL_SPEED_STEPS ), max_speed );

    Vector2D ball_pos;
    ball_pos.y = Format::BALL_Y.value( peel( value, Format::BALL_Y.count ) );
    ball_pos.x = Format::BALL_X.value( peel( value, Format::BALL_X.count ) );

    M_memory->log().addText( Logger::SENSOR,
                             "BallGoalieMessageParser: success! sender = %d  bpos(%.1f %.1f) bvel(%.1f %.1f)"
                             " gpos(%.1f %.1f) gbody %.1f",
                             sender, ball_pos.x, ball_pos.y, ball_vel.x, ball_vel.y, goalie_pos.x, goalie_pos.y,
                             goalie_body.degrees() );
    // The ball and the goalie are stored as separate facts from the same sender, just as if they
    // had arrived in two messages.
    M_memory->setBall( sender, ball_pos, ball_vel, current );
    M_memory->setOpponentGoalie( sender, goalie_pos, goalie_body, current );
}

//
// P
//

OnePlayerMessageParser::OnePlayerMessageParser( std::shared_ptr< AudioMemory > memory, const ServerParam & param )
    : IntegerMessageParser(
        std::move( memory ), param, HEADER, LENGTH,
        { "OnePlayerMessageParser::parse() Illegal message [", SayMessageFailure::QUOTED_WITH_LENGTH, nullptr },
        { "OnePlayerMessageParser::parse() Failed to parse [", SayMessageFailure::QUOTED,
          "OnePlayerMessageParser: Failed to decode Player Info [%s]" } )
{}

// The whole integer is one record, so a single peel is enough and whatever is left in value is
// ignored.
void
OnePlayerMessageParser::store( const int sender, std::int64_t value, const GameTime & current )
{
    const PlayerRecord p = peelPlayerRecord( value );

    M_memory->log().addText( Logger::SENSOR, "OnePlayerMessageParser: success! unum = %d  pos(%.1f %.1f)", p.unum,
                             p.pos.x, p.pos.y );
    M_memory->setPlayer( sender, p.unum, p.pos, current );
}

//
// Q
//

TwoPlayerMessageParser::TwoPlayerMessageParser( std::shared_ptr< AudioMemory > memory, const ServerParam & param )
    : IntegerMessageParser(
        std::move( memory ), param, HEADER, LENGTH,
        { "TwoPlayerMessageParser::parse() Illegal message [", SayMessageFailure::QUOTED_WITH_LENGTH, nullptr },
        { "TwoPlayerMessageParser::parse() Failed to parse [", SayMessageFailure::QUOTED,
          "TwoPlayerMessageParser: Failed to decode Player Info [%s]" } )
{}

void
TwoPlayerMessageParser::store( const int sender, std::int64_t value, const GameTime & current )
{
    // peeled least significant first; reported and stored most significant first
    const PlayerRecord low = peelPlayerRecord( value );
    // Continues on the value the first call has reduced. The two calls must stay separate
    // statements: as arguments of one function call their order would be unspecified, and the
    // players could be swapped.
    const PlayerRecord high = peelPlayerRecord( value );

    M_memory->log().addText( Logger::SENSOR,
                             "TwoPlayerMessageParser: success! (unum=%d (%.2f %.2f)), (unum=%d (%.2f %.2f)) ",
                             high.unum, high.pos.x, high.pos.y, low.unum, low.pos.x, low.pos.y );
    M_memory->setPlayer( sender, high.unum, high.pos, current );
    M_memory->setPlayer( sender, low.unum, low.pos, current );
}

//
// R
//

ThreePlayerMessageParser::ThreePlayerMessageParser( std::shared_ptr< AudioMemory > memory, const ServerParam & param )
    : IntegerMessageParser(
        std::move( memory ), param, HEADER, LENGTH,
        { "ThreePlayerMessageParser::parse() Illegal message [", SayMessageFailure::QUOTED_WITH_LENGTH, nullptr },
        { "ThreePlayerMessageParser::parse() Failed to parse [", SayMessageFailure::QUOTED,
          "ThreePlayerMessageParser: Failed to decode Player Info [%s]" } )
{}

void
ThreePlayerMessageParser::store( const int sender, std::int64_t value, const GameTime & current )
{
    // peeled least significant first; reported and stored most significant first
    const PlayerRecord low = peelPlayerRecord( value );
    // Each call depends on the division done by the one before. If the packed value is (a * N + b)
    // * N + c, with N the number of possible records, the calls give c, then b, then a.
    const PlayerRecord middle = peelPlayerRecord( value );
    const PlayerRecord high = peelPlayerRecord( value );

    M_memory->log().addText( Logger::SENSOR,
                             "ThreePlayerMessageParser: success! (unum=%d (%.2f %.2f)), (unum=%d (%.2f %.2f)),"
                             " (unum=%d (%.2f %.2f)) ",
                             high.unum, high.pos.x, high.pos.y, middle.unum, middle.pos.x, middle.pos.y, low.unum,
                             low.pos.x, low.pos.y );
    M_memory->setPlayer( sender, high.unum, high.pos, current );
    M_memory->setPlayer( sender, middle.unum, middle.pos, current );
    M_memory->setPlayer( sender, low.unum, low.pos, current );
}

//
// S
//

SelfMessageParser::SelfMessageParser( std::shared_ptr< AudioMemory > memory, const ServerParam & param )
    : IntegerMessageParser(
        std::move( memory ), param, HEADER, LENGTH,
        { "SelfMessageParser::parse() Illegal message [", SayMessageFailure::QUOTED_WITH_LENGTH, nullptr },
        { "SelfMessageParser::parse() Failed to parse [", SayMessageFailure::QUOTED,
          "SelfMessageParser: Failed to decode Player Info [%s]" } )
{}

void
SelfMessageParser::store( const int sender, std::int64_t value, const GameTime & current )
{
    using Format = say_format::Self;
    // Dividing by STAMINA_RADIX - 1 makes both ends of the scale reachable: digit 0 is exactly
    // zero and the highest digit is exactly staminaMax(). The product is already floating point,
    // so no steps are lost to integer division.
    const double stamina = peel( value, Format::STAMINA_RADIX ) * M_param.staminaMax()
                           / static_cast< double >( Format::STAMINA_RADIX - 1 );
    const double body = AngleDeg( Format::BODY.value( peel( value, Format::BODY.count ) ) ).degrees();
    Vector2D pos;
    pos.y = Format::Y.value( peel( value, Format::Y.count ) );
    pos.x = Format::X.value( peel( value, Format::X.count ) );

    M_memory->log().addText( Logger::SENSOR,
                             "SelfMessageParser: success! unum = %d  pos(%.1f %.1f) body=%.1f stamina=%f", sender,
                             pos.x, pos.y, body, stamina );
    // The message carries no player number because it describes its own speaker, so sender is
    // passed twice: as the source of the report and as the player it is about.
    M_memory->setPlayer( sender, sender, pos, body, stamina, current );
}

//
// T
//

TeammateMessageParser::TeammateMessageParser( std::shared_ptr< AudioMemory > memory, const ServerParam & param )
    : IntegerMessageParser(
        std::move( memory ), param, HEADER, LENGTH,
        { "TeammateMessageParser::parse() Illegal message [", SayMessageFailure::QUOTED_WITH_LENGTH, nullptr },
        { "TeammateMessageParser::parse() Failed to parse [", SayMessageFailure::QUOTED,
          "TeammateMessageParser: Failed to decode Player Info [%s]" } )
{}

void
TeammateMessageParser::store( const int sender, std::int64_t value, const GameTime & current )
{
    const BodyPlayerRecord p = peelBodyPlayerRecord< say_format::BodyPlayer >( value );

    M_memory->log().addText( Logger::SENSOR, "TeammateMessageParser: success! unum = %d  pos(%.1f %.1f) body %.1f",
                             p.unum, p.pos.x, p.pos.y, p.body );
    // A stamina of -1.0 fills the place where SelfMessageParser passes a real amount, since this
    // message carries none. Real amounts start at 0, so the two cannot be confused.
    M_memory->setPlayer( sender, p.unum, p.pos, p.body, -1.0, current );
}

//
// O
//

OpponentMessageParser::OpponentMessageParser( std::shared_ptr< AudioMemory > memory, const ServerParam & param )
    : IntegerMessageParser(
        std::move( memory ), param, HEADER, LENGTH,
        { "OpponentMessageParser::parse() Illegal message [", SayMessageFailure::QUOTED_WITH_LENGTH, nullptr },
        { "OpponentMessageParser::parse() Failed to parse [", SayMessageFailure::QUOTED,
          "OpponentMessageParser: Failed to decode Player Info [%s]" } )
{}

void
OpponentMessageParser::store( const int sender, std::int64_t value, const GameTime & current )
{
    const BodyPlayerRecord p = peelBodyPlayerRecord< say_format::BodyPlayer >( value );

    M_memory->log().addText( Logger::SENSOR, "OpponentMessageParser: success! unum = %d  pos(%.1f %.1f) body %.1f",
                             p.unum, p.pos.x, p.pos.y, p.body );
    // Opponents share the numbering with teammates and are moved past them. With 11 players per
    // side, opponent 3 is stored as 14, while teammate 3 stays 3. The log line above shows the
    // number before the shift.
    M_memory->setPlayer( sender, p.unum + PLAYERS_PER_SIDE, p.pos, p.body, -1.0, current );
}

//
// B
//

BallPlayerMessageParser::BallPlayerMessageParser( std::shared_ptr< AudioMemory > memory, const ServerParam & param )
    : FixedLengthMessageParser(
        std::move( memory ), param, HEADER, LENGTH,
        { "BallPlayerMessageParser::parse() Illegal message [", SayMessageFailure::QUOTED_WITH_LENGTH, nullptr } )
{}

// Combines two encodings in one message: characters 1 to 5 are the ball, characters 6 to 9 an
// integer with the player's body, y, x and number. It therefore derives from the fixed-length
// parser and not from the integer one, which would read the entire payload as a single number.
bool
BallPlayerMessageParser::decode( const int sender, const char * msg, const GameTime & current )
{
    Vector2D ball_pos;
    Vector2D ball_vel;
    std::int64_t value = 0;
    // The player part is tried only after the ball decoded, so a broken message is reported once.
    // Both must succeed before anything is stored.
    if ( !decodeBall( M_memory->log(), msg, 1, M_param, &ball_pos, &ball_vel,
                      { "***ERROR*** BallPlayerMessageParser::parse() Failed to decode ball [",
                        SayMessageFailure::QUOTED, "BallPlayerMessageParser: Failed to decode Ball Info [%s]" } )
         || !decodeInteger( M_memory->log(), msg, 6, 4, &value,
                            { "BallPlayerMessageParser::parse() Failed to parse [", SayMessageFailure::QUOTED,
                              "BallPlayerMessageParser: Failed to decode Player Info [%s]" } ) )
    {
        return false;
    }

    // Uses the BallPlayer grids, not the BodyPlayer ones of the "T" and "O" messages; picking the
    // wrong format would compile and produce wrong positions.
    const BodyPlayerRecord p = peelBodyPlayerRecord< say_format::BallPlayer >( value );

    M_memory->log().addText( Logger::SENSOR,
                             "BallPlayerMessageParser: success!  bpos(%.1f %.1f) bvel(%.1f %.1f)"
                             " unum=%d  pos(%.1f %.1f) body %.1f",
                             ball_pos.x, ball_pos.y, ball_vel.x, ball_vel.y, p.unum, p.pos.x, p.pos.y, p.body );
    M_memory->setBall( sender, ball_pos, ball_vel, current );
    M_memory->setPlayer( sender, p.unum, p.pos, p.body, -1.0, current );
    return true;
}

// Builds a fresh set of parsers on each call, with every parser given the same memory, so facts
// from different message types end up in one place. The parsers share ownership of that memory and
// keep it alive after the caller lets go of its pointer. FreeMessageParser is a template on a
// number, so each of the values 9 down to 1 is a separate type and needs its own entry.
std::vector< std::shared_ptr< SayMessageParser > >
standardSayMessageParsers( const std::shared_ptr< AudioMemory > & memory, const ServerParam & param )
{
    return {
        std::make_shared< BallMessageParser >( memory, param ),
        std::make_shared< PassMessageParser >( memory, param ),
        std::make_shared< InterceptMessageParser >( memory, param ),
        std::make_shared< GoalieMessageParser >( memory, param ),
        std::make_shared< OffsideLineMessageParser >( memory, param ),
        std::make_shared< DefenseLineMessageParser >( memory, param ),
        std::make_shared< WaitRequestMessageParser >( memory, param ),
        std::make_shared< PassRequestMessageParser >( memory, param ),
        std::make_shared< DribbleMessageParser >( memory, param ),
        std::make_shared< BallGoalieMessageParser >( memory, param ),
        std::make_shared< OnePlayerMessageParser >( memory, param ),
        std::make_shared< BallPlayerMessageParser >( memory, param ),
        std::make_shared< FreeMessageParser< 9 > >( memory, param ),
        std::make_shared< FreeMessageParser< 8 > >( memory, param ),
        std::make_shared< FreeMessageParser< 7 > >( memory, param ),
        std::make_shared< FreeMessageParser< 6 > >( memory, param ),
        std::make_shared< FreeMessageParser< 5 > >( memory, param ),
        std::make_shared< FreeMessageParser< 4 > >( memory, param ),
        std::make_shared< FreeMessageParser< 3 > >( memory, param ),
        std::make_shared< FreeMessageParser< 2 > >( memory, param ),
        std::make_shared< FreeMessageParser< 1 > >( memory, param ),
    };
}

}  // namespace marl
