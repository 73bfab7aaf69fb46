/*
 * Turns raw hear messages into stored texts and routes a teammate's text, piece by piece, to
 * parsers keyed by a header character. A player message must pass the scan, the checks of number
 * and quoting and the team comparison before it joins the list held for its time and goes to
 * parseTeammateMessage. The trainer's text is stored without being routed. The team name and the
 * parsers have to be set before messages arrive, since parsePlayerMessage routes a message once,
 * on arrival.
 */
#include "marl/coach/sensors/coach_audio_sensor.h"

#include "marl/common/field.h"
#include "marl/common/logger.h"
#include "marl/param/match_params.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <utility>

namespace marl {

namespace {

constexpr const char * SOURCE_FILE = "coach_audio_sensor.cpp";

bool
isBlank( const char c )
{
    return c == ' ';
}

// The text after the speaker part of a hear message, with its terminator: a double quote when
// the text is quoted (the quote is skipped), else the closing parenthesis.
struct QuotedText {
    const char * begin;
    char terminator;
};

QuotedText
openText( const char * p )
{
    while ( isBlank( *p ) )
    {
        ++p;
    }
    if ( *p == '"' )
    {
        return QuotedText{ p + 1, '"' };
    }
    return QuotedText{ p, ')' };
}

}  // namespace

CoachAudioSensor::CoachAudioSensor()
    : M_teammate_message_time( -1, 0 )
    , M_trainer_message_time( -1, 0 )
{}

void
CoachAudioSensor::setTeamName( const std::string & team_name )
{
    // The quotes are stored with the name so that it compares directly with the speaker token
    // parsePlayerMessage scans, which still carries its own.
    M_own_team_name = '"' + team_name + '"';
}

void
CoachAudioSensor::addParser( std::shared_ptr< SayMessageParser > parser )
{
    if ( !parser )
    {
        std::cerr << SOURCE_FILE << ':' << __LINE__ << ' ' << " ***ERROR*** CoachAudioSensor::addParser()"
                  << "NULL parser object." << std::endl;
        return;
    }

    // The header is read before the pointer is moved into the map, after which parser is empty.
    const char header = parser->header();
    if ( M_parser_map.find( header ) != M_parser_map.end() )
    {
        std::cerr << SOURCE_FILE << ':' << __LINE__ << ' ' << " ***ERROR*** CoachAudioSensor::addParser()"
                  << "parser for [" << header << "] is already registered." << std::endl;
        return;
    }

    M_parser_map.emplace( header, std::move( parser ) );
}

void
CoachAudioSensor::removeParser( const char header )
{
    const auto it = M_parser_map.find( header );
    if ( it == M_parser_map.end() )
    {
        std::cerr << " ***WARNING*** CoachAudioSensor::removeParser()"
                  << " header [" << header << "] is not registered." << std::endl;
        return;
    }

    M_parser_map.erase( it );
}

void
CoachAudioSensor::parsePlayerMessage( const char * msg, const GameTime & current )
{
    if ( M_own_team_name.empty() )
    {
        return;
    }

    long cycle = 0;
    char kind[8] = {};
    char team[32] = {};
    int unum = 0;
    int consumed = 0;
    // A blank in the format matches any run of white space, even none, and %n does not count as an
    // item, hence the 4. For (hear 10 (p "A" 7) "abc") the scan gives kind p, team "A" with its
    // quotes, unum 7, and consumed at the parenthesis after the 7. The widths 7 and 31 leave room
    // for the terminating NUL in the buffers.
    const int items = std::sscanf( msg, " ( hear %ld ( %7s %31s %d %n ", &cycle, kind, team, &unum, &consumed );
    if ( items != 4 || kind[0] != 'p' || consumed == 0 )
    {
        std::cerr << current << " ***ERROR*** CoachAudioSensor::parsePlayerMessage()"
                  << " heard unsupported message. [" << msg << "]" << std::endl;
        return;
    }

    if ( !isValidUnum( unum ) )
    {
        std::cerr << current << " ***ERROR*** CoachAudioSensor::parsePlayerMessage."
                  << " Illegal player number = " << unum << std::endl;
        return;
    }

    // the message text begins after the next blank
    const char * p = msg + consumed;
    while ( *p != '\0' && !isBlank( *p ) )
    {
        ++p;
    }
    const QuotedText text = openText( p );

    // Searching from the end keeps quotes or parentheses inside the text. From abc") the last
    // quote is at offset 3, which leaves abc; for an unquoted text the message's final parenthesis
    // is cut instead.
    const char * last = std::strrchr( text.begin, text.terminator );
    if ( !last )
    {
        std::cerr << current << " ***ERROR*** CoachAudioSensor::parsePlayerMessage."
                  << " Illegal quated message. [" << text.begin << "]" << std::endl;
        return;
    }

    // An empty text is dropped before the list is touched, so it neither starts a new time nor
    // takes a place in the list.
    if ( last == text.begin )
    {
        return;
    }

    // the other team's messages are not for us
    if ( M_own_team_name != team )
    {
        return;
    }

    // The first message of another time retires the held list. The texts are moved out before
    // clear(), which would otherwise destroy them together with their buffers.
    if ( M_teammate_message_time != current )
    {
        M_teammate_message_time = current;
        for ( HearMessage & message : M_teammate_messages )
        {
            M_spare_texts.push_back( std::move( message.text ) );
        }
        M_teammate_messages.clear();
        M_debug_log->addText( Logger::SENSOR, "CoachAudioSensor: new cycle teammate audio [%ld,%ld]",
                              static_cast< long >( current.cycle() ), static_cast< long >( current.stopped() ) );
    }

    // Checked after a change of time has emptied the list, so the limit counts messages of one
    // time only.
    if ( M_teammate_messages.size() >= MAX_TEAMMATE_MESSAGES )
    {
        return;
    }
    std::string message_text;
    // The old content of a spare does not matter, because assign() overwrites it and reuses its
    // buffer where that is large enough.
    if ( !M_spare_texts.empty() )
    {
        message_text = std::move( M_spare_texts.back() );
        M_spare_texts.pop_back();
    }
    message_text.assign( text.begin, last );
    M_teammate_messages.emplace_back( unum, 0.0, std::move( message_text ) );
    // Routing comes last because the parsers and the listener are given M_teammate_message_time,
    // which must already be this message's time.
    parseTeammateMessage( M_teammate_messages.back() );
}

void
CoachAudioSensor::parseTrainerMessage( const char * msg, const GameTime & current )
{
    long cycle = 0;
    char speaker[32] = {};
    int consumed = 0;
    if ( std::sscanf( msg, " ( hear %ld %31s %n ", &cycle, speaker, &consumed ) != 2 )
    {
        std::cerr << current << " ***ERROR*** failed to parse trainer message. [" << msg << "]" << std::endl;
        return;
    }

    const QuotedText text = openText( msg + consumed );

    M_trainer_message_time = current;
    M_trainer_message = text.begin;

    // The stored text still holds the tail of the message. For (hear 5 coach "go") it is go") at
    // first, the last quote is found at offset 2, and erasing from there leaves go.
    const std::string::size_type last = M_trainer_message.rfind( text.terminator );
    if ( last == std::string::npos )
    {
        std::cerr << current << " ***ERROR*** CoachAudioSensor::parseTrainerMessage."
                  << " Illegal quated message. [" << M_trainer_message << "]" << std::endl;
        return;
    }
    M_trainer_message.erase( last );
}

void
CoachAudioSensor::parseTeammateMessage( const HearMessage & message )
{
    if ( message.text.empty() )
    {
        return;
    }

    const char * const begin = message.text.c_str();
    const char * const end = begin + message.text.size();
    const char * cursor = begin;
    // Each parser returns how many characters it used, and the next header is read right behind
    // them. In a text of 10 characters a first result of 6 puts the cursor on index 6 with 4 left,
    // so a second result of 5 would end the loop.
    while ( cursor < end )
    {
        const auto it = M_parser_map.find( *cursor );
        if ( it == M_parser_map.end() )
        {
            M_debug_log->addText( Logger::SENSOR, "CoachAudioSensor: unsupported message [%s] in [%s]", cursor, begin );
            return;
        }

        const int consumed = it->second->parse( message.sender, message.dir, cursor, M_teammate_message_time );
        // A parser that consumes nothing would leave the cursor in place for ever, and one that
        // claims more than is left would move it past the text: both end the routing.
        if ( consumed <= 0 || consumed > end - cursor )
        {
            return;
        }
        // The listener is told before the cursor advances, while it still points at the header of
        // the sub-message just parsed.
        if ( M_heard_listener )
        {
            M_heard_listener( *cursor, message.sender, M_teammate_message_time );
        }
        cursor += consumed;
    }
}

// Each pointer is moved on, so the list's share of ownership passes to the sensor. For a header
// already registered, addParser keeps the earlier parser.
void
addStandardSayMessageParsers( CoachAudioSensor & sensor, const std::shared_ptr< AudioMemory > & memory,
                              const ServerParam & param )
{
    for ( std::shared_ptr< SayMessageParser > & parser : standardSayMessageParsers( memory, param ) )
    {
        sensor.addParser( std::move( parser ) );
    }
}

}  // namespace marl
