#ifndef MARL_COACH_AGENT_PARAMETER_MESSAGES_H
#define MARL_COACH_AGENT_PARAMETER_MESSAGES_H

#include "marl/param/player_param.h"

#include <bitset>
#include <string>
#include <vector>

namespace marl {

// Which of the server's parameter messages reached the coach: server_param,
// player_param and the player_type of each type id. The server sends each
// once, right after the init reply, and a lost datagram cannot be asked for
// again. Once the server has moved on (its first global view, or a referee
// word: play is under way), whatever has not arrived is known to be lost,
// and the coach acts on that once. A server that sent none of them (one
// below protocol 7) lost none: losses are judged only once one of them
// arrived. A lost player_param is replaced by what the current server sends
// (assumeCurrentServerPlayerParam), since the built-in
// defaults are an older server's, whose seven types and pt_max 3 would have
// the coach order types the server refuses. Nothing allocated after
// construction but by lostPlayerTypes and the held player_type messages.
class ParameterMessages {
public:
    // The player_param message of the current server (protocol 8 and later
    // form), its random seed left out: 18 types, pt_max 1, the default type
    // the goalie's alone.
    static const char * const CURRENT_SERVER_PLAYER_PARAM;

    void serverParamArrived() { M_server_param = true; }
    void playerParamArrived() { M_player_param = true; }
    // A player_type of id arrived; an id outside 0 to MAX_PLAYER_TYPES - 1 is ignored.
    void playerTypeArrived( const int id );
    // A player_type arrived that is held, unread, until player_param is
    // decided (the type set takes no more than player_types types, and the
    // built-in number is an older server's): its id is told later
    // (playerTypeArrived), but it shows at once that the server sends
    // parameter messages.
    void holdPlayerType( const char * msg )
    {
        M_held_player_types.emplace_back( msg );
        M_player_type_held = true;
    }
    // The held player_type messages, in the order they came; none are held
    // afterwards.
    std::vector< std::string > takeHeldPlayerTypes()
    {
        std::vector< std::string > held;
        held.swap( M_held_player_types );
        return held;
    }

    // The server has moved on: from now on a message that has not arrived
    // counts as lost. True at the first call only: the caller then acts on
    // the losses.
    bool settle();
    bool settled() const { return M_settled; }

    // Whether player_param has arrived or is known lost: player_type
    // messages may be read by the player parameters in force.
    bool playerParamDecided() const { return M_player_param || M_settled; }

    // Each false until settle(), and when no parameter message arrived.
    bool serverParamLost() const { return judged() && !M_server_param; }
    bool playerParamLost() const { return judged() && !M_player_param; }
    bool playerTypeLost( const int id ) const;

    // The ids below player_types whose player_type was lost, ascending;
    // empty until settle(), and when no parameter message arrived.
    std::vector< int > lostPlayerTypes( const int player_types ) const;

    // The highest player_type id that arrived; -1 when none did.
    int highestPlayerTypeId() const;

    // Makes player_param what the current server sends: the message
    // CURRENT_SERVER_PLAYER_PARAM, with player_types raised to one more than
    // the highest type id that arrived when that is higher. The line that
    // says so is the caller's.
    void assumeCurrentServerPlayerParam( PlayerParam & player_param ) const;

private:
    // Whether the server has moved on after sending some parameter message.
    bool judged() const
    {
        return M_settled && ( M_server_param || M_player_param || M_player_type_held || M_player_types.any() );
    }

    bool M_server_param = false;
    bool M_player_param = false;
    bool M_settled = false;
    bool M_player_type_held = false;
    std::bitset< PlayerParam::MAX_PLAYER_TYPES > M_player_types;
    std::vector< std::string > M_held_player_types;
};

}  // namespace marl

#endif
