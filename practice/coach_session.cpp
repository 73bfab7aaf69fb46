/*
 * Answers the text commands of one coach. connect opens the port and clears what an earlier coach
 * had asked for; handleCommand then finds the handler by keyword, and the handler acts on the
 * match or the freeform delivery through the shared context and returns the reply as a string,
 * empty for no reply. The reply is sent before a pending compression change is applied. sendThink
 * starts a wait that a done command ends, and doneOverdue tells when that wait has lasted too
 * long.
 */
#include "practice/coach_session.h"

#include "marl/param/server_param.h"
#include "practice/freeform_delivery.h"
#include "practice/match.h"
#include "practice/server_messages.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <iostream>

namespace practice {

namespace {

// From this client version on, commandSay expects the nested (say (freeform "TEXT")) form; below
// it, the bare (say TEXT).
constexpr double SHORT_NAMES_VERSION = 7.0;

// The quoted strings of a text, in order; false when a quote is not closed.
bool
quotedStrings( const std::string & text, std::size_t from, std::vector< std::string > & strings )
{
    strings.clear();
    std::size_t i = text.find( '"', from );
    while ( i != std::string::npos )
    {
        // Here i is on an opening quote, so the next quote closes the string; a backslash has no
        // special meaning.
        const std::size_t end = text.find( '"', i + 1 );
        if ( end == std::string::npos )
        {
            return false;
        }
        strings.push_back( text.substr( i + 1, end - i - 1 ) );
        i = text.find( '"', end + 1 );
    }
    return true;
}

// Characters of a coach's freeform text.
bool
freeformCharacter( char c )
{
    return std::isalnum( static_cast< unsigned char >( c ) ) || std::strchr( "().+*/?<>_- ", c ) != nullptr;
}

const char *
changeReply( ChangeResult result )
{
    // Without a default label a compiler can point out an enumerator added later; the return after
    // the switch covers values outside the enumeration.
    switch ( result )
    {
    case ChangeResult::OK: return "";
    case ChangeResult::NO_SUCH_PLAYER: return "(warning no_such_player)";
    case ChangeResult::OUT_OF_RANGE_TYPE: return "(error out_of_range_player_type)";
    case ChangeResult::CANNOT_SUB_WHILE_PLAYON: return "(warning cannot_sub_while_playon)";
    case ChangeResult::NO_SUBS_LEFT: return "(warning no_subs_left)";
    case ChangeResult::MAX_OF_THAT_TYPE: return "(warning max_of_that_type_on_field)";
    }
    return "";
}

const char * const ILLEGAL_FORM = "(error illegal_command_form)";

// The server's reply to a refused appointment of a goalie.
const char *
goalieReply( GoalieResult result )
{
    switch ( result )
    {
    case GoalieResult::OK: return "";
    case GoalieResult::NO_SUCH_PLAYER: return "(warning no_such_player)";
    case GoalieResult::WHILE_PLAYON: return "(warning cannot_change_goalie_while_playon)";
    case GoalieResult::GOALIE_EXISTS: return "(error goalie_already_exists)";
    }
    return "";
}

}  // namespace

// Gives the word after the first bracket: "(say (freeform ..." gives "say" and "(done)" gives
// "done". Text that does not start with a bracket, leading blanks aside, gives an empty string,
// which matches no command and so ends as unknown_command.
std::string
commandKeyword( const std::string & text )
{
    std::size_t i = 0;
    while ( i < text.size() && std::isspace( static_cast< unsigned char >( text[i] ) ) )
    {
        ++i;
    }
    if ( i >= text.size() || text[i] != '(' )
    {
        return std::string();
    }
    ++i;
    const std::size_t start = i;
    while ( i < text.size() && text[i] != ' ' && text[i] != '(' && text[i] != ')' )
    {
        ++i;
    }
    return text.substr( start, i - start );
}

int
freeformBudget( int cycle, int normal_time, int count_max )
{
    // This guards the division below; without a normal time the budget is a single allowance.
    if ( normal_time <= 0 || count_max <= 0 )
    {
        return count_max;
    }
    // The integer division adds one allowance for each full normal time played: with 6000 cycles
    // and 128 messages, cycle 5999 allows 128 and cycle 6000 allows 256.
    return count_max * ( 1 + std::max( 0, cycle ) / normal_time );
}

bool
validTile( const std::vector< std::string > & strings )
{
    if ( strings.empty() )
    {
        return false;
    }
    int width = 0;
    int height = 0;
    int colours = 0;
    int chars_per_pixel = 0;
    // The first string is the XPM header, followed by one string for each colour and one for each
    // row. A tile of 2 colours therefore needs 1 + 2 + 8 = 11 strings. The test for colours below
    // 1 comes before the sum, so a negative count never reaches the cast.
    if ( std::sscanf( strings[0].c_str(), "%d %d %d %d", &width, &height, &colours, &chars_per_pixel ) != 4
         || width != 8 || height != 8 || colours < 1 || chars_per_pixel != 1
         || strings.size() != static_cast< std::size_t >( 1 + colours + height ) )
    {
        return false;
    }
    // Pixel rows start after the header and the colours, at index 3 in a tile of 2 colours. At one
    // character per pixel, each row must be 8 characters long.
    for ( std::size_t row = 1 + colours; row < strings.size(); ++row )
    {
        if ( strings[row].size() != static_cast< std::size_t >( width ) )
        {
            return false;
        }
    }
    return true;
}

CoachSession::CoachSession( SideID side, SessionContext & context, int late_freeforms )
    : M_side( side )
    , M_context( context )
    , M_port( std::string( "practice_server: coach " ) + sideChar( side ) )
    , M_late_freeforms_left( late_freeforms )
{}

bool
CoachSession::connect( const marl::Endpoint & coach, double version )
{
    // When the port cannot be opened, the session keeps its earlier state and the caller learns of
    // it from the result.
    if ( !M_port.open() )
    {
        return false;
    }
    M_port.connect( coach );
    M_connected = true;
    M_version = version;
    // A coach that connects again starts without eye mode or an open wait, whatever the session
    // held before.
    forgetRequests();
    return true;
}

void
CoachSession::forgetRequests()
{
    M_eye = false;
    M_waiting_done = false;
    M_port.resetCompression();
}

void
CoachSession::sendThink()
{
    send( "(think)" );
    M_waiting_done = true;
    M_think_sent = Clock::now();
}

bool
CoachSession::doneOverdue( Clock::time_point now, int wait_msec ) const
{
    // Without an outstanding think the answer is false, so M_think_sent is not read before
    // sendThink has set it.
    return M_waiting_done
           && std::chrono::duration_cast< std::chrono::milliseconds >( now - M_think_sent ).count() >= wait_msec;
}

void
CoachSession::handleCommand( const std::string & text )
{
    using Handler = std::string ( CoachSession::* )( const std::string & );
    // A new command needs an entry here and a handler of the same signature. Keywords are compared
    // whole and with case, so "Say" is unknown.
    static const struct {
        const char * keyword;
        Handler handler;
    } COMMANDS[] = {
        { "done", &CoachSession::commandDone },
        { "change_player_type", &CoachSession::commandChangePlayerType },
        { "team_graphic", &CoachSession::commandTeamGraphic },
        { "say", &CoachSession::commandSay },
        { "eye", &CoachSession::commandEye },
        { "look", &CoachSession::commandLook },
        { "check_ball", &CoachSession::commandCheckBall },
        { "team_names", &CoachSession::commandTeamNames },
        { "compression", &CoachSession::commandCompression },
        { "bye", &CoachSession::commandBye },
    };
    const std::string keyword = commandKeyword( text );
    // This reply stands when no entry matches.
    std::string reply = "(error unknown_command)";
    for ( const auto & command : COMMANDS )
    {
        if ( keyword == command.keyword )
        {
            reply = ( this->*command.handler )( text );
            break;
        }
    }
    // Warnings and errors both count as refused. An empty reply, as from an accepted done or bye,
    // does not, and neither does a team graphic outside the grid, since its final reply begins
    // with "(ok ".
    if ( reply.compare( 0, 4, "(ok " ) != 0 && !reply.empty() )
    {
        ++M_refused_commands;
    }
    if ( M_context.verbose && keyword != "done" )
    {
        std::cout << "practice_server: [" << M_context.match.cycle() << ", " << M_context.match.stoppedSteps() << "] "
                  << sideChar( M_side ) << ' ' << text << " -> " << ( reply.empty() ? "-" : reply ) << std::endl;
    }
    if ( !reply.empty() && M_connected )
    {
        send( reply );
    }
    // This must follow the send: switching earlier would put the confirmation of a compression
    // command in the new form, which the coach does not expect yet.
    M_port.applyPendingCompression();
}

std::string
CoachSession::commandDone( const std::string & text )
{
    // Unlike the other commands, done is compared exactly, so "( done )" with blanks is refused
    // and the wait goes on.
    if ( text != "(done)" )
    {
        return ILLEGAL_FORM;
    }
    M_waiting_done = false;
    return std::string();
}

std::string
CoachSession::commandChangePlayerType( const std::string & text )
{
    int unum = 0;
    int type = 0;
    // The goalie form is tried first. A client below that version falls through to the numeric
    // form, where the word goalie does not scan as a number and the command is refused as
    // malformed.
    if ( M_version >= DISCIPLINE_MARKS_VERSION && scanWhole( text, " ( change_player_type %d goalie ) %n", 1, &unum ) )
    {
        const GoalieResult result = M_context.match.appointGoalie( M_side, unum );
        if ( result != GoalieResult::OK )
        {
            return goalieReply( result );
        }
        return "(ok change_player_type " + std::to_string( unum ) + " goalie)";
    }
    if ( !scanWhole( text, " ( change_player_type %d %d ) %n", 2, &unum, &type ) )
    {
        return ILLEGAL_FORM;
    }
    const ChangeResult result = M_context.match.changePlayerType( M_side, unum, type );
    if ( result != ChangeResult::OK )
    {
        return changeReply( result );
    }
    return "(ok change_player_type " + std::to_string( unum ) + ' ' + std::to_string( type ) + ")";
}

std::string
CoachSession::commandTeamGraphic( const std::string & text )
{
    int x = 0;
    int y = 0;
    int consumed = 0;
    // sscanf does not count %n in its result, so consumed is tested separately; it marks where the
    // quoted strings begin. The size test keeps the subtraction in compare from wrapping round.
    if ( std::sscanf( text.c_str(), " ( team_graphic ( %d %d %n", &x, &y, &consumed ) != 2 || consumed == 0
         || text.size() < 2 || text.compare( text.size() - 2, 2, "))" ) != 0 )
    {
        return ILLEGAL_FORM;
    }
    // The form is checked before the time, so a malformed command gets the form error even after
    // the kick-off.
    if ( M_context.match.kickedOff() )
    {
        return "(warning only_before_kick_off)";
    }
    std::vector< std::string > strings;
    if ( !quotedStrings( text, static_cast< std::size_t >( consumed ), strings ) || !validTile( strings ) )
    {
        return "(error invalid_xpm_data)";
    }
    const std::string ok = "(ok team_graphic " + std::to_string( x ) + ' ' + std::to_string( y ) + ")";
    // Tiles lie on a grid of 32 by 8, which at 8 by 8 pixels each makes a picture of 256 by 64.
    if ( x < 0 || x > 31 || y < 0 || y > 7 )
    {
        // The server warns and still acknowledges.
        send( "(warning invalid_tile_location)" );
        return ok;
    }
    // Tiles outside the grid have already returned and are not counted.
    ++M_tiles_acknowledged;
    return ok;
}

bool
CoachSession::freeformAllowedNow() const
{
    if ( M_context.match.mode() != Mode::PLAY_ON )
    {
        return true;
    }
    // During play_on the permission depends on the cycles since play_on began, not on the match
    // cycle alone.
    return M_context.server_param.freeformWindowOpen( M_context.match.cycle() - M_context.playon_start_cycle );
}

std::string
CoachSession::commandSay( const std::string & text )
{
    std::string message;
    // The scan takes at most 511 characters, which leaves room for the terminating NUL.
    char quoted[512] = "";
    if ( M_version >= SHORT_NAMES_VERSION )
    {
        // (say (freeform "TEXT"))
        if ( !scanWhole( text, " ( say ( freeform \"%511[^\"]\" ) ) %n", 1, quoted ) )
        {
            return ILLEGAL_FORM;
        }
        message = quoted;
    }
    else
    {
        // (say TEXT)
        if ( text.size() < 7 || text.compare( 0, 5, "(say " ) != 0 || text.back() != ')' )
        {
            return ILLEGAL_FORM;
        }
        // Six characters are not text, five in front and one behind: "(say hi)" has 8, so 2
        // remain.
        message = text.substr( 5, text.size() - 6 );
    }
    const marl::ServerParam & sp = M_context.server_param;
    if ( message.empty() || static_cast< int >( message.size() ) > sp.sayCoachMsgSize()
         || !std::all_of( message.begin(), message.end(), freeformCharacter ) )
    {
        return ILLEGAL_FORM;
    }
    const char * const PLAY_ON_REFUSAL = "(error cannot_say_freeform_while_playon)";
    if ( !freeformAllowedNow() )
    {
        return PLAY_ON_REFUSAL;
    }
    // Standing after the form and time checks, this spends a late refusal only on a message that
    // passed them; the return also keeps the message out of M_freeform_count.
    if ( isSetPlay( M_context.match.mode() ) && M_late_freeforms_left > 0 )
    {
        // As if the message came after the server stopped waiting for the
        // coach and the kick had turned the set play into play_on.
        --M_late_freeforms_left;
        return PLAY_ON_REFUSAL;
    }
    // Normal time as announced, the way the coach counts it too.
    const int normal_time = static_cast< int >( sp.normalTimeCycles() );
    // The count is compared before it is raised, so with a budget of 128 the 128th message still
    // passes and the next is refused. Refused messages do not use up the budget.
    if ( M_freeform_count >= freeformBudget( M_context.match.cycle(), normal_time, sp.sayCoachCntMax() ) )
    {
        return "(error said_too_many_messages)";
    }
    ++M_freeform_count;
    M_context.delivery.accept( M_side, M_context.match.cycle(), message, M_context.match.mode() == Mode::PLAY_ON );
    return "(ok say)";
}

std::string
CoachSession::commandEye( const std::string & text )
{
    char mode[16] = "";
    // The pattern takes lower case only, so "(eye ON)" fails as malformed, while "(eye maybe)"
    // scans and gets illegal_mode.
    if ( !scanWhole( text, " ( eye %15[a-z] ) %n", 1, mode ) )
    {
        return ILLEGAL_FORM;
    }
    const std::string word( mode );
    if ( word != "on" && word != "off" )
    {
        return "(error illegal_mode)";
    }
    M_eye = word == "on";
    if ( !M_eye )
    {
        // Ending the wait as well keeps doneOverdue from reporting a coach that has switched eye
        // mode off.
        M_waiting_done = false;
    }
    return "(ok eye " + word + ")";
}

std::string
CoachSession::commandLook( const std::string & text )
{
    if ( !scanWhole( text, " ( look ) %n", 0 ) )
    {
        return ILLEGAL_FORM;
    }
    std::string view;
    // The view itself is the reply: it is built in the format for the client's version and sent by
    // handleCommand like any other.
    writeGlobalView( view, "ok look", M_context.match, M_context.team_names[LEFT], M_context.team_names[RIGHT],
                     M_version );
    return view;
}

std::string
CoachSession::commandCheckBall( const std::string & text )
{
    if ( !scanWhole( text, " ( check_ball ) %n", 0 ) )
    {
        return ILLEGAL_FORM;
    }
    return "(ok check_ball " + std::to_string( M_context.match.cycle() ) + ' ' + M_context.match.ballPlace() + ")";
}

std::string
CoachSession::commandTeamNames( const std::string & text )
{
    if ( !scanWhole( text, " ( team_names ) %n", 0 ) )
    {
        return ILLEGAL_FORM;
    }
    // Both teams take part (built-in players); the server breaks the line between them.
    return "(ok team_names (team l " + M_context.team_names[LEFT] + ")\n(team r " + M_context.team_names[RIGHT] + "))";
}

std::string
CoachSession::commandCompression( const std::string & text )
{
    int level = 0;
    if ( !scanWhole( text, " ( compression %d ) %n", 1, &level ) )
    {
        return ILLEGAL_FORM;
    }
    // Level 0 turns compression off and 1 to 9 are the zlib levels; a refused level leaves the
    // current compression as it is.
    if ( level < 0 || level > 9 )
    {
        return "(warning compression_unsupported)";
    }
    // The confirmation still travels in the old form; handleCommand switches after sending it.
    M_port.compressAfterReply( level );
    return "(ok compression " + std::to_string( level ) + ")";
}

std::string
CoachSession::commandBye( const std::string & text )
{
    if ( !scanWhole( text, " ( bye ) %n", 0 ) )
    {
        return ILLEGAL_FORM;
    }
    M_connected = false;
    // This also returns the port to plain text but leaves it open, so connect can use it again for
    // the next coach.
    forgetRequests();
    std::cout << "practice_server: coach of " << M_context.team_names[M_side] << " said bye at cycle "
              << M_context.match.cycle() << std::endl;
    // A coach that leaves gets no confirmation.
    return std::string();
}

}  // namespace practice
