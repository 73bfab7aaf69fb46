/*
 * Checks the text that each coach command writes for the server, together with its kind and name,
 * and how commands with arguments deal with values out of range. A command is built, written to a
 * string stream and compared. Those that refuse or cut something also report it on the error
 * output, which is captured around the step that prints it.
 */
#include "marl/coach/agent/coach_command.h"

#include "marl/param/player_param.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using marl::CoachCommand;

// A command that refuses to write itself leaves the stream untouched, so the result is then an
// empty string.
std::string
text_of( const CoachCommand & command )
{
    std::ostringstream os;
    command.toStr( os );
    return os.str();
}

// Holds the command through its base class, so the checks go through the common interface, as a
// caller that does not know the concrete type would.
struct CommandCase {
    std::shared_ptr< CoachCommand > command;
    CoachCommand::Type type;
    const char * name;
    const char * text;
};

TEST( CoachCommandTest, EveryCommandWritesItsKindNameAndText )
{
    using namespace marl;
    const PlayerParam DEFAULT_PLAYER_PARAM;
    // A whole version number is written without decimals, 13.0 as 13, while 12.5 keeps them. An
    // empty coach name is treated like a missing one and leaves no gap in the text.
    const std::vector< CommandCase > cases = {
        { std::make_shared< CoachInitCommand >( "VELDOR_base", 13.0 ), CoachCommand::INIT, "init",
          "(init VELDOR_base (version 13))" },
        { std::make_shared< CoachInitCommand >( "VELDOR_base", 13.0, "Coach_base" ), CoachCommand::INIT, "init",
          "(init VELDOR_base Coach_base (version 13))" },
        { std::make_shared< CoachInitCommand >( "T", 12.5, "" ), CoachCommand::INIT, "init",
          "(init T (version 12.5))" },
        { std::make_shared< CoachByeCommand >(), CoachCommand::BYE, "bye", "(bye)" },
        { std::make_shared< CoachCheckBallCommand >(), CoachCommand::CHECK_BALL, "check_ball", "(check_ball)" },
        { std::make_shared< CoachLookCommand >(), CoachCommand::LOOK, "look", "(look)" },
        { std::make_shared< CoachTeamNamesCommand >(), CoachCommand::TEAM_NAMES, "team_names", "(team_names)" },
        { std::make_shared< CoachEyeCommand >( true ), CoachCommand::EYE, "eye", "(eye on)" },
        { std::make_shared< CoachEyeCommand >( false ), CoachCommand::EYE, "eye", "(eye off)" },
        { std::make_shared< CoachChangePlayerTypeCommand >( DEFAULT_PLAYER_PARAM, 11, 0 ),
          CoachCommand::CHANGE_PLAYER_TYPE, "change_player_type", "(change_player_type 11 0)" },
        { std::make_shared< CoachChangePlayerTypesCommand >(
              DEFAULT_PLAYER_PARAM, std::vector< CoachChangePlayerTypesCommand::Pair >{ { 1, 3 }, { 2, 5 } } ),
          CoachCommand::CHANGE_PLAYER_TYPES, "change_player_types", "(change_player_types (1 3)(2 5))" },
        { std::make_shared< CoachSayCommand >( "(info (6000 (true) \"hi\"))" ), CoachCommand::SAY, "say",
          "(say (info (6000 (true) \"hi\")))" },
        { std::make_shared< CoachTeamGraphicCommand >(
              3u, 7u, std::vector< std::string >{ "8 8 1 1", ". c #fff", "........" } ),
          CoachCommand::TEAM_GRAPHIC, "team_graphic", "(team_graphic (3 7 \"8 8 1 1\" \". c #fff\" \"........\"))" },
        { std::make_shared< CoachCompressionCommand >( 6 ), CoachCommand::COMPRESSION, "compression",
          "(compression 6)" },
        { std::make_shared< CoachDoneCommand >(), CoachCommand::DONE, "done", "(done)" },
    };

    for ( const CommandCase & c : cases )
    {
        SCOPED_TRACE( c.text );
        EXPECT_EQ( c.command->type(), c.type );
        EXPECT_EQ( c.command->name(), c.name );
        EXPECT_EQ( text_of( *c.command ), c.text );
    }

    // The cases are in the protocol's order of the commands: each command's
    // kind code is its place in that order, from 0 without a gap.
    int place = 0;
    for ( std::size_t i = 0; i < cases.size(); ++i )
    {
        // Several cases of one command stand next to each other and share a place: the three init
        // cases are all 0, and both eye cases are 5. A new case therefore has to go beside the
        // others of its command. The names are compared as strings because comparing the pointers
        // would not be reliable.
        if ( i > 0 && std::string( cases[i].name ) == cases[i - 1].name ) continue;
        EXPECT_EQ( cases[i].command->type(), place ) << cases[i].name;
        ++place;
    }
    // After the last case the place is the number of distinct commands. If the table left out a
    // kind, the places would no longer match the codes.
    EXPECT_EQ( place, CoachCommand::DONE + 1 );
}

// Type ids run from 0 to one less than the number of types. Both neighbours of that range are
// refused with an error and an empty text, whereas player number 0 is written as it is.
TEST( CoachCommandTest, ChangePlayerTypeRefusesAnUnknownTypeIdButNotTheUnum )
{
    const marl::PlayerParam param;
    const int types = param.playerTypes();
    // With a single type the highest id would be 0, and the cases for the highest and the lowest
    // id would be the same.
    ASSERT_GT( types, 1 );
    const std::string last = std::to_string( types - 1 );

    struct Case {
        int unum;
        int type;
        std::string text;
        std::string error;
    };
    const std::vector< Case > cases = {
        { 3, types - 1, "(change_player_type 3 " + last + ")", "" },
        { 0, 0, "(change_player_type 0 0)", "" },
        { 3, types, "", "CoachChangePlayerTypeCommand: illegal type Id" + std::to_string( types ) + "\n" },
        { 3, -1, "", "CoachChangePlayerTypeCommand: illegal type Id-1\n" },
    };
    for ( const Case & c : cases )
    {
        SCOPED_TRACE( std::to_string( c.unum ) + " " + std::to_string( c.type ) );
        testing::internal::CaptureStderr();
        // The command is built and written inside the capture, so its error is caught whichever of
        // the two steps prints it.
        const std::string text = text_of( marl::CoachChangePlayerTypeCommand( param, c.unum, c.type ) );
        EXPECT_EQ( testing::internal::GetCapturedStderr(), c.error );
        EXPECT_EQ( text, c.text );
    }
}

// Unlike the command for a single player, this one checks the player number too, and accepts 1 to
// 11. A refused pair is reported and leaves the list as it was.
TEST( CoachCommandTest, ChangePlayerTypesAddChecksAndOverwrites )
{
    const marl::PlayerParam param;
    const int types = param.playerTypes();
    // The list starts with the pair ( 1 3 ), which the last case overwrites with type 2.
    marl::CoachChangePlayerTypesCommand command( param, 1, 3 );

    struct Case {
        int unum;
        int type;
        std::string error;
    };
    const std::vector< Case > cases = {
        { 2, 5, "" },
        { 0, 1, "CoachChangePlayerTypesCommand::add() Illegal player number 0\n" },
        { 12, 1, "CoachChangePlayerTypesCommand::add() Illegal player number 12\n" },
        { 4, types, "CoachChangePlayerTypesCommand::add() Illegal player type id " + std::to_string( types ) + "\n" },
        { 4, -1, "CoachChangePlayerTypesCommand::add() Illegal player type id -1\n" },
        { 1, 2, "CoachChangePlayerTypesCommand::add() unum 1 is already registered. overwritten.\n" },
    };
    for ( const Case & c : cases )
    {
        testing::internal::CaptureStderr();
        // The cases all work on the same command, so the final text shows their combined effect: (
        // 2 5 ) was added, four pairs were refused and player 1 got a new type.
        command.add( c.unum, c.type );
        EXPECT_EQ( testing::internal::GetCapturedStderr(), c.error );
    }

    // the overwritten pair keeps its place
    EXPECT_EQ( text_of( command ), "(change_player_types (1 2)(2 5))" );
}

// The constructor taking a list applies the same limits pair by pair: an invalid one is left out,
// and the valid ones around it keep their order. Of the six pairs only ( 5 2 ) and ( 11 0 )
// remain.
TEST( CoachCommandTest, ChangePlayerTypesSkipsInvalidPairsAndRefusesAnEmptyList )
{
    const marl::PlayerParam param;
    const int types = param.playerTypes();
    const marl::CoachChangePlayerTypesCommand mixed(
        param, std::vector< marl::CoachChangePlayerTypesCommand::Pair >{
                   { 0, 1 }, { 5, 2 }, { 12, 1 }, { 6, types }, { 7, -1 }, { 11, 0 } } );
    EXPECT_EQ( text_of( mixed ), "(change_player_types (5 2)(11 0))" );

    const marl::CoachChangePlayerTypesCommand empty( param,
                                                     std::vector< marl::CoachChangePlayerTypesCommand::Pair >{} );
    // Capturing starts after the command is built, so the message compared here comes from writing
    // it. An empty list gives no text at all, not a command without pairs.
    testing::internal::CaptureStderr();
    EXPECT_EQ( text_of( empty ), "" );
    EXPECT_EQ( testing::internal::GetCapturedStderr(), "CoachChangePlayerTypesCommand::toStr()  Empty data!\n" );
}

// Graphics that are too large are cut to size and reported, and the command stays usable.
TEST( CoachCommandTest, TeamGraphicKeepsEightLinesOfEightCharacters )
{
    // One line more than fits, with lines of exactly eight characters, so that only the limit on
    // the number of lines is hit.
    const std::vector< std::string > nine( 9, "abcdefgh" );
    testing::internal::CaptureStderr();
    const marl::CoachTeamGraphicCommand too_many( 0, 0, nine );
    EXPECT_EQ( testing::internal::GetCapturedStderr(), "team_graphic: xpm over flow\n" );
    EXPECT_EQ( too_many.lines(), std::vector< std::string >( 8, "abcdefgh" ) );

    testing::internal::CaptureStderr();
    // The first and third lines have nine characters, and each loses its last one with a message
    // of its own. The short line "ab" is neither padded nor reported.
    const marl::CoachTeamGraphicCommand too_long( 1, 2, { "abcdefghi", "ab", "123456789" } );
    EXPECT_EQ( testing::internal::GetCapturedStderr(),
               "team_graphic: xpm line over flow\nteam_graphic: xpm line over flow\n" );
    EXPECT_EQ( text_of( too_long ), "(team_graphic (1 2 \"abcdefgh\" \"ab\" \"12345678\"))" );
}

}  // namespace
