// The abilities a coach composes: run at each decision before the coach's
// own strategy, told of every event before the coach, prepared once the
// options are read; each brings options of its own, which a coach without it
// does not know.

#include "marl/coach/agent/coach_ability.h"

#include "marl/coach/agent/coach_agent.h"

#include "support/coach_init.h"
#include "support/loopback_peer.h"
#include "support/output_capture.h"
#include "support/temp_file.h"

#include "marl/client/basic_client.h"
#include "marl/common/game_mode.h"
#include "marl/param/param_map.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Writes what it is asked to do and what it hears into a shared journal. Its
// one option, NAME_note, is written with its decisions.
class JournalAbility : public marl::CoachAbility {
public:
    // The journal is kept by reference and must outlive the ability; init_ok is what init() will
    // answer.
    JournalAbility( std::string name, std::vector< std::string > & journal, const bool init_ok = true )
        : M_name( std::move( name ) )
        , M_journal( journal )
        , M_init_ok( init_ok )
    {}

    // The pointer stays valid as long as the ability does, since M_name is const.
    const char * name() const override { return M_name.c_str(); }
    void registerOptions( marl::ParamMap & options ) override
    {
        // The ability's name starts the option's, so two of these in one coach don't clash:
        // "first" brings first_note. The option is bound to M_note by address, and the value is
        // there only once the options are read.
        options.add()( M_name + "_note", "", &M_note, "a word written with each decision." );
    }
    bool init() override
    {
        // Written before the answer is given, so an ability that refuses to start still leaves its
        // entry.
        M_journal.push_back( M_name + " init" );
        return M_init_ok;
    }
    // Without a note the entry is "first decide"; with the note "filed" it is "first decide
    // filed".
    void decide() override { M_journal.push_back( M_name + " decide" + ( M_note.empty() ? "" : ' ' + M_note ) ); }

    void onPlayModeChanged( const marl::GameMode & mode ) override
    {
        M_journal.push_back( M_name + " mode " + std::string( mode.refereeWord() ) );
    }
    void onGoal( const marl::SideID scorer, const marl::GameMode & ) override
    {
        M_journal.push_back( M_name + " goal " + std::to_string( scorer ) );
    }
    void onPlayerTypeChanged( const marl::SideID side, const int unum, const int type ) override
    {
        M_journal.push_back( M_name + " type " + std::to_string( side ) + ' ' + std::to_string( unum ) + ' '
                             + std::to_string( type ) );
    }
    void onCommandRefused( const char * reply ) override { M_journal.push_back( M_name + " refused " + reply ); }
    // Leaves out the word "refused", which tells this entry from the one onCommandRefused writes
    // for the same reply.
    void onFreeformRefused( const char * reply ) override { M_journal.push_back( M_name + ' ' + reply ); }
    void onPlayerTypeRefused( const int unum, const int type, const char * reply ) override
    {
        M_journal.push_back( M_name + ' ' + std::to_string( unum ) + ' ' + std::to_string( type ) + ' ' + reply );
    }

private:
    const std::string M_name;
    std::vector< std::string > & M_journal;
    const bool M_init_ok;
    std::string M_note;
};

class ComposedCoach : public marl::CoachAgent {
public:
    // Every ability writes here through a reference. This member is gone before the base class is
    // destroyed, so an ability must not write to the journal from its destructor.
    std::vector< std::string > M_journal;

    explicit ComposedCoach( const bool second_init_ok = true )
    {
        addAbility( std::make_unique< JournalAbility >( "first", M_journal ) );
        // Only the second ability can be made to fail, so the first has already been prepared when
        // the start is refused.
        addAbility( std::make_unique< JournalAbility >( "second", M_journal, second_init_ok ) );
    }

    using CoachAgent::action;
    using CoachAgent::handleStart;

protected:
    void actionImpl() override { M_journal.push_back( "coach decide" ); }
    void onPlayModeChanged( const marl::GameMode & mode ) override
    {
        M_journal.push_back( "coach mode " + std::string( mode.refereeWord() ) );
    }
    void onGoal( const marl::SideID scorer, const marl::GameMode & ) override
    {
        M_journal.push_back( "coach goal " + std::to_string( scorer ) );
    }
    void onCommandRefused( const char * reply ) override
    {
        M_journal.push_back( std::string( "coach refused " ) + reply );
    }
    // Ignores the reply and writes fixed words, unlike the abilities' entries for the same event.
    void onFreeformRefused( const char * ) override { M_journal.push_back( "coach freeform refused" ); }
};

// A coach without any ability.
class BareCoach : public marl::CoachAgent {
protected:
    // Does nothing, as every start of this coach in the tests is meant to fail before a decision.
    void actionImpl() override {}
};

// The peer and the client last only for this call. A test that goes on to exchange messages with
// the server keeps its own pair, as the first test does.
bool
initWith( marl::CoachAgent & coach, const std::vector< std::string > & args, marl::test::Output * output = nullptr )
{
    marl::test::LoopbackPeer server;
    marl::BasicClient client;
    return marl::test::initAgainst( coach, client, server.listenPort(), args, output );
}

TEST( CoachAbilityTest, AbilitiesRunAndHearEveryEventBeforeTheCoachInTheOrderAdded )
{
    marl::test::LoopbackPeer server;
    marl::BasicClient client;
    ComposedCoach coach;
    ASSERT_TRUE( marl::test::initAgainst( coach, client, server.listenPort(), {} ) );
    // A failed ASSERT_TRUE inside the lambda leaves only the lambda; the journal is still compared
    // afterwards.
    marl::test::outputOf( [&]() {
        ASSERT_TRUE( coach.handleStart() );
        coach.parse( "(init l ok)" );
        coach.parse( "(see_global 0 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0))" );
        coach.action();
        // The message names a number but no type, so the abilities hear type -1, and side -1: the
        // other side from this coach's left, which is 1.
        coach.parse( "(change_player_type 4)" );
        coach.parse( "(hear 0 referee kick_off_l)" );
        // One message makes two events: the mode, heard as goal_l without the count, goes round to
        // all three listeners before the goal with scorer 1 does.
        coach.parse( "(hear 80 referee goal_l_1)" );
        // Must come before the warning: that reply names neither player nor type, and the 3 and 1
        // the abilities hear with it are those of this request.
        coach.doChangePlayerType( 3, 1 );
        coach.parse( "(warning no_subs_left)" );
        // Heard twice by each listener, first as a refused command and then as a refused freeform
        // message.
        coach.parse( "(error cannot_say_freeform_while_playon)" );
    } );
    // An event gives three entries, the abilities' and then the coach's, except for type changes
    // and type refusals, which ComposedCoach does not journal and which give two.
    const std::vector< std::string > expected = {
        "first init",
        "second init",
        "first decide",
        "second decide",
        "coach decide",
        "first type -1 4 -1",
        "second type -1 4 -1",
        "first mode kick_off_l",
        "second mode kick_off_l",
        "coach mode kick_off_l",
        "first mode goal_l",
        "second mode goal_l",
        "coach mode goal_l",
        "first goal 1",
        "second goal 1",
        "coach goal 1",
        "first refused (warning no_subs_left)",
        "second refused (warning no_subs_left)",
        "coach refused (warning no_subs_left)",
        "first 3 1 (warning no_subs_left)",
        "second 3 1 (warning no_subs_left)",
        "first refused (error cannot_say_freeform_while_playon)",
        "second refused (error cannot_say_freeform_while_playon)",
        "coach refused (error cannot_say_freeform_while_playon)",
        "first (error cannot_say_freeform_while_playon)",
        "second (error cannot_say_freeform_while_playon)",
        "coach freeform refused",
    };
    // Compares the whole journal, so an extra or missing entry fails the test as much as a wrong
    // order.
    EXPECT_EQ( coach.M_journal, expected );
}

TEST( CoachAbilityTest, AnAbilityThatCannotBePreparedStopsTheStart )
{
    ComposedCoach coach( false );
    EXPECT_FALSE( initWith( coach, {} ) );
    // Both abilities were asked, and nothing followed the second one's refusal.
    EXPECT_EQ( coach.M_journal, ( std::vector< std::string >{ "first init", "second init" } ) );
}

// Each ability's options come from the configuration file and the command
// line (which wins), and are listed in --help under its name.
TEST( CoachAbilityTest, AnAbilityReadsItsOwnOptions )
{
    // The file sets both notes and the command line only the second, so "filed" in the first
    // decision shows the file was read and "typed" in the second shows which source wins.
    const marl::test::TempFile conf( "ability_options.conf", "first_note : filed\nsecond_note : filed\n" );
    ComposedCoach coach;
    ASSERT_TRUE( initWith( coach, { "--coach-config", conf.path(), "--second_note", "typed" } ) );
    coach.action();
    EXPECT_EQ( coach.M_journal, ( std::vector< std::string >{ "first init", "second init", "first decide filed",
                                                              "second decide typed", "coach decide" } ) );

    // A fresh coach, since --help ends the start: init returns false though nothing went wrong,
    // and the text goes to the standard output.
    ComposedCoach helped;
    marl::test::Output o;
    EXPECT_FALSE( initWith( helped, { "--help" }, &o ) );
    const std::size_t first = o.out.find( "first options:" );
    const std::size_t second = o.out.find( "second options:" );
    ASSERT_NE( first, std::string::npos ) << o.out;
    ASSERT_NE( second, std::string::npos ) << o.out;
    // The first ability's option must be listed ahead of the second's heading. Were it absent,
    // find would give npos, the largest value, and this would fail too.
    EXPECT_LT( o.out.find( "--first_note" ), second ) << o.out;
    EXPECT_GT( o.out.find( "--second_note" ), second ) << o.out;
}

// The options of an ability the coach lacks are unknown to it, whether on
// the command line or in the configuration file.
TEST( CoachAbilityTest, OptionsOfAnAbilityTheCoachLacksAreUnknown )
{
    const marl::test::TempFile conf( "ability_options.conf", "first_note : filed\n" );
    // An error from the command line repeats the option with its dashes and value; one from the
    // file gives the path, the line (1, the file's only one) and the bare name.
    const struct {
        std::vector< std::string > args;
        std::string error;
    } cases[] = {
        { { "--first_note", "x" }, "coach: ***ERROR*** unknown option --first_note x" },
        { { "--use_hetero", "off" }, "coach: ***ERROR*** unknown option --use_hetero off" },
        { { "--coach-config", conf.path() }, "coach: ***ERROR*** " + conf.path() + ":1: unknown option first_note" },
    };
    for ( const auto & c : cases )
    {
        // A new coach for each case, so no options carry over from the one before.
        BareCoach coach;
        marl::test::Output o;
        EXPECT_FALSE( initWith( coach, c.args, &o ) ) << c.error;
        EXPECT_NE( o.err.find( c.error ), std::string::npos ) << o.err;
    }
}

}  // namespace
