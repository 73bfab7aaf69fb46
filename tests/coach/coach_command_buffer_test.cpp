/*
 * Checks a buffer that is reused for writing one command after another. Calling start() empties it
 * and hands out a stream in its default state, the command writes to that stream, and text() then
 * shows the result.
 */
#include "marl/coach/agent/coach_command_buffer.h"

#include "support/allocation_counter.h"

#include "marl/coach/agent/coach_command.h"
#include "marl/param/player_param.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using marl::CoachCommandBuffer;

// What a fresh std::ostringstream makes of the same writing.
std::string
ostringstream_text( const marl::CoachCommand & command )
{
    std::ostringstream os;
    command.toStr( os );
    return os.str();
}

// The buffer's stream outlives a command, so format flags and error state could leak into the next
// one. Here start() has to undo both.
TEST( CoachCommandBufferTest, EachCommandStartsEmptyWithTheDefaultFormat )
{
    CoachCommandBuffer buffer;
    EXPECT_TRUE( buffer.empty() );

    // a writer that leaves the stream in another format, and failed
    std::ostream & os = buffer.start();
    os << std::hex << std::setprecision( 2 ) << std::setfill( '*' ) << std::showpos << 255 << ' ' << 12.345;
    // A stream in this state ignores further output, so without a reset the next command would
    // come out empty. What was written before can still be read.
    os.setstate( std::ios_base::failbit );
    EXPECT_EQ( std::string( buffer.text() ), "ff +12" );

    // Each value would expose a leftover setting: 255 the base and the sign, 12.345 the precision,
    // and the padded 7 the fill character.
    buffer.start() << 255 << ' ' << 12.345 << ' ' << 13.0 << ' ' << std::setw( 4 ) << 7;
    EXPECT_EQ( std::string( buffer.text() ), "255 12.345 13    7" );

    buffer.start();
    EXPECT_TRUE( buffer.empty() );
    EXPECT_EQ( std::string( buffer.text() ), "" );
}

TEST( CoachCommandBufferTest, CommandsAreWrittenAsByAStringStreamWithoutAllocatingOnceWarm )
{
    using namespace marl;
    const PlayerParam param;
    const std::vector< std::shared_ptr< CoachCommand > > commands = {
        std::make_shared< CoachInitCommand >( "VELDOR_base", 13.5, "Coach_base" ),
        std::make_shared< CoachChangePlayerTypeCommand >( param, 10, 0 ),
        std::make_shared< CoachChangePlayerTypesCommand >(
            param, std::vector< CoachChangePlayerTypesCommand::Pair >{ { 2, 0 }, { 3, 0 }, { 11, 0 } } ),
        std::make_shared< CoachSayCommand >( std::string( 100, 'x' ) ),
        std::make_shared< CoachDoneCommand >(),
    };

    // The same buffer serves all commands. The first pass compares the texts and also lets the
    // buffer grow to the longest one, the say command with its 100 characters. The comparison
    // allocates strings itself, so it stays outside the counted rounds.
    CoachCommandBuffer buffer;
    for ( const std::shared_ptr< CoachCommand > & command : commands )
    {
        command->toStr( buffer.start() );
        EXPECT_EQ( std::string( buffer.text() ), ostringstream_text( *command ) );
    }

    const long before = marl::test::allocationCount();
    for ( int round = 0; round < 10; ++round )
    {
        for ( const std::shared_ptr< CoachCommand > & command : commands )
        {
            command->toStr( buffer.start() );
        }
    }
    EXPECT_EQ( marl::test::allocationCount() - before, 0 );
    // The last command is much shorter than the say command before it, so leftovers of the longer
    // text would show up here.
    EXPECT_EQ( std::string( buffer.text() ), "(done)" );
}

}  // namespace
