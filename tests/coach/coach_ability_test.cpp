// The abilities a coach composes: run at each decision before the coach's
// own strategy, told of the refusals of their commands, prepared once the
// options are read; their options refused in a coach without them.

#include "marl/coach/coach_ability.h"

#include "marl/coach/coach_agent.h"

#include "support/coach_init.h"
#include "support/loopback_peer.h"
#include "support/output_capture.h"
#include "support/temp_file.h"

#include "marl/common/basic_client.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Writes what it is asked to do into a shared journal.
class JournalAbility : public marl::CoachAbility {
public:
    JournalAbility( std::string name, std::vector< std::string > & journal, const bool init_ok = true )
        : M_name( std::move( name ) )
        , M_journal( journal )
        , M_init_ok( init_ok )
    {}

    std::vector< std::string > optionNames() const override { return { "use_hetero" }; }
    bool init() override
    {
        M_journal.push_back( M_name + " init" );
        return M_init_ok;
    }
    void decide() override { M_journal.push_back( M_name + " decide" ); }
    void onFreeformRefused( const char * reply ) override { M_journal.push_back( M_name + ' ' + reply ); }
    void onPlayerTypeRefused( const int unum, const int type, const char * reply ) override
    {
        M_journal.push_back( M_name + ' ' + std::to_string( unum ) + ' ' + std::to_string( type ) + ' ' + reply );
    }

private:
    const std::string M_name;
    std::vector< std::string > & M_journal;
    const bool M_init_ok;
};

class ComposedCoach : public marl::CoachAgent {
public:
    std::vector< std::string > M_journal;

    explicit ComposedCoach( const bool second_init_ok = true )
    {
        addAbility( std::make_unique< JournalAbility >( "first", M_journal ) );
        addAbility( std::make_unique< JournalAbility >( "second", M_journal, second_init_ok ) );
    }

    using CoachAgent::action;
    using CoachAgent::handleStart;

protected:
    void actionImpl() override { M_journal.push_back( "coach decide" ); }
    void handleFreeformRefused( const char * ) override { M_journal.push_back( "coach freeform refused" ); }
};

// A coach without any ability.
class BareCoach : public marl::CoachAgent {
protected:
    void actionImpl() override {}
};

bool
initWith( marl::CoachAgent & coach, const std::vector< std::string > & args, marl::test::Output * output = nullptr )
{
    marl::test::LoopbackPeer server;
    marl::BasicClient client;
    return marl::test::initAgainst( coach, client, server.listenPort(), args, output );
}

TEST( CoachAbilityTest, AbilitiesRunBeforeTheCoachInTheOrderAddedAndHearTheirRefusals )
{
    marl::test::LoopbackPeer server;
    marl::BasicClient client;
    ComposedCoach coach;
    ASSERT_TRUE( marl::test::initAgainst( coach, client, server.listenPort(), {} ) );
    marl::test::outputOf( [&]() {
        ASSERT_TRUE( coach.handleStart() );
        coach.parse( "(init l ok)" );
        coach.parse( "(see_global 0 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0))" );
        coach.action();
        coach.doChangePlayerType( 3, 1 );
        coach.parse( "(warning no_subs_left)" );
        coach.parse( "(error cannot_say_freeform_while_playon)" );
    } );
    const std::vector< std::string > expected = {
        "first init",
        "second init",
        "first decide",
        "second decide",
        "coach decide",
        "first 3 1 (warning no_subs_left)",
        "second 3 1 (warning no_subs_left)",
        "first (error cannot_say_freeform_while_playon)",
        "second (error cannot_say_freeform_while_playon)",
        "coach freeform refused",
    };
    EXPECT_EQ( coach.M_journal, expected );
}

TEST( CoachAbilityTest, AnAbilityThatCannotBePreparedStopsTheStart )
{
    ComposedCoach coach( false );
    EXPECT_FALSE( initWith( coach, {} ) );
    EXPECT_EQ( coach.M_journal, ( std::vector< std::string >{ "first init", "second init" } ) );
}

// An option that only an ability acts on is refused by a coach without that
// ability, whether on the command line or in the configuration file; a
// coach with it takes it.
TEST( CoachAbilityTest, OptionsOfAnAbilityTheCoachLacksAreRefused )
{
    const marl::test::TempFile conf( "ability_options.conf", "use_freeform : off\n" );
    const struct {
        std::vector< std::string > args;
        const char * error;
    } cases[] = {
        { { "--use_hetero", "off" }, "option use_hetero does nothing in this coach: none of its abilities uses it" },
        { { "--coach-config", conf.path() },
          "option use_freeform does nothing in this coach: none of its abilities uses it" },
        { { "--use_team_graphic", "on", "--team_graphic_file", "x.xpm" },
          "option use_team_graphic does nothing in this coach: none of its abilities uses it" },
    };
    for ( const auto & c : cases )
    {
        BareCoach coach;
        marl::test::Output o;
        EXPECT_FALSE( initWith( coach, c.args, &o ) ) << c.error;
        EXPECT_NE( o.err.find( std::string( "coach: ***ERROR*** " ) + c.error + "\n" ), std::string::npos ) << o.err;
    }

    BareCoach bare;
    EXPECT_TRUE( initWith( bare, { "--team_name", "MINE" } ) );
    ComposedCoach composed;
    EXPECT_TRUE( initWith( composed, { "--use_hetero", "off" } ) );
}

}  // namespace
