#ifndef MARL_PRACTICE_PLAYER_TALK_H
#define MARL_PRACTICE_PLAYER_TALK_H

#include "marl/geometry/vector_2d.h"
#include "practice/match.h"

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace marl {
class ServerParam;
}

namespace practice {

// The sub-messages a team's players say to each other, in the formats that
// the framework's say-message parsers read (marl/hearing/say_message_parser.h),
// written with its AudioCodec. Positions, velocities and directions are in
// the speaker's own frame (its team plays towards +x); a value outside the
// range of its field is clamped into it. Each returns the sub-message, its
// header character first, or an empty text when the codec refuses a value.
namespace say {

// Each ball velocity is read on [-ball_speed_max, ball_speed_max] (the
// listener's server parameter), which follows it.
std::string ball( const marl::Vector2D & pos, const marl::Vector2D & vel, double ball_speed_max );
// receiver 1 to 11
std::string pass( int receiver, const marl::Vector2D & receive_pos, const marl::Vector2D & ball_pos,
                  const marl::Vector2D & ball_vel, double ball_speed_max );
// interceptor 1 to 11 a teammate, 12 to 22 opponent (interceptor - 11);
// cycles 0 to 73
std::string intercept( int interceptor, int cycles );
// the opponent goalie
std::string goalie( const marl::Vector2D & pos, double body );
std::string offsideLine( double x );
std::string defenseLine( double x );
std::string waitRequest();
std::string passRequest( const marl::Vector2D & pos );
// count 1 to 10 dashes
std::string dribble( const marl::Vector2D & target, int count );
std::string ballGoalie( const marl::Vector2D & ball_pos, const marl::Vector2D & ball_vel, double ball_speed_max,
                        const marl::Vector2D & goalie_pos, double goalie_body );
// number 1 to 11 a teammate, 12 to 22 opponent (number - 11)
std::string player( int number, const marl::Vector2D & pos );
std::string ballPlayer( const marl::Vector2D & ball_pos, const marl::Vector2D & ball_vel, double ball_speed_max,
                        int number, const marl::Vector2D & pos, double body );
// rate 0 to 1 of stamina_max
std::string stamina( double rate );
// rate 0 to 1 between recover_min and recover_init
std::string recovery( double rate );
// 1 to 9 characters, sent as they are after their count
std::string freeText( const std::string & text );

}  // namespace say

// One say message of a built-in player.
struct SaidMessage {
    SideID side;
    int unum;
    bool goalie;
    std::string text;
};

// The built-in players' talk: in every step before the end of the match, at
// most MAX_SPEAKERS_PER_SIDE players of each side say one message each, of
// one or more sub-messages (say) and at most say_msg_size characters. The
// player nearest the ball mostly says where the ball is (with a pass, a
// dribble, the interceptor, a player or the opponent goalie); another player
// now and then says the lines, a request, a player, the opponent goalie, its
// stamina and recovery or a free text. Stamina and recovery, which the
// standard parser set leaves out, come last in a message so that a listener
// without their parsers still reads what precedes them.
//
// The talk draws from a generator of its own, so that the match itself runs
// as without it. Every message is written, when a stream is given, as
// "CYCLE SIDE UNUM TEXT" (the text unquoted, to the end of the line).
class PlayerTalk {
public:
    static constexpr int MAX_SPEAKERS_PER_SIDE = 2;

    // said_file may be null; it and server_param must outlive the talk.
    PlayerTalk( std::uint32_t seed, const marl::ServerParam & server_param, std::ostream * said_file );

    // The messages said in the step that led to the match's current view,
    // valid until the next call; none once the match is over.
    const std::vector< SaidMessage > & speak( const Match & match );

private:
    const marl::ServerParam & M_sp;
    std::ostream * const M_said_file;
    std::mt19937 M_rng;
    std::vector< SaidMessage > M_said;

    bool chance( double probability );
    int pick( int count );
    std::string ballMessage( const Match & match, const MatchPlayer & speaker );
    std::string otherMessage( const Match & match, const MatchPlayer & speaker );
    void add( const Match & match, const MatchPlayer & speaker, const std::string & text );
};

// The message an online coach gets for a player's say message:
// (hear CYCLE (p "TEAM" UNUM) "TEXT"), a goalie as (p "TEAM" UNUM goalie).
std::string playerHearMessage( int cycle, const std::string & team, const SaidMessage & said );

}  // namespace practice

#endif
