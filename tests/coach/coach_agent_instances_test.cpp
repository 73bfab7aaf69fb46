/*
 * Checks that coach agents living in one process share no state: one uses up its tile allowance
 * while the other can still send, and a line written to one agent's debug log does not show up in
 * the other's. It also checks that sending commands allocates nothing after a first send. The
 * coaches run in offline client mode, so their commands are accepted without a server, and
 * initialised() has to be true before coach() is used.
 */
#include "marl/coach/agent/coach_agent.h"

#include "support/allocation_counter.h"
#include "support/coach_init.h"
#include "support/dlog_capture.h"

#include "marl/coach/agent/coach_command.h"
#include "marl/client/basic_client.h"
#include "marl/common/logger.h"
#include "marl/common/team_graphic.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A coach whose strategy does nothing.
class IdleCoach : public marl::CoachAgent {
protected:
    void actionImpl() override {}
};

// A coach replaying a recording: whatever it sends is taken without a socket.
class OfflineCoach {
public:
    explicit OfflineCoach( std::vector< std::string > args )
    {
        args.insert( args.begin(), "--offline_client_mode" );
        // the port is never used offline
        M_initialised = marl::test::initAgainst( M_coach, M_client, 6000, args );
    }

    bool initialised() const { return M_initialised; }
    IdleCoach & coach() { return M_coach; }

private:
    // The coach is initialised with this client, so the client is declared first: members are
    // destroyed in reverse order, and the coach goes before it.
    marl::BasicClient M_client;
    IdleCoach M_coach;
    bool M_initialised = false;
};

// A logo of two tiles, (0, 0) and (1, 0), each of one colour.
marl::TeamGraphic
two_tile_graphic()
{
    const std::string row = std::string( 8, '.' ) + std::string( 8, '#' );
    std::vector< const char * > xpm = { "16 8 2 1", ". c #009900", "# c #ffffff" };
    // Eight pointers to the buffer of one row, so row has to outlive the call of createXpmTiles.
    // The 16 x 8 pixels of the header make two tiles of 8 x 8.
    xpm.insert( xpm.end(), 8, row.c_str() );
    marl::TeamGraphic graphic;
    EXPECT_TRUE( graphic.createXpmTiles( xpm.data() ) );
    return graphic;
}

TEST( CoachAgentInstancesTest, TwoAgentsSideBySideCountTheirTeamGraphicTilesApart )
{
    OfflineCoach first( { "--max_team_graphic_per_cycle", "2" } );
    OfflineCoach second( { "--max_team_graphic_per_cycle", "2" } );
    ASSERT_TRUE( first.initialised() );
    ASSERT_TRUE( second.initialised() );
    const marl::TeamGraphic graphic = two_tile_graphic();

    // both at the same coach time, [0, 0]: each has its own two tiles
    EXPECT_TRUE( first.coach().doTeamGraphic( 0, 0, graphic ) );
    EXPECT_TRUE( first.coach().doTeamGraphic( 1, 0, graphic ) );
    // The first coach has spent its allowance of two by now; a count shared between the agents
    // would refuse this tile.
    EXPECT_TRUE( second.coach().doTeamGraphic( 0, 0, graphic ) );
    EXPECT_FALSE( first.coach().doTeamGraphic( 0, 0, graphic ) );
    EXPECT_TRUE( second.coach().doTeamGraphic( 1, 0, graphic ) );
    EXPECT_FALSE( second.coach().doTeamGraphic( 0, 0, graphic ) );
}

TEST( CoachAgentInstancesTest, SendingACommandAllocatesNothingOnceWarm )
{
    OfflineCoach offline( {} );
    ASSERT_TRUE( offline.initialised() );
    const marl::CoachChangePlayerTypeCommand change( offline.coach().params().player(), 10, 0 );
    const marl::CoachDoneCommand done;
    // One send before the count starts lets buffers grow to their working size. The done command
    // is sent only in the loop and has to manage with what is there by then.
    ASSERT_TRUE( offline.coach().sendCommand( change ) );

    const long before = marl::test::allocationCount();
    for ( int i = 0; i < 20; ++i )
    {
        EXPECT_TRUE( offline.coach().sendCommand( change ) );
        EXPECT_TRUE( offline.coach().sendCommand( done ) );
    }
    EXPECT_EQ( marl::test::allocationCount() - before, 0 );
}

TEST( CoachAgentInstancesTest, EachAgentWritesToItsOwnDebugLog )
{
    using marl::Logger;
    const std::vector< std::string > debug = { "--debug", "--debug_system" };
    OfflineCoach first( debug );
    OfflineCoach second( debug );
    ASSERT_TRUE( first.initialised() );
    ASSERT_TRUE( second.initialised() );
    marl::test::DlogCapture in_first( first.coach().logger(), Logger::SYSTEM );
    marl::test::DlogCapture in_second( second.coach().logger(), Logger::SYSTEM );

    first.coach().logger().addText( Logger::SYSTEM, "first" );
    second.coach().logger().addText( Logger::SYSTEM, "second" );
    EXPECT_EQ( in_first.take(), std::vector< std::string >( { "1 M first" } ) );
    EXPECT_EQ( in_second.take(), std::vector< std::string >( { "1 M second" } ) );
    // the agents' parts log to their agent's log too: a decision of the second
    first.coach().parse( "(think)" );
    EXPECT_TRUE( in_second.take().empty() );
}

}  // namespace
