#include "practice/player_talk.h"

#include "marl/common/audio_codec.h"
#include "marl/common/server_param.h"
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

// The index of value on the grid min, min + step, ..., clamped to the grid's
// count points.
std::int64_t
gridIndex( double value, double min, double step, std::int64_t count )
{
    const double index = std::round( ( value - min ) / step );
    return std::clamp< std::int64_t >( static_cast< std::int64_t >( std::max( index, -1.0 ) ), 0, count - 1 );
}

// A field of a mixed-radix integer: index < radix.
struct Field {
    std::int64_t index;
    std::int64_t radix;
};

// The integer whose fields the parsers take off least significant first, in
// the order given.
std::int64_t
packFields( std::initializer_list< Field > fields )
{
    std::int64_t value = 0;
    std::int64_t scale = 1;
    for ( const Field & field : fields )
    {
        value += field.index * scale;
        scale *= field.radix;
    }
    return value;
}

// Degrees on a grid of step degrees from -180 (radix 360 / step).
Field
directionField( double degrees, double step )
{
    const std::int64_t radix = static_cast< std::int64_t >( std::lround( 360.0 / step ) );
    const std::int64_t index = std::lround( ( marl::AngleDeg::normalize( degrees ) + 180.0 ) / step );
    return { index % radix, radix };
}

std::string
withHeader( char header, bool encoded, std::string & payload )
{
    return encoded ? header + payload : std::string();
}

std::string
integerMessage( char header, std::int64_t value, int digits )
{
    std::string payload;
    return withHeader( header, codec().encodeInt64ToStr( value, digits, payload ), payload );
}

std::string
rateMessage( char header, double rate )
{
    const char c = codec().encodePercentageToChar( std::clamp( rate, 0.0, 1.0 ) );
    return c == '\0' ? std::string() : std::string{ header, c };
}

std::string
ballPayload( const marl::Vector2D & pos, const marl::Vector2D & vel )
{
    std::string payload;
    return codec().encodePosVelToStr5( pos, vel, payload ) ? payload : std::string();
}

// A ball velocity component on the 63 steps of [-ball_speed_max, ball_speed_max].
Field
ballSpeedField( double speed )
{
    const double max = marl::ServerParam::instance().ballSpeedMax();
    return { gridIndex( speed, -max, 2.0 * max / 63.0, 63 ), 63 };
}

}  // namespace

namespace say {

std::string
ball( const marl::Vector2D & pos, const marl::Vector2D & vel )
{
    const std::string payload = ballPayload( pos, vel );
    return payload.empty() ? payload : 'b' + payload;
}

std::string
pass( int receiver, const marl::Vector2D & receive_pos, const marl::Vector2D & ball_pos,
      const marl::Vector2D & ball_vel )
{
    std::string payload;
    const std::string ball = ballPayload( ball_pos, ball_vel );
    if ( ball.empty() || !codec().encodeUnumPosToStr4( receiver, receive_pos, payload ) )
    {
        return std::string();
    }
    return 'p' + payload + ball;
}

std::string
intercept( int interceptor, int cycles )
{
    const char number = codec().intToChar( interceptor );
    if ( interceptor < 1 || interceptor > 22 || number == '\0' )
    {
        return std::string();
    }
    return std::string{ 'i', number, codec().intToChar( std::clamp( cycles, 0, marl::AudioCodec::CHAR_SIZE - 1 ) ) };
}

std::string
goalie( const marl::Vector2D & pos, double body )
{
    return integerMessage( 'g',
                           packFields( { directionField( body, 1.0 ),
                                         { gridIndex( pos.y, -20.0, 0.1, 400 ), 400 },
                                         { gridIndex( pos.x, 37.0, 0.1, 160 ), 160 } } ),
                           4 );
}

std::string
offsideLine( double x )
{
    return rateMessage( 'o', ( x - 10.0 ) / 42.0 );
}

std::string
defenseLine( double x )
{
    return rateMessage( 'd', ( x - 52.0 ) / 42.0 );
}

std::string
waitRequest()
{
    return "w";
}

std::string
passRequest( const marl::Vector2D & pos )
{
    std::string payload;
    return withHeader( 'h', codec().encodePosToStr3( pos, payload ), payload );
}

std::string
dribble( const marl::Vector2D & target, int count )
{
    return integerMessage( 'D',
                           packFields( { { std::clamp( count, 1, 10 ) - 1, 10 },
                                         { gridIndex( target.y, -34.0, 0.5, 136 ), 136 },
                                         { gridIndex( target.x, -52.5, 0.5, 211 ), 211 } } ),
                           3 );
}

std::string
ballGoalie( const marl::Vector2D & ball_pos, const marl::Vector2D & ball_vel, const marl::Vector2D & goalie_pos,
            double goalie_body )
{
    return integerMessage( 'G',
                           packFields( { directionField( goalie_body, 1.0 ),
                                         { gridIndex( goalie_pos.y, -20.0, 0.1, 400 ), 400 },
                                         { gridIndex( goalie_pos.x, 36.5, 0.1, 160 ), 160 },
                                         ballSpeedField( ball_vel.y ),
                                         ballSpeedField( ball_vel.x ),
                                         { gridIndex( ball_pos.y, -34.0, 0.1, 680 ), 680 },
                                         { gridIndex( ball_pos.x, -52.5, 0.1, 1050 ), 1050 } } ),
                           9 );
}

std::string
player( int number, const marl::Vector2D & pos )
{
    if ( number < 1 || number > 22 )
    {
        return std::string();
    }
    return integerMessage( 'P',
                           packFields( { { gridIndex( pos.y, -34.0, 0.63, 109 ), 109 },
                                         { gridIndex( pos.x, -52.5, 0.63, 168 ), 168 },
                                         { number - 1, 22 } } ),
                           3 );
}

std::string
ballPlayer( const marl::Vector2D & ball_pos, const marl::Vector2D & ball_vel, int number, const marl::Vector2D & pos,
            double body )
{
    const std::string ball = ballPayload( ball_pos, ball_vel );
    if ( ball.empty() || number < 1 || number > 22 )
    {
        return std::string();
    }
    const std::string who = integerMessage( 'B',
                                            packFields( { directionField( body, 2.0 ),
                                                          { gridIndex( pos.y, -34.0, 1.0, 69 ), 69 },
                                                          { gridIndex( pos.x, -52.5, 1.0, 106 ), 106 },
                                                          { number - 1, 22 } } ),
                                            4 );
    return who.empty() ? who : 'B' + ball + who.substr( 1 );
}

std::string
stamina( double rate )
{
    return rateMessage( 's', rate );
}

std::string
recovery( double rate )
{
    return rateMessage( 'r', rate );
}

std::string
freeText( const std::string & text )
{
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
    return side == LEFT ? v : -v;
}

double
ownFrameBody( SideID side, double body )
{
    return side == LEFT ? body : marl::AngleDeg::normalize( body + 180.0 );
}

// The player of side nearest to pos, other than but; null when there is none.
const MatchPlayer *
nearest( const Match & match, SideID side, const marl::Vector2D & pos, const MatchPlayer * but = nullptr )
{
    const MatchPlayer * best = nullptr;
    for ( const MatchPlayer & p : match.players() )
    {
        if ( p.side == side && &p != but
             && ( !best || p.body.pos.squaredDistanceTo( pos ) < best->body.pos.squaredDistanceTo( pos ) ) )
        {
            best = &p;
        }
    }
    return best;
}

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

constexpr double KICKABLE_DISTANCE = 1.2;
constexpr const char * FREE_TEXTS[] = { "mark", "go", "back", "keep", "cover" };

}  // namespace

PlayerTalk::PlayerTalk( std::uint32_t seed, const marl::ServerParam & server_param, std::ostream * said_file )
    : M_sp( server_param )
    , M_said_file( said_file )
    , M_rng( seed ^ 0x5a17a1c5u )
{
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
    return std::uniform_int_distribution< int >( 0, count - 1 )( M_rng );
}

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
        if ( keeper && chance( playing ? 0.6 : 0.1 ) )
        {
            add( match, *keeper, ballMessage( match, *keeper ) );
        }
        if ( chance( playing ? 0.35 : 0.05 ) )
        {
            const MatchPlayer & other = match.player( side, 1 + pick( PLAYERS_PER_SIDE ) );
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
    const double ball_distance = speaker.body.pos.distanceTo( match.ball().pos );

    const MatchPlayer * mate = nearest( match, side, speaker.body.pos, &speaker );
    // the kicker tells where the ball goes, and to whom
    if ( ( speaker.body.kicked || ball_distance < KICKABLE_DISTANCE ) && mate && chance( 0.5 ) )
    {
        return say::pass( mate->unum, ownFrame( side, mate->body.pos ), ball, ball_vel );
    }
    const MatchPlayer * opponent_goalie = goalieOf( match, otherSide( side ) );
    if ( ball.x > 0.0 && opponent_goalie && chance( 0.3 ) )
    {
        const MatchPlayer & g = *opponent_goalie;
        return say::ballGoalie( ball, ball_vel, ownFrame( side, g.body.pos ), ownFrameBody( side, g.body.body ) );
    }
    switch ( pick( 4 ) )
    {
    case 0:
    {
        // the speaker expects to reach the ball first, at a little under a metre a cycle
        const int cycles = static_cast< int >( std::ceil( ball_distance ) );
        return say::ball( ball, ball_vel ) + say::intercept( speaker.unum, cycles );
    }
    case 1:
    {
        const MatchPlayer * opponent = nearest( match, otherSide( side ), match.ball().pos );
        if ( opponent )
        {
            return say::ballPlayer( ball, ball_vel, numberFor( speaker, *opponent ),
                                    ownFrame( side, opponent->body.pos ), ownFrameBody( side, opponent->body.body ) );
        }
        return say::ball( ball, ball_vel );
    }
    case 2:
    {
        const marl::Vector2D target = ownFrame( side, speaker.body.pos ) + marl::Vector2D( 5.0, 0.0 );
        return say::dribble( target, 1 + pick( 10 ) ) + say::ball( ball, ball_vel );
    }
    default: return say::ball( ball, ball_vel );
    }
}

std::string
PlayerTalk::otherMessage( const Match & match, const MatchPlayer & speaker )
{
    const SideID side = speaker.side;
    const double stamina_rate = speaker.body.stamina / M_sp.staminaMax();
    const double recovery_span = M_sp.recoverInit() - M_sp.recoverMin();
    const double recovery_rate =
        recovery_span > 0.0 ? ( speaker.body.recovery - M_sp.recoverMin() ) / recovery_span : 1.0;
    switch ( pick( 5 ) )
    {
    case 0:
        return say::passRequest( ownFrame( side, speaker.body.pos ) + marl::Vector2D( 8.0, 0.0 ) )
               + say::stamina( stamina_rate ) + say::recovery( recovery_rate );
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
    return "(hear " + std::to_string( cycle ) + " (p \"" + team + "\" " + std::to_string( said.unum )
           + ( said.goalie ? " goalie" : "" ) + ") \"" + said.text + "\")";
}

}  // namespace practice
