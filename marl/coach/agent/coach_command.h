#ifndef MARL_COACH_AGENT_COACH_COMMAND_H
#define MARL_COACH_AGENT_COACH_COMMAND_H

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace marl {

class PlayerParam;

// One message of the online coach to the server. Each command knows its kind,
// its name and how to write its text; CoachAgent::sendCommand sends the text
// as one datagram. A command that writes nothing is not sent.
class CoachCommand {
public:
    // Kind codes, in protocol order.
    enum Type {
        INIT = 0,
        BYE = 1,
        CHECK_BALL = 2,
        LOOK = 3,
        TEAM_NAMES = 4,
        EYE = 5,
        CHANGE_PLAYER_TYPE = 6,
        CHANGE_PLAYER_TYPES = 7,
        SAY = 8,
        TEAM_GRAPHIC = 9,
        COMPRESSION = 10,
        DONE = 11,
    };

    virtual ~CoachCommand() = default;

    virtual Type type() const = 0;

    // Writes the command text to os (nothing when the command is invalid) and returns os.
    virtual std::ostream & toStr( std::ostream & os ) const = 0;

    virtual std::string name() const = 0;
};

// A command that is its name alone in parentheses: "(NAME)".
class CoachKeywordCommand : public CoachCommand {
public:
    Type type() const override { return M_type; }
    std::ostream & toStr( std::ostream & os ) const override;
    // NAME, the text without its parentheses
    std::string name() const override;

protected:
    // text is "(NAME)" and must live as long as the command (a string literal does)
    CoachKeywordCommand( const Type type, const char * const text )
        : M_type( type )
        , M_text( text )
    {}

private:
    const Type M_type;
    const char * const M_text;
};

// "(init TEAM [COACH] (version V))". The coach name is written only when not empty.
class CoachInitCommand : public CoachCommand {
public:
    CoachInitCommand( const std::string & team_name, const double & version,
                      const std::string & coach_name = std::string() );

    Type type() const override { return INIT; }
    std::ostream & toStr( std::ostream & os ) const override;
    std::string name() const override { return "init"; }

private:
    const std::string M_team_name;
    const double M_version;
    const std::string M_coach_name;
};

// "(bye)"
class CoachByeCommand : public CoachKeywordCommand {
public:
    CoachByeCommand()
        : CoachKeywordCommand( BYE, "(bye)" )
    {}
};

// "(check_ball)"
class CoachCheckBallCommand : public CoachKeywordCommand {
public:
    CoachCheckBallCommand()
        : CoachKeywordCommand( CHECK_BALL, "(check_ball)" )
    {}
};

// "(look)"
class CoachLookCommand : public CoachKeywordCommand {
public:
    CoachLookCommand()
        : CoachKeywordCommand( LOOK, "(look)" )
    {}
};

// "(team_names)"
class CoachTeamNamesCommand : public CoachKeywordCommand {
public:
    CoachTeamNamesCommand()
        : CoachKeywordCommand( TEAM_NAMES, "(team_names)" )
    {}
};

// "(eye on)" or "(eye off)"
class CoachEyeCommand : public CoachCommand {
public:
    explicit CoachEyeCommand( bool on );

    Type type() const override { return EYE; }
    std::ostream & toStr( std::ostream & os ) const override;
    std::string name() const override { return "eye"; }

private:
    const bool M_on;
};

// "(change_player_type UNUM TYPE)". The type id must lie in 0 .. player_types - 1
// (PlayerParam), otherwise the text is empty; the uniform number is not examined.
class CoachChangePlayerTypeCommand : public CoachCommand {
public:
    // Type ids are checked against the player_types of param at construction.
    CoachChangePlayerTypeCommand( const PlayerParam & param, int unum, int type );

    Type type() const override { return CHANGE_PLAYER_TYPE; }
    std::ostream & toStr( std::ostream & os ) const override;
    std::string name() const override { return "change_player_type"; }

private:
    const int M_player_types;
    const int M_unum;
    const int M_type;
};

// "(change_player_type UNUM goalie)": from protocol 14 on, appoints a field
// player goalie when the team's goalie was sent off.
class CoachAppointGoalieCommand : public CoachCommand {
public:
    explicit CoachAppointGoalieCommand( int unum );

    Type type() const override { return CHANGE_PLAYER_TYPE; }
    std::ostream & toStr( std::ostream & os ) const override;
    std::string name() const override { return "change_player_type"; }

private:
    const int M_unum;
};

// "(change_player_types (UNUM TYPE)(UNUM TYPE)...)". The constructors keep the
// pairs as given; toStr skips invalid ones silently. add() checks and reports.
class CoachChangePlayerTypesCommand : public CoachCommand {
public:
    using Pair = std::pair< int, int >;  // (uniform number, player type id)

    // Type ids are checked against the player_types of param at construction.
    CoachChangePlayerTypesCommand( const PlayerParam & param, int unum, int type );
    CoachChangePlayerTypesCommand( const PlayerParam & param, const std::vector< Pair > & types );

    // Appends (unum, type), or overwrites the type of an already listed unum.
    // Refuses, with a line on standard error, an unum outside 1..11 or an unknown type id.
    void add( int unum, int type );

    const std::vector< Pair > & types() const { return M_types; }

    Type type() const override { return CHANGE_PLAYER_TYPES; }
    std::ostream & toStr( std::ostream & os ) const override;
    std::string name() const override { return "change_player_types"; }

private:
    const int M_player_types;
    std::vector< Pair > M_types;
};

// "(say MESSAGE)", the say form of protocol versions below 7.
class CoachSayCommand : public CoachCommand {
public:
    explicit CoachSayCommand( const std::string & msg );

    Type type() const override { return SAY; }
    std::ostream & toStr( std::ostream & os ) const override;
    std::string name() const override { return "say"; }

private:
    const std::string M_message;
};

// "(team_graphic (X Y "line" ... "line"))". At most 8 lines of at most 8
// characters each are kept; longer input is cut with a line on standard error.
class CoachTeamGraphicCommand : public CoachCommand {
public:
    static constexpr std::size_t MAX_LINES = 8;
    static constexpr std::size_t MAX_LINE_LENGTH = 8;

    CoachTeamGraphicCommand( unsigned int x, unsigned int y, const std::vector< std::string > & lines );

    const std::vector< std::string > & lines() const { return M_lines; }

    Type type() const override { return TEAM_GRAPHIC; }
    std::ostream & toStr( std::ostream & os ) const override;
    std::string name() const override { return "team_graphic"; }

private:
    const unsigned int M_x;
    const unsigned int M_y;
    std::vector< std::string > M_lines;
};

// "(compression LEVEL)"
class CoachCompressionCommand : public CoachCommand {
public:
    explicit CoachCompressionCommand( int level );

    Type type() const override { return COMPRESSION; }
    std::ostream & toStr( std::ostream & os ) const override;
    std::string name() const override { return "compression"; }

private:
    const int M_level;
};

// "(done)", the answer to "(think)" in synchronous mode.
class CoachDoneCommand : public CoachKeywordCommand {
public:
    CoachDoneCommand()
        : CoachKeywordCommand( DONE, "(done)" )
    {}
};

}  // namespace marl

#endif
