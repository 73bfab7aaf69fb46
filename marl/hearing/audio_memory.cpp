/*
 * Turns each heard datum into a record in the list of its kind and prints what was heard at the
 * latest time. The setters share one path: they log the values as received, then hand the kind's
 * list, the kind's time and the record's fields to store(), which alone changes lists and times
 * after construction. A kind is current when its own time equals M_time, so a store at a new time
 * makes the other kinds stale without touching them, and printDebug() leaves those out.
 */
#include "marl/hearing/audio_memory.h"

#include "marl/common/field.h"
#include "marl/common/logger.h"

#include <algorithm>
#include <ostream>

namespace marl {

namespace {

// Writes (SENDER "TEXT") for each record of one printDebug group, or
// nothing when the group was not heard at the latest time.
template < typename Record >
void
printRecords( std::ostream & os, const std::vector< Record > & records, const GameTime & records_time,
              const GameTime & latest_time, const char * text )
{
    // Stale records stay in their list until their kind is heard again, so the time, not an empty
    // list, decides whether to print them.
    if ( records_time != latest_time )
    {
        return;
    }
    for ( const Record & r : records )
    {
        os << '(' << r.sender << " \"" << text << "\")";
    }
}

}  // namespace

// All times start equal, so before the first setter call printDebug() passes every time check and
// prints nothing only because the lists are empty.
AudioMemory::AudioMemory()
    : M_time( -1, 0 )
    , M_ball_time( -1, 0 )
    , M_pass_time( -1, 0 )
    , M_our_intercept_time( -1, 0 )
    , M_opp_intercept_time( -1, 0 )
    , M_goalie_time( -1, 0 )
    , M_player_time( -1, 0 )
    , M_offside_line_time( -1, 0 )
    , M_defense_line_time( -1, 0 )
    , M_wait_request_time( -1, 0 )
    , M_pass_request_time( -1, 0 )
    , M_run_request_time( -1, 0 )
    , M_stamina_time( -1, 0 )
    , M_recovery_time( -1, 0 )
    , M_dribble_time( -1, 0 )
    , M_free_message_time( -1, 0 )
{}

// The extra arguments brace-initialise the Record, so each setter must pass them in the order in
// which the struct declares its fields. The definition can stand in this file because the setters
// that instantiate it are here too.
template < typename Record, typename... Args >
void
AudioMemory::store( std::vector< Record > & records, GameTime & records_time, const GameTime & time, Args &&... args )
{
    // Only equality is tested, so an earlier time empties the list just as a later one does. Two
    // calls at one time leave two records; a call at another time then leaves one.
    if ( records_time != time )
    {
        records.clear();
    }
    // Tested after the clearing, so a list filled at an older time cannot block the first record
    // of a new one. Returning here leaves both times alone; the kind's time already equals the
    // given time.
    if ( records.size() >= MAX_RECORDS_PER_TIME )
    {
        return;
    }
    records.push_back( Record{ std::forward< Args >( args )... } );
    records_time = time;
    M_time = time;
}

void
AudioMemory::setBall( const int sender, const Vector2D & pos, const Vector2D & vel, const GameTime & time )
{
    // Logged before storing, here and in the other setters, so a record that store() drops at the
    // limit still shows in the log.
    M_log->addText( Logger::WORLD, "audio_memory: set heard ball: sender=%d pos=(%.3f, %.3f) vel=(%.2f, %.2f)", sender,
                    pos.x, pos.y, vel.x, vel.y );
    store( M_ball, M_ball_time, time, sender, pos, vel );
}

void
AudioMemory::setPass( const int sender, const int receiver, const Vector2D & pos, const GameTime & time )
{
    M_log->addText( Logger::WORLD, "audio_memory: set heard pass: sender=%d receiver=%d, pos=(%.2f, %.2f)", sender,
                    receiver, pos.x, pos.y );
    store( M_pass, M_pass_time, time, sender, receiver, pos );
}

void
AudioMemory::setIntercept( const int sender, const int unum, const int cycle, const GameTime & time )
{
    // One cycle less than heard, floored at zero: 5 becomes 4, while 1 and 0 both become 0. The
    // log lines below show the cycle as heard, so they can differ from the record by one.
    const int stored_cycle = std::max( 0, cycle - 1 );
    if ( unum > PLAYERS_PER_SIDE )
    {
        M_log->addText( Logger::WORLD, "audio_memory: set heard opponent intercept: sender=%d unum=%d cycle=%d", sender,
                        unum, cycle );
        // The team offset comes off here: 14 is stored as interceptor 3, and readers tell the
        // sides apart by the list alone.
        store( M_opp_intercept, M_opp_intercept_time, time, sender, unum - PLAYERS_PER_SIDE, stored_cycle );
    }
    else
    {
        M_log->addText( Logger::WORLD, "audio_memory: set heard teammate intercept: sender=%d unum=%d cycle=%d", sender,
                        unum, cycle );
        store( M_our_intercept, M_our_intercept_time, time, sender, unum, stored_cycle );
    }
}

void
AudioMemory::setOpponentGoalie( const int sender, const Vector2D & pos, const AngleDeg & body, const GameTime & time )
{
    M_log->addText( Logger::WORLD, "audio_memory: set heard goalie: sender=%d pos=(%.2f, %.2f) body=%.1f", sender,
                    pos.x, pos.y, body.degrees() );
    store( M_goalie, M_goalie_time, time, sender, pos, body );
}

void
AudioMemory::setPlayer( const int sender, const int unum, const Vector2D & pos, const GameTime & time )
{
    M_log->addText( Logger::WORLD, "audio_memory: set heard player. sender=%d unum=%d pos=(%.2f, %.2f) no body", sender,
                    unum, pos.x, pos.y );
    // Both overloads fill the same list, so readers must test for these two marker values before
    // using body or stamina.
    store( M_player, M_player_time, time, sender, unum, pos, -360.0, -1.0 );
}

void
AudioMemory::setPlayer( const int sender, const int unum, const Vector2D & pos, const double body, const double stamina,
                        const GameTime & time )
{
    M_log->addText( Logger::WORLD, "audio_memory: set heard player. sender=%d unum=%d pos=(%.2f, %.2f) body=%.1f",
                    sender, unum, pos.x, pos.y, body );
    // unum keeps its 1 to 22 form here, unlike the intercepts, because teammates and opponents
    // share one list.
    store( M_player, M_player_time, time, sender, unum, pos, body, stamina );
}

void
AudioMemory::setOffsideLine( const int sender, const double offside_line_x, const GameTime & time )
{
    M_log->addText( Logger::WORLD, "audio_memory: set heard offside line. sender=%d x=%.1f", sender, offside_line_x );
    store( M_offside_line, M_offside_line_time, time, sender, offside_line_x );
}

void
AudioMemory::setDefenseLine( const int sender, const double defense_line_x, const GameTime & time )
{
    M_log->addText( Logger::WORLD, "audio_memory: set heard defense line. sender=%d x=%.1f", sender, defense_line_x );
    store( M_defense_line, M_defense_line_time, time, sender, defense_line_x );
}

void
AudioMemory::setWaitRequest( const int sender, const GameTime & time )
{
    M_log->addText( Logger::WORLD, "audio_memory: set heard wait request. sender=%d", sender );
    store( M_wait_request, M_wait_request_time, time, sender );
}

void
AudioMemory::setPassRequest( const int sender, const Vector2D & request_pos, const GameTime & time )
{
    M_log->addText( Logger::WORLD, "audio_memory: set heard pass request. sender=%d pos=(%.1f %.1f)", sender,
                    request_pos.x, request_pos.y );
    store( M_pass_request, M_pass_request_time, time, sender, request_pos );
}

void
AudioMemory::setRunRequest( const int sender, const int runner, const Vector2D & request_pos, const GameTime & time )
{
    M_log->addText( Logger::WORLD, "audio_memory: set heard run request. sender=%d runner=%d pos=(%.1f %.1f)", sender,
                    runner, request_pos.x, request_pos.y );
    store( M_run_request, M_run_request_time, time, sender, runner, request_pos );
}

void
AudioMemory::setStamina( const int sender, const double rate, const GameTime & time )
{
    M_log->addText( Logger::WORLD, "audio_memory: set heard stamina. sender=%d rate=%.3f", sender, rate );
    store( M_stamina, M_stamina_time, time, sender, rate );
}

void
AudioMemory::setRecovery( const int sender, const double rate, const GameTime & time )
{
    M_log->addText( Logger::WORLD, "audio_memory: set heard recovery. sender=%d rate=%.3f", sender, rate );
    store( M_recovery, M_recovery_time, time, sender, rate );
}

void
AudioMemory::setDribbleTarget( const int sender, const Vector2D & pos, const int count, const GameTime & time )
{
    M_log->addText( Logger::WORLD, "audio_memory: set heard dribble target. sender=%d target=(%.1f %.1f) count=%d",
                    sender, pos.x, pos.y, count );
    store( M_dribble, M_dribble_time, time, sender, pos, count );
}

void
AudioMemory::setFreeMessage( const int sender, const std::string & message, const GameTime & time )
{
    // Written at the sensor level under the parser's name, in addition to the usual world level
    // line.
    M_log->addText( Logger::SENSOR, "FreeMessageParser::parse() success! length=%d",
                    static_cast< int >( message.length() ) );
    M_log->addText( Logger::WORLD, "audio_memory: set heard free message. sender=%d message=[%s]", sender,
                    message.c_str() );
    store( M_free_message, M_free_message_time, time, sender, message );
}

std::ostream &
AudioMemory::printDebug( std::ostream & os ) const
{
    // Groups come out in this fixed order of kinds, not in the order heard; within a kind the
    // records keep their arrival order.
    printRecords( os, M_ball, M_ball_time, M_time, "Ball" );
    printRecords( os, M_pass, M_pass_time, M_time, "Pass" );
    // The intercept and player groups put a number into their text, which printRecords() with its
    // fixed text cannot do, so they repeat its time check themselves.
    if ( M_our_intercept_time == M_time )
    {
        for ( const OurIntercept & r : M_our_intercept )
        {
            os << '(' << r.sender << " \"OurIntercept:" << r.interceptor << "\")";
        }
    }
    if ( M_opp_intercept_time == M_time )
    {
        for ( const OppIntercept & r : M_opp_intercept )
        {
            // setIntercept() has already reduced the opponent's number, so nothing is subtracted
            // here.
            os << '(' << r.sender << " \"OppIntercept:" << r.interceptor << "\")";
        }
    }
    printRecords( os, M_goalie, M_goalie_time, M_time, "Goalie" );
    if ( M_player_time == M_time )
    {
        for ( const Player & r : M_player )
        {
            if ( r.unum <= PLAYERS_PER_SIDE )
            {
                os << '(' << r.sender << " \"T_" << r.unum << "\")";
            }
            else
            {
                // The subtraction binds tighter than <<, so sender 7 reporting unum 14 prints (7
                // "O_3").
                os << '(' << r.sender << " \"O_" << r.unum - PLAYERS_PER_SIDE << "\")";
            }
        }
    }
    printRecords( os, M_offside_line, M_offside_line_time, M_time, "OffsideLine" );
    printRecords( os, M_defense_line, M_defense_line_time, M_time, "DefenseLine" );
    printRecords( os, M_wait_request, M_wait_request_time, M_time, "Wait" );
    printRecords( os, M_pass_request, M_pass_request_time, M_time, "PassRequest" );
    printRecords( os, M_run_request, M_run_request_time, M_time, "RunRequest" );
    printRecords( os, M_stamina, M_stamina_time, M_time, "Stamina" );
    printRecords( os, M_recovery, M_recovery_time, M_time, "Recovery" );
    printRecords( os, M_dribble, M_dribble_time, M_time, "Dribble" );
    printRecords( os, M_free_message, M_free_message_time, M_time, "FreeMessage" );
    return os;
}

}  // namespace marl
