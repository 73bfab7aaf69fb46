#ifndef MARL_TESTS_SUPPORT_TOLD_TYPES_H
#define MARL_TESTS_SUPPORT_TOLD_TYPES_H

// When a coach's players could first hear an opponent type, and when the
// coach said it: the chances are read from the messages the coach received
// (an offline client log), the determinations and tables from its standard
// output. Checked on whole recorded matches and on practice matches.

#include <algorithm>
#include <istream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace marl {
namespace test {

struct Determination {
    int cycle;
    int unum;
    int type;
    // the risk of the lost types open to the opponent, as the line gives it;
    // -1 for a line without one
    double risk;
};

// The "determined opponent" lines of a coach's output, in order.
inline std::vector< Determination >
determinations( const std::string & coach_out )
{
    static const std::regex line( "\\[([0-9]+), *[0-9]+\\] \\S+ Coach: determined opponent ([0-9]+) type = ([0-9]+)"
                                  "(?: \\(lost types not excluded: risk ([-+.e0-9]+),)?" );
    std::vector< Determination > found;
    for ( auto it = std::sregex_iterator( coach_out.begin(), coach_out.end(), line ); it != std::sregex_iterator();
          ++it )
    {
        const double risk = ( *it )[4].matched ? std::stod( ( *it )[4] ) : -1.0;
        found.push_back( { std::stoi( ( *it )[1] ), std::stoi( ( *it )[2] ), std::stoi( ( *it )[3] ), risk } );
    }
    return found;
}

// A table of opponent types the coach said: its cycle and text.
struct SaidTable {
    int cycle;
    std::string text;
};

// The "send freeform" lines of a coach's output, in order.
inline std::vector< SaidTable >
saidTables( const std::string & coach_out )
{
    static const std::regex line( " coach: \\[([0-9]+), *[0-9]+\\] send freeform (\\(player_types [^\\n]*)" );
    std::vector< SaidTable > said;
    for ( auto it = std::sregex_iterator( coach_out.begin(), coach_out.end(), line ); it != std::sregex_iterator();
          ++it )
    {
        said.push_back( { std::stoi( ( *it )[1] ), ( *it )[2] } );
    }
    return said;
}

// The tables a side's players heard, from a file of heard messages: lines
// "CYCLE SIDE (freeform "TEXT")" of the practice server (side 'l' or 'r'),
// or "CYCLE (freeform "TEXT")" of one side's players (any side).
inline std::vector< SaidTable >
heardTables( const std::string & heard_text, const char side )
{
    static const std::regex line( "([0-9]+) (?:([lr]) )?\\(freeform \"(\\(player_types [^\"]*)\"\\)" );
    std::vector< SaidTable > heard;
    for ( auto it = std::sregex_iterator( heard_text.begin(), heard_text.end(), line ); it != std::sregex_iterator();
          ++it )
    {
        if ( !( *it )[2].matched || ( *it )[2] == std::string( 1, side ) )
        {
            heard.push_back( { std::stoi( ( *it )[1] ), ( *it )[3] } );
        }
    }
    return heard;
}

// The cycles at which the referee called play_on in a recorded match (an
// offline client log), in order.
inline std::vector< int >
playOnCycles( std::istream & recording )
{
    static const std::regex play_on( "^\\(hear ([0-9]+) referee play_on\\)" );
    std::vector< int > cycles;
    std::string line;
    std::smatch m;
    while ( std::getline( recording, line ) )
    {
        if ( line.compare( 0, 6, "(hear " ) == 0 && std::regex_search( line, m, play_on ) )
        {
            cycles.push_back( std::stoi( m[1] ) );
        }
    }
    return cycles;
}

// The cycles, ascending, of the decisions (each "(think)") of a recorded
// match at which the server takes a freeform message: play has not begun at
// the server, or a window of the freeform clock is open. Play has begun in
// play_on (a drop ball turns into it at once), and in a set play that a kick
// ends once the ball moves: a set play's ball lies still until the kick.
// The window periods come from the recorded server_param.
inline std::vector< int >
freeformChances( std::istream & recording )
{
    static const std::regex wait_period( "\\(freeform_wait_period ([0-9]+)\\)" );
    static const std::regex send_period( "\\(freeform_send_period ([0-9]+)\\)" );
    static const std::regex kicked_set_play(
        "(kick_off|kick_in|free_kick|foul|corner_kick|goal_kick|indirect_free_kick|goalie_catch_ball)_[lr]" );
    static const std::regex still_ball( "\\(\\(b\\) \\S+ \\S+ -?0 -?0\\)" );
    long wait = 600;
    long send = 20;
    std::string mode = "before_kick_off";
    long playon_start = 0;
    long cycle = 0;
    bool ball_still = true;
    std::vector< int > chances;
    std::string line;
    std::smatch m;
    while ( std::getline( recording, line ) )
    {
        if ( line.compare( 0, 14, "(server_param " ) == 0 )
        {
            if ( std::regex_search( line, m, wait_period ) ) wait = std::stol( m[1] );
            if ( std::regex_search( line, m, send_period ) ) send = std::stol( m[1] );
        }
        else if ( line.compare( 0, 12, "(see_global " ) == 0 )
        {
            cycle = std::stol( line.substr( 12 ) );
            const std::string::size_type ball = line.find( "((b)" );
            ball_still = ball != std::string::npos
                         && std::regex_search( line.cbegin() + ball, line.cbegin() + line.find( ')', ball + 4 ) + 1,
                                               still_ball );
        }
        else if ( line.compare( 0, 6, "(hear " ) == 0 && line.find( " referee " ) != std::string::npos )
        {
            std::istringstream words( line.substr( 6 ) );
            long heard_cycle = 0;
            std::string referee;
            words >> heard_cycle >> referee >> mode;
            mode.erase( mode.find_last_not_of( ')' ) + 1 );
            if ( mode == "play_on" || mode == "drop_ball" ) playon_start = heard_cycle;
        }
        else if ( line == "(think)" )
        {
            bool chance = true;
            if ( mode == "play_on" || mode == "drop_ball" )
            {
                const long elapsed = cycle - playon_start;
                chance = wait > 0 ? elapsed > wait && elapsed % wait < send : true;
            }
            else if ( std::regex_match( mode, kicked_set_play ) )
            {
                chance = ball_still;
            }
            if ( chance && ( chances.empty() || chances.back() != cycle ) )
            {
                chances.push_back( static_cast< int >( cycle ) );
            }
        }
    }
    return chances;
}

// What became of one determination: the first chance at or after it and the
// first table at or after it that names the type (-1: none).
struct Told {
    Determination determined;
    int first_chance;
    int said;
};

inline std::vector< Told >
toldDeterminations( const std::vector< Determination > & found, const std::vector< int > & chances,
                    const std::vector< SaidTable > & said )
{
    std::vector< Told > told;
    for ( const Determination & d : found )
    {
        const auto chance = std::lower_bound( chances.begin(), chances.end(), d.cycle );
        const std::string pair = "(" + std::to_string( d.unum ) + " " + std::to_string( d.type ) + ")";
        const auto table = std::find_if( said.begin(), said.end(), [&]( const SaidTable & t ) {
            return t.cycle >= d.cycle && t.text.find( pair ) != std::string::npos;
        } );
        told.push_back( { d, chance == chances.end() ? -1 : *chance, table == said.end() ? -1 : table->cycle } );
    }
    return told;
}

}  // namespace test
}  // namespace marl

#endif
