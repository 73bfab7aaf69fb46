/*
 * Checks the coded messages of the built-in players by reading them back with the framework's
 * parsers and comparing the values, not the characters. A listener wraps one text as a heard
 * message and returns the memory that the parsers filled. The first tests feed it hand-made
 * sub-messages, including values at or past the limits of a format. The last two play a match,
 * stepping it first and asking for the talk afterwards, so that what is heard can be compared with
 * the match state it was made from. Positions of the right side are turned round before that
 * comparison.
 */
#include "practice/player_talk.h"

#include "marl/coach/sensors/coach_audio_sensor.h"
#include "marl/hearing/audio_memory.h"
#include "marl/param/player_param.h"
#include "marl/hearing/say_message_parser.h"
#include "marl/param/server_param.h"
#include "marl/param/match_params.h"
#include "practice/player_type_draw.h"
#include "practice/practice_params.h"
#include "support/practice_params.h"
#include "support/say_messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using marl::AudioMemory;
using marl::Vector2D;
using practice::LEFT;
using practice::RIGHT;

// Hears one team's messages as a coach does, with the stamina and recovery
// parsers added to the standard set, on the practice server's parameters.
class Listener {
public:
    Listener()
    {
        // Loaded before the parsers are added, because they are given server. The fatal ASSERT
        // macros cannot be used in a constructor, so a failed load is reported and construction
        // goes on.
        EXPECT_TRUE( practice::loadPracticeParams( practice::PracticeOptions(), server, player ) );
        marl::addStandardSayMessageParsers( sensor, memory, server );
        sensor.addParser( std::make_shared< marl::StaminaMessageParser >( memory, server ) );
        sensor.addParser( std::make_shared< marl::RecoveryMessageParser >( memory, server ) );
        // Must be the same name that hear() writes into its messages, since the sensor listens for
        // its own team's speakers.
        sensor.setTeamName( "TEAM" );
    }

    // The returned memory belongs to this listener, so the reference must not be used after the
    // listener is gone.
    const AudioMemory & hear( int sender, const std::string & text )
    {
        // Raised before use, so the first message is heard at cycle 1, with the same number in the
        // text and in the GameTime.
        ++cycle;
        sensor.parsePlayerMessage( practice::playerHearMessage( cycle, "TEAM", { LEFT, sender, false, text } ).c_str(),
                                   marl::GameTime( cycle, 0 ) );
        return *memory;
    }

    marl::CoachAudioSensor sensor;
    marl::ServerParam server;
    marl::PlayerParam player;
    // Shared with the parsers, which is how values they decode become visible to the caller of
    // hear().
    std::shared_ptr< marl::AudioMemory > memory = std::make_shared< marl::AudioMemory >();
    int cycle = 0;
};

class PlayerTalkTest : public ::testing::Test {
protected:
    const marl::test::PracticeParams M_params;
    // Has to stay below M_params, because members are initialised in the order of their
    // declaration and this one reads it.
    const double M_speed_max = M_params.server.ballSpeedMax();
};

void
expectNear( const Vector2D & actual, const Vector2D & expected, double tolerance, const std::string & label )
{
    // Each axis is checked by itself, so the tolerance is a square, not a circle: with 0.15, an
    // error of 0.15 on both axes passes although the distance is 0.21. The label tells callers
    // apart, as a failure is reported at these lines.
    EXPECT_NEAR( actual.x, expected.x, tolerance ) << label;
    EXPECT_NEAR( actual.y, expected.y, tolerance ) << label;
}

// Each sub-message, alone and in messages of several, comes out of the
// framework's parsers as the values it was made of, within its grid.
TEST_F( PlayerTalkTest, EverySubMessageReadsBackThroughTheParsers )
{
    namespace say = practice::say;
    const Vector2D ball( 10.2, -5.3 );
    const Vector2D vel( 1.0, -0.5 );
    const struct {
        const char * label;
        std::string text;
        // The checks may capture ball and vel by reference because they run before this test's
        // scope ends.
        std::function< void( const AudioMemory & ) > check;
    } cases[] = {
        { "ball", say::ball( ball, vel, M_speed_max ),
          [&]( const AudioMemory & m ) {
              // The size is asserted before element 0 is read. A failed ASSERT leaves only this
              // lambda, so the loop still goes on to the remaining cases.
              ASSERT_EQ( m.ball().size(), 1u );
              expectNear( m.ball()[0].pos, ball, 0.15, "ball pos" );
              expectNear( m.ball()[0].vel, vel, 0.1, "ball vel" );
          } },
        { "pass", say::pass( 7, Vector2D( 20.0, 10.0 ), ball, vel, M_speed_max ),
          [&]( const AudioMemory & m ) {
              ASSERT_EQ( m.pass().size(), 1u );
              EXPECT_EQ( m.pass()[0].receiver, 7 );
              expectNear( m.pass()[0].receive_pos, Vector2D( 20.0, 10.0 ), 0.25, "receive pos" );
              ASSERT_EQ( m.ball().size(), 1u );
              expectNear( m.ball()[0].pos, ball, 0.15, "pass ball" );
          } },
        { "teammate intercept", say::intercept( 3, 5 ),
          []( const AudioMemory & m ) {
              ASSERT_EQ( m.ourIntercept().size(), 1u );
              EXPECT_EQ( m.ourIntercept()[0].interceptor, 3 );
              EXPECT_EQ( m.ourIntercept()[0].cycle, 4 );  // stored one less
          } },
        { "opponent intercept", say::intercept( 15, 2 ),
          []( const AudioMemory & m ) {
              ASSERT_EQ( m.oppIntercept().size(), 1u );
              // Numbers above 11 stand for opponents, and the parser stores the opponent's own
              // number: 15 - 11 = 4.
              EXPECT_EQ( m.oppIntercept()[0].interceptor, 4 );
          } },
        { "goalie", say::goalie( Vector2D( 45.3, -3.2 ), 30.0 ),
          []( const AudioMemory & m ) {
              ASSERT_EQ( m.goalie().size(), 1u );
              expectNear( m.goalie()[0].pos, Vector2D( 45.3, -3.2 ), 0.06, "goalie" );
              EXPECT_NEAR( m.goalie()[0].body.degrees(), 30.0, 0.6 );
          } },
        { "goalie outside the field of the format", say::goalie( Vector2D( 20.0, 30.0 ), -170.0 ),
          []( const AudioMemory & m ) {
              ASSERT_EQ( m.goalie().size(), 1u );
              // A position outside the format is moved to its nearest limit instead of being
              // refused: x goes from 20 up to 37 and y from 30 down to 19.9.
              expectNear( m.goalie()[0].pos, Vector2D( 37.0, 19.9 ), 0.06, "clamped goalie" );
          } },
        { "offside line", say::offsideLine( 31.0 ),
          []( const AudioMemory & m ) {
              ASSERT_EQ( m.offsideLine().size(), 1u );
              // The offside format has steps of 42 / 73, about 0.575, so rounding shifts a value
              // by at most about 0.29.
              EXPECT_NEAR( m.offsideLine()[0].x, 31.0, 0.3 );
          } },
        { "defense line", say::defenseLine( 70.0 ),
          []( const AudioMemory & m ) {
              ASSERT_EQ( m.defenseLine().size(), 1u );
              EXPECT_NEAR( m.defenseLine()[0].x, 70.0, 0.3 );
          } },
        { "wait request", say::waitRequest(),
          []( const AudioMemory & m ) { EXPECT_EQ( m.waitRequest().size(), 1u ); } },
        { "pass request", say::passRequest( Vector2D( 15.0, -8.0 ) ),
          []( const AudioMemory & m ) {
              ASSERT_EQ( m.passRequest().size(), 1u );
              expectNear( m.passRequest()[0].pos, Vector2D( 15.0, -8.0 ), 0.25, "pass request" );
          } },
        { "dribble", say::dribble( Vector2D( 12.5, -7.0 ), 4 ),
          []( const AudioMemory & m ) {
              ASSERT_EQ( m.dribble().size(), 1u );
              // Such a tight tolerance needs a target that the format can hold without rounding; a
              // point between its steps would fail here.
              expectNear( m.dribble()[0].target, Vector2D( 12.5, -7.0 ), 1e-9, "dribble target" );
              EXPECT_EQ( m.dribble()[0].count, 4 );
          } },
        { "ball and goalie", say::ballGoalie( ball, vel, M_speed_max, Vector2D( 48.0, 2.5 ), -90.0 ),
          [&]( const AudioMemory & m ) {
              ASSERT_EQ( m.ball().size(), 1u );
              // The same ball is held to tighter limits than in the plain ball message: 0.06
              // instead of 0.15 for the position and 0.05 instead of 0.1 for the velocity.
              expectNear( m.ball()[0].pos, ball, 0.06, "ball pos" );
              expectNear( m.ball()[0].vel, vel, 0.05, "ball vel" );
              ASSERT_EQ( m.goalie().size(), 1u );
              expectNear( m.goalie()[0].pos, Vector2D( 48.0, 2.5 ), 0.06, "goalie" );
              EXPECT_NEAR( m.goalie()[0].body.degrees(), -90.0, 0.6 );
          } },
        { "one player", say::player( 14, Vector2D( -10.0, 5.0 ) ),
          []( const AudioMemory & m ) {
              ASSERT_EQ( m.player().size(), 1u );
              // Unlike an intercept, a player keeps the 1 to 22 numbering in memory, so 14 stays
              // 14 and does not become 3.
              EXPECT_EQ( m.player()[0].unum, 14 );
              expectNear( m.player()[0].pos, Vector2D( -10.0, 5.0 ), 0.32, "player" );
          } },
        { "ball and player", say::ballPlayer( ball, vel, M_speed_max, 9, Vector2D( 3.0, -12.0 ), 44.0 ),
          [&]( const AudioMemory & m ) {
              ASSERT_EQ( m.ball().size(), 1u );
              expectNear( m.ball()[0].pos, ball, 0.15, "ball pos" );
              ASSERT_EQ( m.player().size(), 1u );
              EXPECT_EQ( m.player()[0].unum, 9 );
              expectNear( m.player()[0].pos, Vector2D( 3.0, -12.0 ), 0.5, "player" );
              EXPECT_NEAR( m.player()[0].body, 44.0, 1.0 );
          } },
        { "stamina", say::stamina( 0.5 ),
          []( const AudioMemory & m ) {
              ASSERT_EQ( m.stamina().size(), 1u );
              EXPECT_NEAR( m.stamina()[0].rate, 0.5, 0.007 );
          } },
        { "recovery", say::recovery( 0.25 ),
          []( const AudioMemory & m ) {
              ASSERT_EQ( m.recovery().size(), 1u );
              EXPECT_NEAR( m.recovery()[0].rate, 0.25, 0.007 );
          } },
        { "free text", say::freeText( "mark" ),
          []( const AudioMemory & m ) {
              ASSERT_EQ( m.freeMessage().size(), 1u );
              EXPECT_EQ( m.freeMessage()[0].message, "mark" );
          } },
        { "dribble then ball", say::dribble( Vector2D( 0.0, 0.0 ), 10 ) + say::ball( ball, vel, M_speed_max ),
          []( const AudioMemory & m ) {
              // Sub-messages are joined with nothing between them, so the second is found only if
              // the first is read at its exact length.
              EXPECT_EQ( m.dribble().size(), 1u );
              EXPECT_EQ( m.ball().size(), 1u );
          } },
        { "request, stamina and recovery",
          say::passRequest( Vector2D( 1.0, 1.0 ) ) + say::stamina( 1.0 ) + say::recovery( 0.0 ),
          []( const AudioMemory & m ) {
              EXPECT_EQ( m.passRequest().size(), 1u );
              // The rates used here, 1.0 and 0.0, are the two ends of the range, while the single
              // cases use values inside it.
              EXPECT_EQ( m.stamina().size(), 1u );
              EXPECT_EQ( m.recovery().size(), 1u );
          } },
    };
    for ( const auto & c : cases )
    {
        SCOPED_TRACE( c.label );
        // An empty text is how the say functions refuse a value, so it would mean that the case
        // itself is outside the format. This ASSERT ends the whole test, not just the case.
        ASSERT_FALSE( c.text.empty() );
        EXPECT_LE( c.text.size(), 10u ) << c.text;
        // A new listener for each case starts with an empty memory; otherwise entries of earlier
        // cases would upset the checks for a size of 1.
        Listener listener;
        c.check( listener.hear( 5, c.text ) );
    }
}

TEST_F( PlayerTalkTest, ValuesOutsideAFormatAreRefused )
{
    namespace say = practice::say;
    // Valid numbers run from 1 to 22 across both teams, and 0 and 23 are the nearest ones outside.
    EXPECT_EQ( say::intercept( 0, 1 ), "" );
    EXPECT_EQ( say::intercept( 23, 1 ), "" );
    EXPECT_EQ( say::player( 23, Vector2D() ), "" );
    // A pass goes to a teammate, so its receiver ends at 11, and 12 is refused although an
    // intercept or a player may carry it.
    EXPECT_EQ( say::pass( 12, Vector2D(), Vector2D(), Vector2D(), M_speed_max ), "" );
    EXPECT_EQ( say::freeText( "" ), "" );
    // A free text is led by a digit, so these ten characters would make eleven, one more than a
    // message may have.
    EXPECT_EQ( say::freeText( "0123456789" ), "" );
}

TEST_F( PlayerTalkTest, HeardMessagesNameTheSpeakerAndTheGoalie )
{
    // The side does not appear in the text; only the team name, the number and, for a goalie, the
    // extra word identify the speaker.
    EXPECT_EQ( practice::playerHearMessage( 89, "VELDOR_base", { LEFT, 11, false, "b0a1B2" } ),
               "(hear 89 (p \"VELDOR_base\" 11) \"b0a1B2\")" );
    EXPECT_EQ( practice::playerHearMessage( 7, "OPP", { RIGHT, 1, true, "w" } ),
               "(hear 7 (p \"OPP\" 1 goalie) \"w\")" );

    // the coach's sensor takes both forms as its own team's speaker
    marl::CoachAudioSensor sensor;
    sensor.setTeamName( "OPP" );
    // The text holds a space and an open bracket, and both must come through: it ends at the
    // closing quote, not at a bracket. No parsers were added to this sensor, so only the raw
    // message is checked.
    sensor.parsePlayerMessage( practice::playerHearMessage( 7, "OPP", { RIGHT, 1, true, "w (x" } ).c_str(),
                               marl::GameTime( 7, 0 ) );
    ASSERT_EQ( sensor.teammateMessages().size(), 1u );
    EXPECT_EQ( sensor.teammateMessages()[0].sender, 1 );
    EXPECT_EQ( sensor.teammateMessages()[0].text, "w (x" );
}

// Records nothing. Both callbacks are empty and exist because a match is built with a listener.
class RecordingListener : public practice::MatchListener {
public:
    void onRefereeWord( int, const std::string & ) override {}
    void onTypeChange( int, practice::SideID, int, int ) override {}
};

// A match of 150-cycle halves whose built-in players talk, what they say
// written to said_file.
struct TalkingMatch {
    static practice::MatchSettings settings()
    {
        practice::MatchSettings s;
        s.half_time = 150;
        s.kick_off_wait = 5;
        return s;
    }

    const marl::test::PracticeParams M_params;
    // The order of these members matters: types, physics and match are built from rng, so it must
    // come first, and the types are drawn before the others receive it. The fixed seed makes each
    // run draw the same players.
    std::mt19937 rng{ 5 };
    const std::vector< marl::PlayerType > types = practice::drawPlayerTypes( M_params.server, M_params.player, rng );
    practice::BodyPhysics physics{ M_params.server, rng };
    RecordingListener match_listener;
    practice::Match match{ settings(), types, M_params.server, M_params.player, physics, rng, match_listener };
    // Declared before talk, which is given its address, so the stream is built earlier and
    // destroyed later than its writer.
    std::ostringstream said_file;
    practice::PlayerTalk talk{ 5, M_params.server, &said_file };
};

// pos in the own frame of a player of side, whose team plays towards +x.
Vector2D
seenBy( const practice::SideID side, const Vector2D & pos )
{
    // Negating both axes is a half turn, not a mirror image: (30, -10) becomes (-30, 10) for the
    // right side. Left and right of the player therefore stay correct.
    return side == LEFT ? pos : -pos;
}

// A whole match of talk: at most one message a player and two a side in each
// step, each within say_msg_size and made of known sub-messages, every kind
// said, the ball said in the speaker's own frame, and the said file the same.
TEST_F( PlayerTalkTest, AWholeMatchOfTalkKeepsTheRatesAndSaysEveryKind )
{
    TalkingMatch talking;
    practice::Match & match = talking.match;
    practice::PlayerTalk & talk = talking.talk;
    const std::ostringstream & said_file = talking.said_file;

    // Built line by line from the returned messages, then compared with the file as a whole, so
    // the order and spacing of the lines count too.
    std::ostringstream expected_file;
    practice::BySide< std::set< char > > kinds;
    int messages = 0;
    int ball_messages = 0;
    // The step limit keeps a match that never ends from hanging the test; the ASSERT after the
    // loop then reports it.
    for ( int step = 0; step < 2000 && !match.isOver(); ++step )
    {
        // The step comes before the talk, and nothing moves until the next one, so match.ball()
        // below is still the ball the messages were made from.
        match.step();
        std::set< std::pair< int, int > > speakers;
        practice::BySide< int > per_side{ 0, 0 };
        for ( const practice::SaidMessage & said : talk.speak( match ) )
        {
            ++messages;
            // The insertion fails if the same side and number are already in the set, which is
            // emptied by being declared anew in each step.
            EXPECT_TRUE( speakers.insert( { said.side, said.unum } ).second ) << "a player said two messages";
            ++per_side[said.side];
            EXPECT_LE( said.text.size(), static_cast< std::size_t >( talking.M_params.server.sayMsgSize() ) );
            EXPECT_EQ( said.goalie, match.player( said.side, said.unum ).goalie );
            expected_file << match.cycle() << ' ' << practice::sideChar( said.side ) << ' ' << said.unum << ' '
                          << said.text << '\n';
            std::vector< std::string > parts;
            EXPECT_TRUE( marl::test::splitSubMessages( said.text, parts ) ) << said.text;
            for ( const std::string & part : parts )
            {
                // The first character gives the kind of a sub-message; for a free text it is a
                // digit from 1 to 9.
                kinds[said.side].insert( part[0] );
                const Vector2D seen = seenBy( said.side, match.ball().pos );
                // the format holds the field itself; a ball beyond a line is said on it
                if ( part[0] == 'b' && std::fabs( seen.x ) < 52.0 && std::fabs( seen.y ) < 33.5 )
                {
                    // The listener does no turning of its own, so the position comes back in the
                    // speaker's frame and is compared with seen, not with the match's ball
                    // position.
                    Listener listener;
                    const AudioMemory & memory = listener.hear( said.unum, part );
                    ASSERT_EQ( memory.ball().size(), 1u );
                    expectNear( memory.ball()[0].pos, seen, 0.15, "ball in the speaker's frame" );
                    ++ball_messages;
                }
            }
        }
        EXPECT_LE( per_side[LEFT], practice::PlayerTalk::MAX_SPEAKERS_PER_SIDE );
        EXPECT_LE( per_side[RIGHT], practice::PlayerTalk::MAX_SPEAKERS_PER_SIDE );
    }
    ASSERT_TRUE( match.isOver() );
    EXPECT_TRUE( talk.speak( match ).empty() ) << "nobody talks after the end";
    // The position check above is conditional, so this makes sure that it ran at least once.
    EXPECT_GT( ball_messages, 0 );
    EXPECT_EQ( said_file.str(), expected_file.str() );
    // a few messages a cycle, not one of every player
    EXPECT_GT( messages, match.cycle() / 2 );
    // With two speakers a side, a match ending at cycle 300 must give more than 150 and fewer than
    // 1200 messages.
    EXPECT_LT( messages, match.cycle() * 2 * practice::PlayerTalk::MAX_SPEAKERS_PER_SIDE );
    const std::set< char > every_kind = { 'b', 'p', 'i', 'g', 'o', 'd', 'w', 'h', 'D', 'G', 'P', 'B', 's', 'r' };
    for ( practice::SideID side : { LEFT, RIGHT } )
    {
        for ( char kind : every_kind )
        {
            EXPECT_TRUE( kinds[side].count( kind ) ) << "side " << practice::sideChar( side ) << " never said " << kind;
        }
        // Free texts are looked for separately because their first character varies, so no single
        // entry in every_kind could cover them.
        EXPECT_TRUE(
            std::any_of( kinds[side].begin(), kinds[side].end(), []( char c ) { return '1' <= c && c <= '9'; } ) )
            << "side " << practice::sideChar( side ) << " never said a free text";
    }
}

// What the talk says of other players, heard back through the parsers: a
// player is numbered as the speaker numbers him (the talk names opponents
// only: 12 to 22) and said where he stands, the offside line where the
// opponents' deepest field player stands, both in the speaker's own frame.
TEST_F( PlayerTalkTest, PlayersAndTheOffsideLineAreSaidAsTheSpeakerSeesThem )
{
    TalkingMatch talking;
    const practice::Match & match = talking.match;
    int players = 0;
    int lines = 0;
    while ( !match.isOver() )
    {
        talking.match.step();
        for ( const practice::SaidMessage & said : talking.talk.speak( match ) )
        {
            std::vector< std::string > parts;
            ASSERT_TRUE( marl::test::splitSubMessages( said.text, parts ) ) << said.text;
            for ( const std::string & part : parts )
            {
                SCOPED_TRACE( part );
                Listener listener;
                const AudioMemory & memory = listener.hear( said.unum, part );
                if ( part[0] == 'P' || part[0] == 'B' )
                {
                    ASSERT_EQ( memory.player().size(), 1u );
                    const int number = memory.player()[0].unum;
                    // These bounds also guard the lookup below, which subtracts 11 to get the
                    // opponent's own number: 14 names number 3 of the other side, while 11 or less
                    // would give an invalid number.
                    ASSERT_GT( number, practice::PLAYERS_PER_SIDE );
                    ASSERT_LE( number, 2 * practice::PLAYERS_PER_SIDE );
                    const practice::MatchPlayer & named =
                        match.player( practice::otherSide( said.side ), number - practice::PLAYERS_PER_SIDE );
                    const Vector2D seen = seenBy( said.side, named.body.pos );
                    // the format holds the field itself; a player beyond a line is said on it
                    if ( std::fabs( seen.x ) < 52.0 && std::fabs( seen.y ) < 33.5 )
                    {
                        // half the grid step of each format: 0.63 m, 1 m
                        expectNear( memory.player()[0].pos, seen, part[0] == 'P' ? 0.32 : 0.5, "player" );
                        ++players;
                    }
                }
                else if ( part[0] == 'o' )
                {
                    // Starts at the speaker's own goal line, the lowest x on the field, so that a
                    // field player anywhere on it replaces the value.
                    double deepest = -52.5;
                    for ( const practice::MatchPlayer & p : match.players() )
                    {
                        if ( p.side != said.side && !p.goalie )
                        {
                            // The opponents defend the +x end in the speaker's frame, so the
                            // deepest has the largest x. For a right side speaker, a left defender
                            // at x = -30 is seen at 30.
                            deepest = std::max( deepest, seenBy( said.side, p.body.pos ).x );
                        }
                    }
                    // the format holds 10 to 52, in steps of 42 / 73
                    const double expected = std::clamp( deepest, 10.0, 52.0 );
                    ASSERT_EQ( memory.offsideLine().size(), 1u );
                    EXPECT_NEAR( memory.offsideLine()[0].x, expected, 0.3 );
                    // Lines at or near the lower limit are left out of the count, since a message
                    // that was stuck at 10 would match them as well.
                    if ( expected > 10.5 ) ++lines;
                }
            }
        }
    }
    // Both counts must be above zero, or the loop could pass without having compared a single
    // player or a meaningful line.
    EXPECT_GT( players, 0 );
    EXPECT_GT( lines, 0 );
}

}  // namespace
