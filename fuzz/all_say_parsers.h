#ifndef MARL_FUZZ_ALL_SAY_PARSERS_H
#define MARL_FUZZ_ALL_SAY_PARSERS_H

#include "marl/common/audio_memory.h"
#include "marl/common/say_message_parser.h"

#include <memory>

namespace marl_fuzz {

// Hands add() one parser of every say-message kind, all writing to memory: the standard set a
// coach registers, then the kinds it leaves out.
template < typename Add >
void
add_all_say_parsers( Add add,
                     const std::shared_ptr< marl::AudioMemory > & memory )
{
    for ( const std::shared_ptr< marl::SayMessageParser > & parser : marl::standardSayMessageParsers( memory ) )
    {
        add( parser );
    }
    add( std::make_shared< marl::StaminaMessageParser >( memory ) );
    add( std::make_shared< marl::RecoveryMessageParser >( memory ) );
    add( std::make_shared< marl::TwoPlayerMessageParser >( memory ) );
    add( std::make_shared< marl::ThreePlayerMessageParser >( memory ) );
    add( std::make_shared< marl::SelfMessageParser >( memory ) );
    add( std::make_shared< marl::TeammateMessageParser >( memory ) );
    add( std::make_shared< marl::OpponentMessageParser >( memory ) );
}

}  // namespace marl_fuzz

#endif
