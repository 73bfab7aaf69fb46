/*
 * Builds the text of each coach command from values stored at construction. Callers hold a
 * CoachCommand and call toStr(), which appends the text to the given stream. Checks sit in
 * different places: the single type change is checked when written, the list of type changes both
 * in add() and when written, and the team graphic is cut in its constructor. Refused or cut input
 * is mostly reported on standard error, and no exception is thrown here for it.
 */
#include "marl/coach/agent/coach_command.h"

#include "marl/common/field.h"
#include "marl/param/player_param.h"

#include <algorithm>
#include <iostream>

namespace marl {

namespace {

// Player type ids run from 0 to player_types - 1 of the match's player parameters.
bool
is_valid_type_id( const int type, const int player_types )
{
    // With 18 player types the ids 0 to 17 pass and 18 fails; with a count of 0 no id passes.
    return 0 <= type && type < player_types;
}

}  // namespace

std::ostream &
CoachKeywordCommand::toStr( std::ostream & os ) const
{
    // the whole text in one write: "(done)" goes out every cycle
    return os << M_text;
}

std::string
CoachKeywordCommand::name() const
{
    const std::string text( M_text );
    // Relies on both parentheses being there: "(bye)" has 5 characters, so 3 are taken from index
    // 1, giving "bye".
    return text.substr( 1, text.size() - 2 );
}

CoachInitCommand::CoachInitCommand( const std::string & team_name, const double & version,
                                    const std::string & coach_name )
    : M_team_name( team_name )
    , M_version( version )
    , M_coach_name( coach_name )
{}

std::ostream &
CoachInitCommand::toStr( std::ostream & os ) const
{
    os << "(init " << M_team_name;
    if ( !M_coach_name.empty() )
    {
        os << ' ' << M_coach_name;
    }
    // The version is a double written in the stream's current format, so with default settings
    // 15.0 goes out as 15. The second parenthesis closes "(init".
    return os << " (version " << M_version << "))";
}

CoachEyeCommand::CoachEyeCommand( const bool on )
    : M_on( on )
{}

std::ostream &
CoachEyeCommand::toStr( std::ostream & os ) const
{
    return os << ( M_on ? "(eye on)" : "(eye off)" );
}

// Only the number of types is copied, so param need not outlive the command.
CoachChangePlayerTypeCommand::CoachChangePlayerTypeCommand( const PlayerParam & param, const int unum, const int type )
    : M_player_types( param.playerTypes() )
    , M_unum( unum )
    , M_type( type )
{}

std::ostream &
CoachChangePlayerTypeCommand::toStr( std::ostream & os ) const
{
    // Tested before anything is written, so an illegal id leaves os untouched and the command
    // counts as one not to be sent.
    if ( !is_valid_type_id( M_type, M_player_types ) )
    {
        std::cerr << "CoachChangePlayerTypeCommand: illegal type Id" << M_type << std::endl;
        return os;
    }
    return os << "(change_player_type " << M_unum << ' ' << M_type << ')';
}

CoachAppointGoalieCommand::CoachAppointGoalieCommand( const int unum )
    : M_unum( unum )
{}

std::ostream &
CoachAppointGoalieCommand::toStr( std::ostream & os ) const
{
    // The word goalie stands where the other form has a type id, so no PlayerParam is needed.
    return os << "(change_player_type " << M_unum << " goalie)";
}

// Builds a vector holding one pair. The pair is not checked here; toStr() leaves it out if it is
// invalid.
CoachChangePlayerTypesCommand::CoachChangePlayerTypesCommand( const PlayerParam & param, const int unum,
                                                              const int type )
    : M_player_types( param.playerTypes() )
    , M_types( 1, Pair( unum, type ) )
{}

CoachChangePlayerTypesCommand::CoachChangePlayerTypesCommand( const PlayerParam & param,
                                                              const std::vector< Pair > & types )
    : M_player_types( param.playerTypes() )
    , M_types( types )
{}

void
CoachChangePlayerTypesCommand::add( const int unum, const int type )
{
    if ( !isValidUnum( unum ) )
    {
        std::cerr << "CoachChangePlayerTypesCommand::add() Illegal player number " << unum << std::endl;
        return;
    }
    if ( !is_valid_type_id( type, M_player_types ) )
    {
        std::cerr << "CoachChangePlayerTypesCommand::add() Illegal player type id " << type << std::endl;
        return;
    }

    // Searching by uniform number keeps add() from listing a player twice. After add(7, 3), a call
    // add(7, 5) changes the entry to (7, 5) in its old place.
    const auto it =
        std::find_if( M_types.begin(), M_types.end(), [unum]( const Pair & p ) { return p.first == unum; } );
    if ( it != M_types.end() )
    {
        std::cerr << "CoachChangePlayerTypesCommand::add() unum " << unum << " is already registered. overwritten."
                  << std::endl;
        it->second = type;
        return;
    }
    M_types.emplace_back( unum, type );
}

std::ostream &
CoachChangePlayerTypesCommand::toStr( std::ostream & os ) const
{
    if ( M_types.empty() )
    {
        std::cerr << "CoachChangePlayerTypesCommand::toStr()  Empty data!" << std::endl;
        return os;
    }

    os << "(change_player_types ";
    for ( const Pair & p : M_types )
    {
        // Pairs given to a constructor have not been checked before this point. With 18 types, (2,
        // 5), (12, 3) and (4, 18) come out as "(change_player_types (2 5))", since 12 is no
        // uniform number and 18 no type id.
        if ( isValidUnum( p.first ) && is_valid_type_id( p.second, M_player_types ) )
        {
            os << '(' << p.first << ' ' << p.second << ')';
        }
    }
    return os << ')';
}

CoachSayCommand::CoachSayCommand( const std::string & msg )
    : M_message( msg )
{}

std::ostream &
CoachSayCommand::toStr( std::ostream & os ) const
{
    // The message is written as it stands, with no quotes or escaping added, so the caller
    // supplies it in the form the server expects.
    return os << "(say " << M_message << ')';
}

CoachTeamGraphicCommand::CoachTeamGraphicCommand( const unsigned int x, const unsigned int y,
                                                  const std::vector< std::string > & lines )
    : M_x( x )
    , M_y( y )
    , M_lines( lines )
{
    // Cutting here rather than in toStr() makes lines() return exactly what will be sent, and
    // reports the overflow once. Of 10 lines the first 8 stay. Lines are dropped before their
    // lengths are checked, so a dropped line causes no length report.
    if ( M_lines.size() > MAX_LINES )
    {
        std::cerr << "team_graphic: xpm over flow" << std::endl;
        M_lines.resize( MAX_LINES );
    }
    for ( std::string & line : M_lines )
    {
        if ( line.size() > MAX_LINE_LENGTH )
        {
            std::cerr << "team_graphic: xpm line over flow" << std::endl;
            line.resize( MAX_LINE_LENGTH );
        }
    }
}

std::ostream &
CoachTeamGraphicCommand::toStr( std::ostream & os ) const
{
    os << "(team_graphic (" << M_x << ' ' << M_y;
    for ( const std::string & line : M_lines )
    {
        // Each line brings its own leading space, so an empty list still gives a well-formed
        // "(team_graphic (X Y))".
        os << " \"" << line << '"';
    }
    return os << "))";
}

CoachCompressionCommand::CoachCompressionCommand( const int level )
    : M_level( level )
{}

std::ostream &
CoachCompressionCommand::toStr( std::ostream & os ) const
{
    // The level is written as given; no range is applied here.
    return os << "(compression " << M_level << ')';
}

}  // namespace marl
