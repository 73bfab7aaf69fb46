#ifndef MARL_TESTS_SUPPORT_SAY_MESSAGES_H
#define MARL_TESTS_SUPPORT_SAY_MESSAGES_H

// The players' say messages as the tests read them: a said text cut into its
// sub-messages, and the records each sub-message leaves in a coach's audio
// memory.

#include "marl/hearing/say_message_parser.h"

#include <cstddef>
#include <string>
#include <vector>

namespace marl {
namespace test {

struct SubMessageKind {
    char header;
    std::size_t length;  // header included
    // the memory records it makes, as the memory's setters name them in the
    // debug log ("set heard KIND"); empty for a kind the standard set
    // leaves out
    std::vector< std::string > records;
};

inline const std::vector< SubMessageKind > &
subMessageKinds()
{
    static const std::vector< SubMessageKind > kinds = {
        { BallMessageParser::HEADER, BallMessageParser::LENGTH, { "ball" } },
        { PassMessageParser::HEADER, PassMessageParser::LENGTH, { "pass", "ball" } },
        { InterceptMessageParser::HEADER, InterceptMessageParser::LENGTH, { "intercept" } },
        { GoalieMessageParser::HEADER, GoalieMessageParser::LENGTH, { "goalie" } },
        { OffsideLineMessageParser::HEADER, OffsideLineMessageParser::LENGTH, { "offside line" } },
        { DefenseLineMessageParser::HEADER, DefenseLineMessageParser::LENGTH, { "defense line" } },
        { WaitRequestMessageParser::HEADER, WaitRequestMessageParser::LENGTH, { "wait request" } },
        { PassRequestMessageParser::HEADER, PassRequestMessageParser::LENGTH, { "pass request" } },
        { DribbleMessageParser::HEADER, DribbleMessageParser::LENGTH, { "dribble target" } },
        { BallGoalieMessageParser::HEADER, BallGoalieMessageParser::LENGTH, { "ball", "goalie" } },
        { OnePlayerMessageParser::HEADER, OnePlayerMessageParser::LENGTH, { "player" } },
        { BallPlayerMessageParser::HEADER, BallPlayerMessageParser::LENGTH, { "ball", "player" } },
        { StaminaMessageParser::HEADER, StaminaMessageParser::LENGTH, {} },
        { RecoveryMessageParser::HEADER, RecoveryMessageParser::LENGTH, {} },
    };
    return kinds;
}

// The kind of a header, a free text "1" to "9" included (its length from the
// digit); null for an unknown header.
inline const SubMessageKind *
subMessageKind( const char header )
{
    for ( const SubMessageKind & kind : subMessageKinds() )
    {
        if ( kind.header == header )
        {
            return &kind;
        }
    }
    static std::vector< SubMessageKind > free_texts;
    if ( free_texts.empty() )
    {
        for ( int n = 1; n <= 9; ++n )
        {
            free_texts.push_back(
                { static_cast< char >( '0' + n ), static_cast< std::size_t >( n ) + 1, { "free message" } } );
        }
    }
    return ( '1' <= header && header <= '9' ) ? &free_texts[header - '1'] : nullptr;
}

// The sub-messages of a said text; false (with what was cut so far) when a
// header is unknown or a sub-message runs past the end.
inline bool
splitSubMessages( const std::string & text, std::vector< std::string > & parts )
{
    parts.clear();
    for ( std::size_t at = 0; at < text.size(); )
    {
        const SubMessageKind * kind = subMessageKind( text[at] );
        if ( !kind || at + kind->length > text.size() )
        {
            return false;
        }
        parts.push_back( text.substr( at, kind->length ) );
        at += kind->length;
    }
    return true;
}

}  // namespace test
}  // namespace marl

#endif
