#ifndef MARL_COACH_WORLD_GLOBAL_WORLD_MODEL_H
#define MARL_COACH_WORLD_GLOBAL_WORLD_MODEL_H

#include "marl/coach/sensors/global_object.h"
#include "marl/coach/models/player_type_analyzer.h"
#include "marl/coach/models/stamina_model.h"
#include "marl/common/field.h"
#include "marl/common/game_mode.h"
#include "marl/common/game_time.h"
#include "marl/common/types.h"
#include "marl/geometry/vector_2d.h"

#include <array>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace marl {

class AudioMemory;
class GlobalVisualSensor;
class MatchParams;

// The coach's picture of the match: time and play mode, the ball, the
// players of the latest global view with the run lengths of their pointing
// and tackling, the team names, the player type of every player of both
// sides, and the budget of freeform messages. Owned by the coach agent,
// which feeds it; read by the strategy.
//
// Owns the opponent player-type analyzer and the own players' stamina
// model, which read this model; the model
// is therefore neither copied nor moved. Reads the process-wide ServerParam,
// PlayerParam and PlayerTypeSet. Taking over a view allocates nothing in
// steady state.
class GlobalWorldModel {
public:
    // Where the ball is, from getBallStatus().
    enum BallStatus {
        BALL_IN_FIELD = 1,
        BALL_GOAL_L = 2,
        BALL_GOAL_R = 3,
        BALL_OUT_OF_FIELD = 4,
    };

    // Number of uniform numbers of a team (1 to 11).
    static constexpr int MAX_UNUM = PLAYERS_PER_SIDE;

    // params must outlive the model; its owner alone changes them.
    explicit GlobalWorldModel( const MatchParams & params );

    GlobalWorldModel( const GlobalWorldModel & ) = delete;
    GlobalWorldModel & operator=( const GlobalWorldModel & ) = delete;

    // The server accepted the coach: its side and protocol version.
    void init( const SideID our_side, const int version );

    // The store of heard messages, held for the strategies; it writes to the
    // model's debug log once one is set.
    void setAudioMemory( std::shared_ptr< AudioMemory > memory );

    // The debug log of the model's owner, which must outlive the model: the
    // stamina model and the audio memory write to it. Until then they write
    // to logs of their own that are never opened.
    void setLogger( Logger & log );

    // Where the analyzer writes the opponent types it determines (standard
    // output until set); os must outlive the model.
    void setReportStream( std::ostream & os ) { M_player_type_analyzer.setReportStream( os ); }

    // Stores the name of LEFT or RIGHT; an empty name is reported and stored
    // all the same, any other side is reported and nothing is stored.
    void setTeamName( const SideID side, const std::string & name );

    // A new play mode heard at time now. BeforeKickOff clears the type
    // change counts and, at the end of normal time (and of each further
    // normal time's length), adds a further freeform budget when the budget
    // is positive; PlayOn starts the freeform clock.
    void updatePlayMode( const GameMode & mode, const GameTime & now );

    // Takes over the view parsed at time now: ball, team names and players
    // (keeping the history of players seen in consecutive views), then runs
    // the opponent type analyzer and copies its types. A view already taken
    // over at the same time only moves the clock. view must stay unchanged
    // during the call; the model keeps no reference to it.
    void updateAfterSeeGlobal( const GlobalVisualSensor & view, const GameTime & now );

    // A player type change reported by the server. type -1: an opponent
    // changed type without the server telling which; its analysis restarts.
    // Bad arguments are reported and change nothing.
    void setPlayerType( const SideID side, const int unum, const int type );

    // The referee showed player unum of side a card (yellow_card_S_N,
    // red_card_S_N; from a view's mark too): a yellow card books him, a red
    // one sends him off, and the server lists him in no later view. A sent-off
    // goalie leaves his side without one. Bad arguments are reported and
    // change nothing.
    void setCard( const SideID side, const int unum, const GlobalPlayerObject::Card card );

    // The server appointed player unum of side as its goalie after the
    // goalie was sent off ("(change_player_type S N goalie)"): no type
    // change and no substitution. Bad arguments are reported and change
    // nothing.
    void setGoalie( const SideID side, const int unum );

    // The freeform budget becomes the server's say_coach_cnt_max; called
    // after the server parameters arrived.
    void initFreeformCount();

    // Tells the analyzer whether the server's parameters were lost (see
    // PlayerTypeAnalyzer::setServerParamLost).
    void setServerParamLost( const bool lost ) { M_player_type_analyzer.setServerParamLost( lost ); }
    // Tells the analyzer which player_type messages were lost (see
    // PlayerTypeAnalyzer::setLostPlayerTypes).
    void setLostPlayerTypes( const std::vector< int > & ids ) { M_player_type_analyzer.setLostPlayerTypes( ids ); }

    // Counts one freeform message sent by the coach.
    void incFreeformSent() { ++M_freeform_sent; }

    // The server refused a freeform message counted by incFreeformSent: a
    // refusal in play_on costs nothing; a refusal for the budget means the
    // server's budget is spent.
    void freeformRefused( const bool budget_spent );

    // The type id held for a player; -1, after a report, for NEUTRAL or a
    // uniform number outside 1 to 11.
    int heteroID( const SideID side, const int unum ) const;

    // Whether player unum of side was sent off, or was booked (a yellow card
    // since he came on); false for a bad side or uniform number.
    bool sentOff( const SideID side, const int unum ) const;
    bool booked( const SideID side, const int unum ) const;
    // The uniform number of side's goalie: the one the views mark, or the one
    // the server appointed; -1 before any view, for NEUTRAL, and while the
    // side has none (its goalie was sent off).
    int goalieUnum( const SideID side ) const;
    // Whether side's goalie was sent off and no other has been appointed.
    bool goalieSentOff( const SideID side ) const
    {
        return side != NEUTRAL && discipline( side ).had_goalie && discipline( side ).goalie == -1;
    }
    // Whether player unum of side became its goalie by appointment.
    bool appointedGoalie( const SideID side, const int unum ) const;

    // Whether the server takes a freeform message of this decision: the
    // budget lasts, and play has not begun at the server (any mode but
    // play_on; a set play while the latest view shows the ball lying still)
    // or a play_on window of the freeform clock is open.
    bool canSendFreeform() const;

    // The first record with that uniform number on the own side, or on the
    // other side; null if none. Valid until the next view is taken over.
    const GlobalPlayerObject * teammate( const int unum ) const;
    const GlobalPlayerObject * opponent( const int unum ) const;

    // Whether some player is strictly closer to the ball than the kickable
    // area of its type.
    bool existKickablePlayer() const;

    // The player nearest to point (first one on ties), or null when no
    // player lies within a squared distance of 200000. Valid until the next
    // view is taken over.
    const GlobalPlayerObject * getPlayerNearestTo( const Vector2D & point ) const;

    BallStatus getBallStatus() const;

    int clientVersion() const { return M_client_version; }
    const std::shared_ptr< AudioMemory > & audioMemory() const { return M_audio_memory; }
    const GameTime & time() const { return M_time; }
    const GameTime & seeTime() const { return M_see_time; }
    SideID ourSide() const { return M_our_side; }
    // The side of the opponents: RIGHT when ours is LEFT, else LEFT.
    SideID theirSide() const { return M_our_side == LEFT ? RIGHT : LEFT; }
    const std::string & leftTeamName() const { return M_left_team_name; }
    const std::string & rightTeamName() const { return M_right_team_name; }
    const GameMode & gameMode() const { return M_game_mode; }
    const Vector2D & ballPos() const { return M_ball_pos; }
    const Vector2D & ballVel() const { return M_ball_vel; }
    // Players of the last view, in message order.
    const std::vector< GlobalPlayerObject > & allPlayers() const { return M_all_players; }
    // Records of each side, in list order; valid until the next view.
    const std::vector< const GlobalPlayerObject * > & leftPlayers() const { return M_left_players; }
    const std::vector< const GlobalPlayerObject * > & rightPlayers() const { return M_right_players; }
    // The match as it stands in the last view, as handed to the models:
    // valid while the world model is not changed.
    MatchView matchView() const;

    const PlayerTypeAnalyzer & playerTypeAnalyzer() const { return M_player_type_analyzer; }
    const StaminaModel & staminaModel() const { return M_stamina_model; }
    // The server's parameters, the rules of its player types and the types,
    // as the owning agent has read them.
    const MatchParams & params() const { return M_params; }
    // The stamina model's estimate for own player unum; null outside 1 to 11.
    const StaminaModel::Estimate * teammateStamina( const int unum ) const { return M_stamina_model.teammate( unum ); }
    // Type changes reported after kick-off since the last before_kick_off.
    int leftTypeChangeCount() const { return M_left_type_change_count; }
    int rightTypeChangeCount() const { return M_right_type_change_count; }
    // Substitutions of a side over the whole match: type changes reported
    // after the first kick-off; 0 for NEUTRAL.
    int substitutionCount( const SideID side ) const
    {
        return side == LEFT ? M_substitutions[0] : side == RIGHT ? M_substitutions[1] : 0;
    }
    // Type ids by uniform number: entry unum - 1.
    const std::array< int, MAX_UNUM > & leftHeteroID() const { return M_left_hetero_id; }
    const std::array< int, MAX_UNUM > & rightHeteroID() const { return M_right_hetero_id; }
    // Number of players of each side holding each type id.
    const std::vector< int > & leftTypeCounts() const { return M_left_type_counts; }
    const std::vector< int > & rightTypeCounts() const { return M_right_type_counts; }
    int playonStartCycle() const { return M_playon_start_cycle; }
    // Negative: no limit.
    int freeformAllowed() const { return M_freeform_allowed; }
    int freeformSent() const { return M_freeform_sent; }

    // Debug text: time, ball and every player record.
    std::ostream & print( std::ostream & os ) const;

private:
    // Moves the view's players into the list, keeping the records (and
    // their history) of players seen in the previous view.
    void takeOverPlayers( const std::vector< GlobalPlayerObject > & seen );
    void rebuildSideVectors();
    // Counts the players of a side by type id from its type table.
    void recountTypes( const SideID side );
    // Whether the server already plays on: in play_on, or in a set play
    // whose ball the latest view shows moving.
    bool playBegunAtServer() const;

    // The cards shown to one side's players, by uniform number - 1, and its
    // goalie: -1 none known or none on the field.
    struct SideDiscipline {
        std::array< bool, MAX_UNUM > booked{};
        std::array< bool, MAX_UNUM > sent_off{};
        int goalie = -1;
        bool goalie_appointed = false;
        bool had_goalie = false;  // a goalie was known before
    };
    // Takes the goalie mark and the cards of the players of a view.
    void takeOverDiscipline();
    // false, after a report, for NEUTRAL or a uniform number outside 1 to 11.
    bool checkPlayer( const SideID side, const int unum, const int line ) const;
    SideDiscipline & discipline( const SideID side ) { return M_discipline[side == LEFT ? 0 : 1]; }
    const SideDiscipline & discipline( const SideID side ) const { return M_discipline[side == LEFT ? 0 : 1]; }

    std::array< int, MAX_UNUM > & heteroTable( const SideID side )
    {
        return side == LEFT ? M_left_hetero_id : M_right_hetero_id;
    }

    const MatchParams & M_params;
    int M_client_version;
    std::shared_ptr< AudioMemory > M_audio_memory;
    Logger * M_debug_log = nullptr;  // the owner's, once set
    GameTime M_time;
    GameTime M_see_time;
    SideID M_our_side;
    std::string M_left_team_name;
    std::string M_right_team_name;
    GameMode M_game_mode;
    Vector2D M_ball_pos;
    Vector2D M_ball_vel;
    std::vector< GlobalPlayerObject > M_all_players;
    std::vector< const GlobalPlayerObject * > M_left_players;
    std::vector< const GlobalPlayerObject * > M_right_players;
    PlayerTypeAnalyzer M_player_type_analyzer;
    StaminaModel M_stamina_model;
    int M_left_type_change_count;
    int M_right_type_change_count;
    std::array< int, 2 > M_substitutions;  // LEFT, RIGHT
    std::array< int, MAX_UNUM > M_left_hetero_id;
    std::array< int, MAX_UNUM > M_right_hetero_id;
    std::vector< int > M_left_type_counts;
    std::vector< int > M_right_type_counts;
    int M_playon_start_cycle;
    int M_freeform_allowed;
    int M_freeform_sent;
    std::array< SideDiscipline, 2 > M_discipline;  // LEFT, RIGHT

    // Scratch of takeOverPlayers, kept to reuse its capacity: the list being
    // built and which old records were already taken over.
    std::vector< GlobalPlayerObject > M_next_players;
    std::vector< char > M_taken;
};

}  // namespace marl

#endif
