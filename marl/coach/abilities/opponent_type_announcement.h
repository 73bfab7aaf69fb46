#ifndef MARL_COACH_ABILITIES_OPPONENT_TYPE_ANNOUNCEMENT_H
#define MARL_COACH_ABILITIES_OPPONENT_TYPE_ANNOUNCEMENT_H

#include "marl/coach/agent/coach_ability.h"
#include "marl/common/field.h"

#include <array>
#include <string>

namespace marl {

class CoachAgent;
class ParamMap;
template < typename Owner >
class ParamField;

// Tells the own players each opponent's player type as far as the coach
// knows it: when some opponent's type has become known since the last table
// said, and the server will take a freeform message (the world model's
// canSendFreeform: at the first chance after the determination), the coach
// says the whole table "(player_types (1 T1)...(11 T11))", -1 for a type not
// known. A table that was not sent, that the server refused or that got no
// answer (lost on the way, or its answer lost) is said again at the next
// chance. Acts when the option use_freeform is on.
class OpponentTypeAnnouncement : public CoachAbility {
public:
    // coach outlives the ability (it owns it).
    explicit OpponentTypeAnnouncement( CoachAgent & coach );

    const char * name() const override { return "Type announcement"; }
    // use_freeform
    void registerOptions( ParamMap & options ) override;
    void decide() override;
    // The table is said again at the next chance.
    void onFreeformRefused( const char * reply ) override;
    // The table may not have reached the server: it is said again at the
    // next chance.
    void onFreeformUnanswered() override;

    // opponent type ids as last said, index uniform number - 1; -1 is unknown
    const std::array< int, PLAYERS_PER_SIDE > & lastAnnouncedTypes() const { return M_last_announced_types; }

    // Copies the opponent types of current (index uniform number - 1) into
    // announced. True when some entry changed to a known type (not -1).
    static bool updateAnnouncedTypes( std::array< int, PLAYERS_PER_SIDE > & announced,
                                      const std::array< int, PLAYERS_PER_SIDE > & current );

    // "(player_types (1 T1)(2 T2)...(11 T11))": encodePlayerTypesTable
    // (marl/hearing/player_types_table.h), whose decoder a team's players use.
    static std::string playerTypesMessage( const std::array< int, PLAYERS_PER_SIDE > & types );

private:
    // the ability's options: their members, defaults and meanings
    static const ParamField< OpponentTypeAnnouncement > OPTIONS[];

    CoachAgent & M_coach;
    bool M_use_freeform;  // the option use_freeform
    std::array< int, PLAYERS_PER_SIDE > M_last_announced_types;
    // the server refused the last table, or it went unanswered: say it again
    bool M_announce_again;
};

}  // namespace marl

#endif
