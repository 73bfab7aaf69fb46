#ifndef MARL_FUZZ_ALL_SAY_PARSERS_H
#define MARL_FUZZ_ALL_SAY_PARSERS_H

#include "marl/hearing/audio_memory.h"
#include "marl/hearing/say_message_parser.h"
#include "marl/param/server_param.h"

#include <memory>

namespace marl_fuzz {

// Hands add() one parser of each say-message kind that the standard set leaves out, all writing
// to memory. A target registers the standard set as a coach does and then these, so that every
// kind is heard.
template < typename Add >
void
add_left_out_say_parsers( Add add, const std::shared_ptr< marl::AudioMemory > & memory,
                          const marl::ServerParam & param )
{
    add( std::make_shared< marl::StaminaMessageParser >( memory, param ) );
    add( std::make_shared< marl::RecoveryMessageParser >( memory, param ) );
    add( std::make_shared< marl::TwoPlayerMessageParser >( memory, param ) );
    add( std::make_shared< marl::ThreePlayerMessageParser >( memory, param ) );
    add( std::make_shared< marl::SelfMessageParser >( memory, param ) );
    add( std::make_shared< marl::TeammateMessageParser >( memory, param ) );
    add( std::make_shared< marl::OpponentMessageParser >( memory, param ) );
}

}  // namespace marl_fuzz

#endif
