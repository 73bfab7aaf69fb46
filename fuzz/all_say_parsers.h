#ifndef MARL_FUZZ_ALL_SAY_PARSERS_H
#define MARL_FUZZ_ALL_SAY_PARSERS_H

#include "marl/common/audio_memory.h"
#include "marl/common/free_message_parser.h"
#include "marl/common/say_message_parser.h"

#include <memory>

namespace marl_fuzz {

// Hands add() one parser of every say-message kind, all writing to memory.
template < typename Add >
void
add_all_say_parsers( Add add,
                     const std::shared_ptr< marl::AudioMemory > & memory )
{
    add( std::make_shared< marl::BallMessageParser >( memory ) );
    add( std::make_shared< marl::PassMessageParser >( memory ) );
    add( std::make_shared< marl::InterceptMessageParser >( memory ) );
    add( std::make_shared< marl::GoalieMessageParser >( memory ) );
    add( std::make_shared< marl::OffsideLineMessageParser >( memory ) );
    add( std::make_shared< marl::DefenseLineMessageParser >( memory ) );
    add( std::make_shared< marl::WaitRequestMessageParser >( memory ) );
    add( std::make_shared< marl::PassRequestMessageParser >( memory ) );
    add( std::make_shared< marl::StaminaMessageParser >( memory ) );
    add( std::make_shared< marl::RecoveryMessageParser >( memory ) );
    add( std::make_shared< marl::DribbleMessageParser >( memory ) );
    add( std::make_shared< marl::BallGoalieMessageParser >( memory ) );
    add( std::make_shared< marl::OnePlayerMessageParser >( memory ) );
    add( std::make_shared< marl::TwoPlayerMessageParser >( memory ) );
    add( std::make_shared< marl::ThreePlayerMessageParser >( memory ) );
    add( std::make_shared< marl::SelfMessageParser >( memory ) );
    add( std::make_shared< marl::TeammateMessageParser >( memory ) );
    add( std::make_shared< marl::OpponentMessageParser >( memory ) );
    add( std::make_shared< marl::BallPlayerMessageParser >( memory ) );
    add( std::make_shared< marl::FreeMessageParser< 1 > >( memory ) );
    add( std::make_shared< marl::FreeMessageParser< 2 > >( memory ) );
    add( std::make_shared< marl::FreeMessageParser< 3 > >( memory ) );
    add( std::make_shared< marl::FreeMessageParser< 4 > >( memory ) );
    add( std::make_shared< marl::FreeMessageParser< 5 > >( memory ) );
    add( std::make_shared< marl::FreeMessageParser< 6 > >( memory ) );
    add( std::make_shared< marl::FreeMessageParser< 7 > >( memory ) );
    add( std::make_shared< marl::FreeMessageParser< 8 > >( memory ) );
    add( std::make_shared< marl::FreeMessageParser< 9 > >( memory ) );
}

}  // namespace marl_fuzz

#endif
