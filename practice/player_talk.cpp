/*
 * Makes up what the players of both sides say and encodes it in the say formats. speak() picks at
 * most two speakers a side, gets a text from ballMessage() or otherMessage() and hands it to
 * add(), which keeps the texts that fit and logs them if it has a stream. The functions in say
 * build one message part each and return an empty string for a part that cannot be encoded, so
 * parts join by plain concatenation. Positions and angles go into the speaker's own frame before
 * encoding. Random choices share one generator, so the order of draws shapes the result.
 */
#include "practice/player_talk.h"

#include "marl/hearing/audio_codec.h"
#include "marl/hearing/say_message_format.h"
#include "marl/param/server_param.h"
#include "marl/geometry/angle_deg.h"
#include "practice/field.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>

namespace practice {

namespace {

const marl::AudioCodec &
codec()
{
    return marl::AudioCodec::i();
}

namespace format = marl::say_format;
using marl::SayDirectionGrid;
using marl::SayGrid;

// A field of a mixed-radix integer: index < radix.
struct Field {
    std::int64_t index;
    std::int64_t radix;
};

// The point of a grid nearest to value.
Field
gridField( const SayGrid & grid, const double value )
{
    return { grid.index( value ), grid.count };
}

// The integer whose fields the parsers take off least significant first, in
// the order given.
std::int64_t
packFields( std::initializer_list< Field > fields )
{
    // Fields 2 of radix 10 and 3 of radix 5 pack to 2 + 3 * 10 = 32; a parser gets them back as 32
    // % 10 = 2 and 32 / 10 = 3. An index at or above its radix would spill into the next field, so
    // callers must keep each within range.
    std::int64_t value = 0;
    std::int64_t scale = 1;
    for ( const Field & field : fields )
    {
        value += field.index * scale;
        scale *= field.radix;
    }
    return value;
}

// The direction of a grid nearest to degrees.
Field
directionField( const SayDirectionGrid & grid, const double degrees )
{
    // Normalizing first makes angles a full turn apart land on the same index.
    return { grid.index( marl::AngleDeg::normalize( degrees ) ), grid.count };
}

// The payload must come in by reference: callers fill it in the call that yields encoded, within
// the same argument list, and the order of evaluating arguments is not fixed. It is read only in
// the body, when all arguments are done.
std::string
withHeader( char header, bool encoded, std::string & payload )
{
    return encoded ? header + payload : std::string();
}

// Here digits counts the characters after the header, which is why callers pass their format's
// LENGTH - 1.
std::string
integerMessage( char header, std::int64_t value, int digits )
{
    std::string payload;
    return withHeader( header, codec().encodeInt64ToStr( value, digits, payload ), payload );
}

std::string
rateMessage( char header, double rate )
{
    // Rates beyond the ends are clamped, so a line position or a stamina outside its range is sent
    // as the nearest end instead of being dropped.
    const char c = codec().encodePercentageToChar( std::clamp( rate, 0.0, 1.0 ) );
    return c == '\0' ? std::string() : std::string{ header, c };
}

// An empty result means the codec refused the values; callers test for that before they put a
// header in front.
std::string
ballPayload( const marl::Vector2D & pos, const marl::Vector2D & vel, const double ball_speed_max )
{
    std::string payload;
    return codec().encodePosVelToStr5( pos, vel, ball_speed_max, payload ) ? payload : std::string();
}

// A ball velocity component on the steps of [-ball_speed_max, ball_speed_max].
Field
ballSpeedField( double speed, double ball_speed_max )
{
    return { format::BallGoalie::ballSpeedIndex( speed, ball_speed_max ), format::BallGoalie::BALL_SPEED_STEPS };
}

}  // namespace

namespace say {

std::string
ball( const marl::Vector2D & pos, const marl::Vector2D & vel, double ball_speed_max )
{
    const std::string payload = ballPayload( pos, vel, ball_speed_max );
    return payload.empty() ? payload : format::Ball::HEADER + payload;
}

std::string
pass( int receiver, const marl::Vector2D & receive_pos, const marl::Vector2D & ball_pos,
      const marl::Vector2D & ball_vel, double ball_speed_max )
{
    std::string payload;
    const std::string ball = ballPayload( ball_pos, ball_vel, ball_speed_max );
    // Either half failing drops the whole message, since a header with only one half behind it
    // would not have the format's length.
    if ( ball.empty() || !codec().encodeUnumPosToStr4( receiver, receive_pos, payload ) )
    {
        return std::string();
    }
    return format::Pass::HEADER + payload + ball;
}

std::string
intercept( int interceptor, int cycles )
{
    const char number = codec().intToChar( interceptor );
    if ( interceptor < 1 || interceptor > format::Intercept::MAX_NUMBER || number == '\0' )
    {
        return std::string();
    }
    // The cycles must fit one character, so a longer wait is sent as the largest value, CHAR_SIZE
    // - 1, while a bad player number above gives no message at all.
    return std::string{ format::Intercept::HEADER, number,
                        codec().intToChar( std::clamp( cycles, 0, marl::AudioCodec::CHAR_SIZE - 1 ) ) };
}

std::string
goalie( const marl::Vector2D & pos, double body )
{
    using Format = format::Goalie;
    // The least significant field comes first: body, then y, with x on top. The same order holds
    // for the other packed messages, and changing it would make a parser read one field as
    // another.
    return integerMessage( Format::HEADER,
                           packFields( { directionField( Format::BODY, body ), gridField( Format::Y, pos.y ),
                                         gridField( Format::X, pos.x ) } ),
                           Format::LENGTH - 1 );
}

std::string
offsideLine( double x )
{
    using Format = format::OffsideLine;
    // Maps MIN to 0 and MIN + RANGE to 1, the share that rateMessage() encodes.
    return rateMessage( Format::HEADER, ( x - Format::MIN ) / Format::RANGE );
}

std::string
defenseLine( double x )
{
    using Format = format::DefenseLine;
    return rateMessage( Format::HEADER, ( x - Format::MIN ) / Format::RANGE );
}

std::string
waitRequest()
{
    return std::string( 1, format::WaitRequest::HEADER );
}

std::string
passRequest( const marl::Vector2D & pos )
{
    std::string payload;
    return withHeader( format::PassRequest::HEADER, codec().encodePosToStr3( pos, payload ), payload );
}

std::string
dribble( const marl::Vector2D & target, int count )
{
    using Format = format::Dribble;
    const int most = static_cast< int >( Format::COUNT_RADIX );
    // Counts start at 1 but indices at 0, so a count of 1 is sent as 0 and the highest,
    // COUNT_RADIX, as COUNT_RADIX - 1. Counts outside that are pulled in, never refused.
    return integerMessage( Format::HEADER,
                           packFields( { { std::clamp( count, 1, most ) - 1, Format::COUNT_RADIX },
                                         gridField( Format::Y, target.y ),
                                         gridField( Format::X, target.x ) } ),
                           Format::LENGTH - 1 );
}

std::string
ballGoalie( const marl::Vector2D & ball_pos, const marl::Vector2D & ball_vel, double ball_speed_max,
            const marl::Vector2D & goalie_pos, double goalie_body )
{
    using Format = format::BallGoalie;
    // Seven fields share one integer, so the product of their radices has to fit both std::int64_t
    // and the characters given.
    return integerMessage(
        Format::HEADER,
        packFields( { directionField( Format::GOALIE_BODY, goalie_body ), gridField( Format::GOALIE_Y, goalie_pos.y ),
                      gridField( Format::GOALIE_X, goalie_pos.x ), ballSpeedField( ball_vel.y, ball_speed_max ),
                      ballSpeedField( ball_vel.x, ball_speed_max ), gridField( Format::BALL_Y, ball_pos.y ),
                      gridField( Format::BALL_X, ball_pos.x ) } ),
        Format::LENGTH - 1 );
}

std::string
player( int number, const marl::Vector2D & pos )
{
    using Record = format::PlayerRecord;
    // Numbers are sent as number - 1, so 1 to NUMBER_RADIX are the ones that fit the field; others
    // are refused, as clamping would name a different player.
    if ( number < 1 || number > Record::NUMBER_RADIX )
    {
        return std::string();
    }
    return integerMessage(
        format::OnePlayer::HEADER,
        packFields(
            { gridField( Record::Y, pos.y ), gridField( Record::X, pos.x ), { number - 1, Record::NUMBER_RADIX } } ),
        format::OnePlayer::LENGTH - 1 );
}

std::string
ballPlayer( const marl::Vector2D & ball_pos, const marl::Vector2D & ball_vel, double ball_speed_max, int number,
            const marl::Vector2D & pos, double body )
{
    const std::string ball = ballPayload( ball_pos, ball_vel, ball_speed_max );
    using Format = format::BallPlayer;
    if ( ball.empty() || number < 1 || number > Format::NUMBER_RADIX )
    {
        return std::string();
    }
    // the player's four characters follow the ball's five
    const std::string who = integerMessage( Format::HEADER,
                                            packFields( { directionField( Format::BODY, body ),
                                                          gridField( Format::Y, pos.y ),
                                                          gridField( Format::X, pos.x ),
                                                          { number - 1, Format::NUMBER_RADIX } } ),
                                            Format::LENGTH - 1 - static_cast< int >( ball.size() ) );
    // The integer message already starts with the header, so substr( 1 ) strips it and the ball's
    // characters go in between: header, ball, player.
    return who.empty() ? who : Format::HEADER + ball + who.substr( 1 );
}

std::string
stamina( double rate )
{
    return rateMessage( format::Stamina::HEADER, rate );
}

std::string
recovery( double rate )
{
    return rateMessage( format::Recovery::HEADER, rate );
}

std::string
freeText( const std::string & text )
{
    // The length goes in front as a single digit, hence the limit of 9: "mark" becomes "4mark".
    if ( text.empty() || text.size() > 9 )
    {
        return std::string();
    }
    return static_cast< char >( '0' + text.size() ) + text;
}

}  // namespace say

namespace {

// What a player of side sees in its own frame, where its team plays towards +x.
marl::Vector2D
ownFrame( SideID side, const marl::Vector2D & v )
{
    // The right team's frame is the field turned by half a turn, so both axes change sign: (10, 5)
    // becomes (-10, -5). This serves velocities as well as positions.
    return side == LEFT ? v : -v;
}

double
ownFrameBody( SideID side, double body )
{
    // The same half turn for an angle: a body facing 0 on the field faces 180 degrees in the right
    // team's frame.
    return side == LEFT ? body : marl::AngleDeg::normalize( body + 180.0 );
}

// The player of side nearest to pos, other than but; null when there is none.
const MatchPlayer *
nearest( const Match & match, SideID side, const marl::Vector2D & pos, const MatchPlayer * but = nullptr )
{
    const MatchPlayer * best = nullptr;
    for ( const MatchPlayer & p : match.players() )
    {
        // The player to leave out is recognized by address, so it must point into match.players()
        // and not at a copy. On a tie the strict comparison keeps the earlier player.
        if ( p.side == side && &p != but
             && ( !best || p.body.pos.squaredDistanceTo( pos ) < best->body.pos.squaredDistanceTo( pos ) ) )
        {
            best = &p;
        }
    }
    return best;
}

// Null when no player of side is marked as goalie; callers then fall back on another message.
const MatchPlayer *
goalieOf( const Match & match, SideID side )
{
    for ( const MatchPlayer & p : match.players() )
    {
        if ( p.side == side && p.goalie )
        {
            return &p;
        }
    }
    return nullptr;
}

// The speaker's number for a player: teammates 1 to 11, opponents 12 to 22.
int
numberFor( const MatchPlayer & speaker, const MatchPlayer & p )
{
    return p.side == speaker.side ? p.unum : p.unum + PLAYERS_PER_SIDE;
}

// Depth of the last field player of side before its own goal, in side's frame.
double
lastDefenderX( const Match & match, SideID side )
{
    // Starting from 0 caps the result at the halfway line: defenders at -20 and 5 give -20, and a
    // side wholly in the other half gives 0.
    double x = 0.0;
    for ( const MatchPlayer & p : match.players() )
    {
        if ( p.side == side && !p.goalie )
        {
            x = std::min( x, ownFrame( side, p.body.pos ).x );
        }
    }
    return x;
}

// Lets a player this close to the ball speak as its kicker even without the kicked flag.
constexpr double KICKABLE_DISTANCE = 1.2;
// Each text must have 1 to 9 characters, or freeText() returns nothing for it.
constexpr const char * FREE_TEXTS[] = { "mark", "go", "back", "keep", "cover" };

}  // namespace

PlayerTalk::PlayerTalk( std::uint32_t seed, const marl::ServerParam & server_param, std::ostream * said_file )
    : M_sp( server_param )
    , M_said_file( said_file )
    , M_rng( seed ^ 0x5a17a1c5u )
{
    // Clearing a vector keeps its capacity, so reserving once serves each later speak().
    M_said.reserve( 2 * MAX_SPEAKERS_PER_SIDE );
}

bool
PlayerTalk::chance( double probability )
{
    return std::uniform_real_distribution< double >( 0.0, 1.0 )( M_rng ) < probability;
}

int
PlayerTalk::pick( int count )
{
    // Gives 0 to count - 1, both included, so count must be at least 1.
    return std::uniform_int_distribution< int >( 0, count - 1 )( M_rng );
}

// The returned reference is to the member list, which the next call clears; a caller who needs the
// messages longer must copy them. Once the match is over the list is empty.
const std::vector< SaidMessage > &
PlayerTalk::speak( const Match & match )
{
    M_said.clear();
    if ( match.isOver() )
    {
        return M_said;
    }
    // Before the first kick-off and between the halves the players talk less.
    const bool playing = match.kickedOff() && match.mode() != Mode::BEFORE_KICK_OFF;
    for ( SideID side : { LEFT, RIGHT } )
    {
        const MatchPlayer * keeper = nearest( match, side, match.ball().pos );
        // Here keeper is the player of the side nearest to the ball, who need not be its goalie.
        if ( keeper && chance( playing ? 0.6 : 0.1 ) )
        {
            add( match, *keeper, ballMessage( match, *keeper ) );
        }
        if ( chance( playing ? 0.35 : 0.05 ) )
        {
            const MatchPlayer & other = match.player( side, 1 + pick( PLAYERS_PER_SIDE ) );
            // The second speaker is drawn from the whole side and dropped if it is the first one,
            // so nobody speaks twice in a call. With 11 a side, the 0.35 thus comes to about 0.35
            // * 10 / 11 = 0.32.
            if ( &other != keeper )
            {
                add( match, other, otherMessage( match, other ) );
            }
        }
    }
    return M_said;
}

std::string
PlayerTalk::ballMessage( const Match & match, const MatchPlayer & speaker )
{
    const SideID side = speaker.side;
    const marl::Vector2D ball = ownFrame( side, match.ball().pos );
    const marl::Vector2D ball_vel = ownFrame( side, match.ball().vel );
    // Measured in field coordinates; turning both points into the side's frame would give the same
    // distance.
    const double ball_distance = speaker.body.pos.distanceTo( match.ball().pos );
    const double speed_max = M_sp.ballSpeedMax();

    const MatchPlayer * mate = nearest( match, side, speaker.body.pos, &speaker );
    // the kicker tells where the ball goes, and to whom
    if ( ( speaker.body.kicked || ball_distance < KICKABLE_DISTANCE ) && mate && chance( 0.5 ) )
    {
        return say::pass( mate->unum, ownFrame( side, mate->body.pos ), ball, ball_vel, speed_max );
    }
    const MatchPlayer * opponent_goalie = goalieOf( match, otherSide( side ) );
    // In the speaker's frame a positive x is the opponents' half. The chance comes last in the
    // condition, so a number is drawn only when the message is possible; reordering the tests
    // would shift later draws.
    if ( ball.x > 0.0 && opponent_goalie && chance( 0.3 ) )
    {
        const MatchPlayer & g = *opponent_goalie;
        return say::ballGoalie( ball, ball_vel, speed_max, ownFrame( side, g.body.pos ),
                                ownFrameBody( side, g.body.body ) );
    }
    switch ( pick( 4 ) )
    {
    case 0:
    {
        // the speaker expects to reach the ball first, at a little under a metre a cycle
        const int cycles = static_cast< int >( std::ceil( ball_distance ) );
        // Rounding up turns a distance of 7.3 into 8 cycles. If one of the two parts cannot be
        // encoded, the other is still said alone.
        return say::ball( ball, ball_vel, speed_max ) + say::intercept( speaker.unum, cycles );
    }
    case 1:
    {
        const MatchPlayer * opponent = nearest( match, otherSide( side ), match.ball().pos );
        if ( opponent )
        {
            return say::ballPlayer( ball, ball_vel, speed_max, numberFor( speaker, *opponent ),
                                    ownFrame( side, opponent->body.pos ), ownFrameBody( side, opponent->body.body ) );
        }
        return say::ball( ball, ball_vel, speed_max );
    }
    case 2:
    {
        // The target lies 5 ahead towards the opponents' goal; adding to x works for both sides
        // because the position is in the speaker's frame by then.
        const marl::Vector2D target = ownFrame( side, speaker.body.pos ) + marl::Vector2D( 5.0, 0.0 );
        return say::dribble( target, 1 + pick( 10 ) ) + say::ball( ball, ball_vel, speed_max );
    }
    default: return say::ball( ball, ball_vel, speed_max );
    }
}

std::string
PlayerTalk::otherMessage( const Match & match, const MatchPlayer & speaker )
{
    const SideID side = speaker.side;
    const double stamina_rate = speaker.body.stamina / M_sp.staminaMax();
    const double recovery_span = M_sp.recoverInit() - M_sp.recoverMin();
    // Rescales recovery to 0 at its minimum and 1 at its initial value: with 0.5 and 1.0 as the
    // ends, 0.75 gives 0.5. Without a span between them it counts as full, which avoids dividing
    // by zero.
    const double recovery_rate =
        recovery_span > 0.0 ? ( speaker.body.recovery - M_sp.recoverMin() ) / recovery_span : 1.0;
    switch ( pick( 5 ) )
    {
    case 0:
        return say::passRequest( ownFrame( side, speaker.body.pos ) + marl::Vector2D( 8.0, 0.0 ) )
               + say::stamina( stamina_rate ) + say::recovery( recovery_rate );
    // The opponents' line is computed in their own frame, so its sign is flipped for the speaker:
    // their last defender at -30 is at 30 here.
    case 1:
        // the own last line, and the opponents' seen from the other end
        return say::defenseLine( lastDefenderX( match, side ) )
               + say::offsideLine( -lastDefenderX( match, otherSide( side ) ) ) + say::stamina( stamina_rate );
    case 2:
    {
        const MatchPlayer * opponent = nearest( match, otherSide( side ), speaker.body.pos );
        const std::string marked =
            opponent ? say::player( numberFor( speaker, *opponent ), ownFrame( side, opponent->body.pos ) )
                     : std::string();
        // Without an opponent the first part is empty and the other two are still said.
        return marked + say::waitRequest() + say::recovery( recovery_rate );
    }
    case 3:
    {
        const MatchPlayer * opponent_goalie = goalieOf( match, otherSide( side ) );
        if ( opponent_goalie )
        {
            return say::goalie( ownFrame( side, opponent_goalie->body.pos ),
                                ownFrameBody( side, opponent_goalie->body.body ) )
                   + say::stamina( stamina_rate );
        }
        return say::stamina( stamina_rate );
    }
    default:
    {
        // This part names the opponent nearest to the ball as the one to reach it, under its
        // number from 12 up, unlike the first case of ballMessage(), where the speaker names
        // itself.
        const MatchPlayer * opponent = nearest( match, otherSide( side ), match.ball().pos );
        const std::string interceptor =
            opponent
                ? say::intercept( numberFor( speaker, *opponent ),
                                  static_cast< int >( std::ceil( opponent->body.pos.distanceTo( match.ball().pos ) ) ) )
                : std::string();
        return interceptor + say::freeText( FREE_TEXTS[pick( static_cast< int >( std::size( FREE_TEXTS ) ) )] );
    }
    }
}

void
PlayerTalk::add( const Match & match, const MatchPlayer & speaker, const std::string & text )
{
    // A text over the server's limit is dropped whole, since cutting it could leave a broken part
    // at the end. Dropped texts do not reach the log either, so it matches the returned list.
    if ( text.empty() || text.size() > static_cast< std::size_t >( M_sp.sayMsgSize() ) )
    {
        return;
    }
    M_said.push_back( { speaker.side, speaker.unum, speaker.goalie, text } );
    if ( M_said_file )
    {
        *M_said_file << match.cycle() << ' ' << sideChar( speaker.side ) << ' ' << speaker.unum << ' ' << text << '\n';
    }
}

std::string
playerHearMessage( int cycle, const std::string & team, const SaidMessage & said )
{
    // A goalie with number 1 of team A saying "4mark" at cycle 120 gives (hear 120 (p "A" 1
    // goalie) "4mark"); for other players the word goalie and its space are left out.
    return "(hear " + std::to_string( cycle ) + " (p \"" + team + "\" " + std::to_string( said.unum )
           + ( said.goalie ? " goalie" : "" ) + ") \"" + said.text + "\")";
}

}  // namespace practice
