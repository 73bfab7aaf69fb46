#ifndef MARL_APP_SAMPLE_COACH_H
#define MARL_APP_SAMPLE_COACH_H

#include "marl/coach/coach_agent.h"
#include "marl/common/team_graphic.h"

#include <array>
#include <functional>
#include <map>
#include <set>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace marl {
class PlayerType;
class ServerParam;
}

// The coaching strategy of the own team. Before kick-off it uploads the team
// logo and gives the field players heterogeneous player types, fastest first;
// in every cycle it tells the own players the opponent types it has learned.
class SampleCoach : public marl::CoachAgent {
public:
    // (uniform number, player type id)
    typedef marl::CoachAgent::TypePair Assignment;

    // Uniform numbers in the order they receive player types; the goalie,
    // number 1, keeps the default type.
    static const std::array< int, 10 > ASSIGNMENT_ORDER;

    // True when the first type is slower than the second.
    struct RealSpeedMaxCmp {
        bool operator()( const marl::PlayerType * lhs,
                         const marl::PlayerType * rhs ) const;
    };

private:
    // player type ids the own team may still use, one entry per use
    std::vector< int > M_player_type_pool;
    // opponent type ids as last announced, index uniform number - 1; -1 is unknown
    std::array< int, 11 > M_last_announced_types;
    // the server refused the last announcement: say the table again
    bool M_announce_again;
    // changes the server refused: never ordered again
    std::set< Assignment > M_refused_changes;
    // the own team's logo; empty unless use_team_graphic is on
    marl::TeamGraphic M_team_graphic;
    // the first substitution has been made (it is made once per coach)
    bool M_first_substituted;

public:
    // Hears the own players through the framework's standard say-message
    // parsers, whose AudioMemory the world model holds.
    SampleCoach();
    ~SampleCoach() override;

    const std::vector< int > & playerTypePool() const { return M_player_type_pool; }
    const std::array< int, 11 > & lastAnnouncedTypes() const { return M_last_announced_types; }
    const marl::TeamGraphic & teamGraphic() const { return M_team_graphic; }

    // Takes the best remaining candidate out of candidates and returns its
    // id: among the fastest types, those within 0.01 of the best speed, the
    // one reaching its top speed in fewest cycles, then the one with the
    // lowest stamina cost at top speed; the window follows the chosen type.
    // A type that does not reach its top speed within its dash table counts
    // as the slowest to reach it. -1 when candidates is empty.
    static int getFastestType( std::vector< const marl::PlayerType * > & candidates,
                               const marl::ServerParam & sp );

    // Appends the allowance of every type to pool and candidates, in
    // increasing id order: pt_max uses per type, and for the default type 11
    // uses when allow_mult_default_type, else none (it is the goalie's, and
    // every field player holds it already). Writes the header and one row per
    // type to table.
    static void fillPlayerTypePool( const std::map< int, marl::PlayerType > & types,
                                    const int pt_max,
                                    const bool allow_mult_default_type,
                                    const marl::ServerParam & sp,
                                    std::vector< int > & pool,
                                    std::vector< const marl::PlayerType * > & candidates,
                                    std::ostream & table );

    // The field players' types in ASSIGNMENT_ORDER, each the fastest of the
    // remaining candidates, as long as candidates last.
    static std::vector< Assignment > assignFastestTypes( std::vector< const marl::PlayerType * > & candidates,
                                                         const marl::ServerParam & sp );

    // Sends the tiles of graphic that acknowledged() refuses, highest key
    // first, through send() until send() gives false. Returns the number sent.
    static int sendTiles( const marl::TeamGraphic & graphic,
                          const std::function< bool( const marl::TeamGraphic::Index & ) > & acknowledged,
                          const std::function< bool( int, int ) > & send );

    // Copies the opponent types of current (index uniform number - 1) into
    // announced. True when some entry changed to a known type (not -1).
    static bool updateAnnouncedTypes( std::array< int, 11 > & announced,
                                      const std::array< int, 11 > & current );

    // "(player_types (1 T1)(2 T2)...(11 T11))".
    static std::string playerTypesMessage( const std::array< int, 11 > & types );

protected:
    bool initImpl( marl::CmdLineParser & cmd_parser ) override;
    void actionImpl() override;

    // Uploads the logo tiles not yet acknowledged, as many as the agent
    // lets through in this coach time, and prints the count.
    void sendTeamGraphic();

    // Runs doFirstSubstitute once, at the first decision before kick-off
    // after more than 10 stopped steps, when use_hetero is on.
    void doSubstitute();
    // Fills the pool, writes the type table to standard error and orders
    // the fastest types for the field players.
    void doFirstSubstitute();
    // Orders one change; refused with an error line when type is not in
    // the pool. The pool entry is spent before the command is sent.
    void substituteTo( const int unum,
                       const int type );
    // Orders every change of the list in one go, or none of them when some
    // type is not in the pool at all. Pairs beyond the pool's count of
    // their type are refused one by one and not sent.
    void substituteTo( const std::vector< Assignment > & assignments );

    // Sends the whole opponent type table when some opponent type has become
    // known since the last message sent, or the server refused that message,
    // and the coach may speak.
    void sayPlayerTypes();

    // Marks the opponent type table to be said again.
    void handleFreeformRefused( const char * reply ) override;

    // Remembers the refused change; when the type is ruled out for the team
    // its uses leave the pool, and before kick-off the player is ordered to
    // the best type left that was not refused for him.
    void handlePlayerTypeRefused( const int unum,
                                  const int type,
                                  const char * reply ) override;

private:
    // Removes one entry of type from the pool; false when there is none.
    bool takeFromPool( const int type );
    // The refusal of a change whose type is not in the pool.
    void printCannotChange( const int unum,
                            const int type ) const;
};

#endif
