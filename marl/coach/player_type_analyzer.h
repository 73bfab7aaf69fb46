#ifndef MARL_COACH_PLAYER_TYPE_ANALYZER_H
#define MARL_COACH_PLAYER_TYPE_ANALYZER_H

namespace marl {

class GlobalWorldModel;

// Infers the hidden player types of substituted opponents from their motion
// between consecutive global views.
//
// This version infers nothing yet: update() and reset() do nothing and every
// opponent holds the default type 0, so the world model keeps all opponent
// type ids at 0.
class PlayerTypeAnalyzer {
public:
    // world must outlive the analyzer (the world model owns it).
    explicit PlayerTypeAnalyzer( const GlobalWorldModel & world );

    PlayerTypeAnalyzer( const PlayerTypeAnalyzer & ) = delete;
    PlayerTypeAnalyzer & operator=( const PlayerTypeAnalyzer & ) = delete;

    // Called by the world model after every view it takes over.
    void update();

    // Puts opponent unum (1 to 11) under analysis again; called when the
    // server reports a hidden type change of that opponent.
    void reset( const int unum );

    // The type held for opponent unum: 0 the default type, -1 unknown (under
    // analysis), otherwise the inferred type id. -1 for a uniform number
    // outside 1 to 11.
    int opponentType( const int unum ) const;

private:
    const GlobalWorldModel & M_world;
};

}  // namespace marl

#endif
