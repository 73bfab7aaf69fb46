#ifndef MARL_COACH_ABILITIES_PLAYER_TYPE_ASSIGNMENT_H
#define MARL_COACH_ABILITIES_PLAYER_TYPE_ASSIGNMENT_H

#include "marl/coach/agent/coach_ability.h"

#include <array>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace marl {

class CoachAgent;
class ParamMap;
class PlayerType;
template < typename Owner >
class ParamField;
class ServerParam;

// Gives the own field players heterogeneous player types before kick-off:
// the types the server offers, fastest first, to the uniform numbers of
// ASSIGNMENT_ORDER (9, 10 and 11 first); the goalie keeps the default type.
// Runs once per coach, at the first decision before kick-off after more
// than 10 stopped steps, when the option use_hetero is on. A change the
// server refuses is never ordered again; a refusal that rules the type out
// for the team takes its uses out of the pool, and before kick-off the
// player gets the best type left instead.
//
// Reads the process-wide PlayerParam, ServerParam and PlayerTypeSet.
class PlayerTypeAssignment : public CoachAbility {
public:
    // (uniform number, player type id)
    typedef std::pair< int, int > Assignment;

    // Uniform numbers in the order they receive player types.
    static const std::array< int, 10 > ASSIGNMENT_ORDER;

    // True when the first type is slower than the second.
    struct RealSpeedMaxCmp {
        bool operator()( const PlayerType * lhs, const PlayerType * rhs ) const;
    };

    // coach outlives the ability (it owns it).
    explicit PlayerTypeAssignment( CoachAgent & coach );

    const char * name() const override { return "Type assignment"; }
    // use_hetero
    void registerOptions( ParamMap & options ) override;
    void decide() override;
    void onPlayerTypeRefused( const int unum, const int type, const char * reply ) override;

    // player type ids the own team may still use, one entry per use
    const std::vector< int > & playerTypePool() const { return M_player_type_pool; }

    // Fills the pool, writes the type table to the debug log and orders
    // the fastest types for the field players.
    void assignKickOffTypes();
    // Writes the table of the types offered to the debug log, a record per
    // line, at the system level.
    void logTypeTable( const std::string & table ) const;
    // The best type left in the pool for player unum (the ranking of
    // getFastestType), leaving out the types the server refused it; -1
    // when none is left.
    int bestTypeLeftFor( const int unum ) const;
    // Orders one change; refused with an error line when type is not in
    // the pool. The pool entry is spent before the command is sent.
    void substituteTo( const int unum, const int type );
    // Orders every change of the list in one go, or none of them when some
    // type is not in the pool at all. Pairs beyond the pool's count of
    // their type are refused one by one and not sent.
    void substituteTo( const std::vector< Assignment > & assignments );

    // Takes the best remaining candidate out of candidates and returns its
    // id: among the fastest types, those within 0.01 of the best speed, the
    // one reaching its top speed in fewest cycles, then the one with the
    // lowest stamina cost at top speed; the window follows the chosen type.
    // A type that does not reach its top speed within its dash table counts
    // as the slowest to reach it. -1 when candidates is empty.
    static int getFastestType( std::vector< const PlayerType * > & candidates, const ServerParam & sp );

    // Appends the allowance of every type to pool and candidates, in
    // increasing id order: pt_max uses per type, and for the default type 11
    // uses when allow_mult_default_type, else none (it is the goalie's, and
    // every field player holds it already). Writes the header and one row per
    // type to table.
    static void fillPlayerTypePool( const std::map< int, PlayerType > & types, const int pt_max,
                                    const bool allow_mult_default_type, const ServerParam & sp,
                                    std::vector< int > & pool, std::vector< const PlayerType * > & candidates,
                                    std::ostream & table );

    // The field players' types in ASSIGNMENT_ORDER, each the fastest of the
    // remaining candidates, as long as candidates last.
    static std::vector< Assignment > assignFastestTypes( std::vector< const PlayerType * > & candidates,
                                                         const ServerParam & sp );

private:
    // Removes one entry of type from the pool; false when there is none.
    bool takeFromPool( const int type );
    // The refusal of a change whose type is not in the pool.
    void printCannotChange( const int unum, const int type ) const;
    // The "change player" line of an ordered change.
    void printChange( const Assignment & change ) const;

    // the ability's options: their members, defaults and meanings
    static const ParamField< PlayerTypeAssignment > OPTIONS[];

    CoachAgent & M_coach;
    bool M_use_hetero;  // the option use_hetero
    std::vector< int > M_player_type_pool;
    // changes the server refused: never ordered again
    std::set< Assignment > M_refused_changes;
    // the assignment has run (it runs once per coach)
    bool M_first_substituted;
};

}  // namespace marl

#endif
