/*
 * Builds the texts a practice server sends to a coach, each in the wording of the coach's protocol
 * version. The parameter messages take their text from the marl objects, in named or fixed form,
 * and are then adjusted for what that version knows. The global view is assembled piece by piece
 * from the match state instead. Each feature has its own version threshold, so a version 7 coach
 * gets short object names in its views but parameters in the fixed form.
 */
#include "practice/server_messages.h"

#include "marl/param/player_param.h"
#include "marl/param/player_type.h"
#include "marl/param/server_param.h"
#include "practice/match.h"

#include <cmath>
#include <cstdio>

namespace practice {

namespace {

constexpr double NAMED_FORM_VERSION = 8.0;
constexpr double SHORT_NAMES_VERSION = 7.0;

// The values of the further player_type parameters the practice server
// announces, the same for every type: it models none of them. They are the
// current server's defaults, in the order of PlayerType::FURTHER_PARAMS.
constexpr double FURTHER_PARAM_VALUES[marl::PlayerType::FURTHER_PARAM_COUNT] = {
    0.027,  0.5,    1.0,                                                         // from 14
    20.0,   40.0,   40.0,    60.0,    90.0, 20.0, 40.0, 50.0, 20.0, 40.0, 90.0,  // from 18
    0.0125, 0.0125, 0.00125, 0.00125,                                            // from 19
};

void
appendNumber( std::string & out, double value )
{
    // The longest %g text, such as -1.79769e+308, fits easily with its leading space. Negative
    // zero compares equal to 0.0 and is replaced by it, so the message reads 0 and not -0.
    char buf[32];
    // Six significant digits, as a default-formatted stream writes them.
    const int n = std::snprintf( buf, sizeof( buf ), " %g", value == 0.0 ? 0.0 : value );
    // snprintf returns a negative value on failure; nothing is appended then, instead of a huge
    // count after the cast.
    out.append( buf, n > 0 ? static_cast< std::size_t >( n ) : 0 );
}

void
appendInteger( std::string & out, long value )
{
    // Room for a space, the 20 characters of the longest 64-bit value and the terminating NUL.
    char buf[24];
    const int n = std::snprintf( buf, sizeof( buf ), " %ld", value );
    out.append( buf, n > 0 ? static_cast< std::size_t >( n ) : 0 );
}

}  // namespace

std::string
serverParamMessage( const marl::ServerParam & p, double version )
{
    return version >= NAMED_FORM_VERSION ? p.toStr() : p.toFixedStr();
}

std::string
playerParamMessage( const marl::PlayerParam & p, double version )
{
    if ( version >= NAMED_FORM_VERSION )
    {
        std::string text = p.toStr();
        if ( version < MULT_DEFAULT_TYPE_VERSION )
        {
            // the server names allow_mult_default_type only from version 12
            const std::string::size_type pair = text.find( "(allow_mult_default_type " );
            if ( pair != std::string::npos )
            {
                // The count runs through the closing parenthesis: with a one-digit value the pair
                // is 27 characters, its parenthesis 26 after the start, so 26 + 1 are erased and
                // the neighbouring pairs stay joined.
                text.erase( pair, text.find( ')', pair ) + 1 - pair );
            }
        }
        return text;
    }
    return p.toFixedStr();
}

std::string
playerTypeMessage( const marl::PlayerType & t, double version )
{
    if ( version < NAMED_FORM_VERSION )
    {
        // The fixed form is returned as it is, without the further parameters.
        return t.toFixedStr();
    }
    std::string text = t.toStr();
    // the further parameters of the versions up to this one, before the
    // closing parenthesis
    text.pop_back();
    for ( int i = 0; i < marl::PlayerType::FURTHER_PARAM_COUNT; ++i )
    {
        const marl::PlayerType::FurtherParamInfo & param = marl::PlayerType::FURTHER_PARAMS[i];
        // Each parameter is tested by itself: version 18 gets those from 14 and 18 but not those
        // from 19, and version 13 gets none, which leaves only the parenthesis taken off above to
        // be put back.
        if ( version >= param.since_version )
        {
            text += '(';
            text += param.name;
            // The index i pairs the name with its value, so both tables must keep the same order
            // and length.
            appendNumber( text, FURTHER_PARAM_VALUES[i] );
            text += ')';
        }
    }
    text += ')';
    return text;
}

void
writeGlobalView( std::string & out, const char * head, const Match & match, const std::string & team_l,
                 const std::string & team_r, double version )
{
    const bool short_names = version >= SHORT_NAMES_VERSION;
    // Clearing keeps the buffer's storage, so a caller that reuses one string for every cycle
    // seldom allocates.
    out.clear();
    out += '(';
    out += head;
    appendInteger( out, match.cycle() );
    out += short_names ? " ((g r) 52.5 0) ((g l) -52.5 0) ((b)" : " ((goal r) 52.5 0) ((goal l) -52.5 0) ((ball)";
    const BallBody & ball = match.ball();
    appendNumber( out, ball.pos.x );
    appendNumber( out, ball.pos.y );
    appendNumber( out, ball.vel.x );
    appendNumber( out, ball.vel.y );
    out += ')';
    const bool discipline_marks = version >= DISCIPLINE_MARKS_VERSION;
    for ( const MatchPlayer & player : match.players() )
    {
        if ( player.sent_off )
        {
            continue;  // out of the game
        }
        const std::string & team = player.side == LEFT ? team_l : team_r;
        out += short_names ? " ((p \"" : " ((player ";
        out += team;
        out += short_names ? "\"" : "";
        // The number brings its own leading space, giving ((p "A" 3) in the short form and
        // ((player A 3) in the long one.
        appendInteger( out, player.unum );
        out += player.goalie ? " goalie)" : ")";
        appendNumber( out, player.body.pos.x );
        appendNumber( out, player.body.pos.y );
        appendNumber( out, player.body.vel.x );
        appendNumber( out, player.body.vel.y );
        // The body angle goes out as a whole number, halves rounded away from zero: -2.5 becomes
        // -3.
        appendInteger( out, std::lround( player.body.body ) );
        out += " 0";
        if ( short_names && player.body.kicked )
        {
            out += " k";
        }
        if ( short_names && player.body.tackle_cycles > 0 )
        {
            out += " t";
        }
        if ( discipline_marks && player.foul_charged && !player.body.kicked && player.body.tackle_cycles == 0 )
        {
            // only one action mark: t, else k, else f
            out += " f";
        }
        // The card is independent of the action marks, so a booked player who has just kicked gets
        // both k and y.
        if ( discipline_marks && player.booked )
        {
            out += " y";
        }
        out += ')';
    }
    out += ')';
}

}  // namespace practice
