#ifndef MARL_PARAM_MATCH_PARAMS_H
#define MARL_PARAM_MATCH_PARAMS_H

#include "marl/param/player_param.h"
#include "marl/param/player_type.h"
#include "marl/param/server_param.h"

namespace marl {

// The parameters of one match as one agent knows them: the server's
// parameters, the rules of its player types and the types it announced, each
// at its built-in default until the server's message arrives. Owned by the
// agent, which alone writes it as the messages come; everything else (the
// world model, the sensors, the analyzer, the stamina model, the abilities,
// the say-message parsers) is handed a const reference by its owner. Two
// agents in one process hold two sets and never share a value. Neither copied
// nor moved: the type set refers to the two parameter sets beside it.
class MatchParams {
public:
    MatchParams()
        : M_types( M_server, M_player )
    {}

    MatchParams( const MatchParams & ) = delete;
    MatchParams & operator=( const MatchParams & ) = delete;

    const ServerParam & server() const { return M_server; }
    const PlayerParam & player() const { return M_player; }
    const PlayerTypeSet & types() const { return M_types; }

    ServerParam & server() { return M_server; }
    PlayerParam & player() { return M_player; }
    PlayerTypeSet & types() { return M_types; }

private:
    ServerParam M_server;
    PlayerParam M_player;
    // reads the two above, which are declared first and so outlive it
    PlayerTypeSet M_types;
};

}  // namespace marl

#endif
