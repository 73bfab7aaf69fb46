#ifndef MARL_COACH_MODELS_PLAYER_TYPE_ANALYZER_H
#define MARL_COACH_MODELS_PLAYER_TYPE_ANALYZER_H

#include "marl/coach/models/match_view.h"
#include "marl/common/field.h"
#include "marl/common/game_mode.h"
#include "marl/common/game_time.h"
#include "marl/param/player_param.h"
#include "marl/geometry/vector_2d.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <limits>
#include <vector>

namespace marl {

class GlobalPlayerObject;
class PlayerType;
class PlayerTypeSet;
class ServerParam;

// Infers the hidden player types of substituted opponents by elimination.
//
// An opponent whose type the server hid is put under analysis (reset) with
// every type as a candidate. After each view of ordinary play that follows
// the previous one by one step in the same play mode, the motion between
// the two views (position, velocity, body direction, kicks, tackles) is
// compared with what each candidate could have produced; a candidate that
// cannot explain it is excluded. One candidate left: the type is determined
// and a line goes to standard output. None left: the line "no player type"
// goes out and the analysis of that opponent starts over. A type whose
// parameters never arrived cannot be told from motion: while such a type is
// open to an opponent, he is not named, unless other opponents provably
// hold it (missingTypesHeldByOthers), or the type is known lost and its
// risk is measured (setLostPlayerTypes): parameter sets drawn as the server
// draws a type go through the same checks as the known types. The share of
// them that still explain an opponent's steps, times the number of lost
// types open to him, is the risk that he holds one of those; he is named
// when the 95 % upper confidence bound of that risk is below
// MAX_LOST_TYPE_RISK, and the line then says the risk and its bound. When
// every known type is excluded and one lost type alone is left open to him
// (and some drawn set still explains his steps), he holds that one: he is
// named it, the line saying so. Steps that no known type explains are
// taken for disturbed ones, unless a lost type is open and three of them
// agree on a decay no known type has (noteLostTypeStep): those are taken as
// his type's, and exclude every known type.
//
// Every exclusion but that one, whose chance of being wrong is derived
// beside LOST_TYPE_STEPS, must hold for all motion the server can produce,
// so the bounds allow for its noise as it is drawn (each velocity component
// uniformly within +-player_rand x speed, the moment of a turn within
// +-player_rand of itself), for the rounding of the view's numbers, and the
// checks pass over a player whenever a collision, a tackle or the referee
// may have moved it or the ball. The referee's word may be lost on the way,
// so that a placement comes within one play mode: the speed check judges
// only steps whose velocity some candidate's decay explains. The turn and
// kick checks read nothing the referee moves (the body direction, the
// velocity and positions before the step) and judge every step.
//
// Owned by the world model, which hands it each view it takes over
// (update) and calls reset() when the server reports a hidden change; the
// analyzer judges what it is handed and keeps no reference to its owner.
// update() allocates nothing once the number of player types is stable.
class PlayerTypeAnalyzer {
public:
    // A set of type ids, one bit each, sized to the current number of types
    // (at most PlayerParam::MAX_PLAYER_TYPES). It reads like a vector of
    // flags by type id: [j] is 1 when j is in the set, else 0. Whole words of
    // 64 ids let the checks take the candidates of a player at once.
    class TypeIdSet {
    public:
        static constexpr int WORD_BITS = 64;
        // One id past the last type id, never a type: the checks exclude a
        // drawn parameter set under it (see forEachCandidate).
        static constexpr int DRAWN_ID = PlayerParam::MAX_PLAYER_TYPES;
        static constexpr int WORDS = ( DRAWN_ID + 1 + WORD_BITS - 1 ) / WORD_BITS;

        std::size_t size() const { return M_size; }
        int operator[]( const std::size_t j ) const
        {
            return static_cast< int >( ( M_words[j / WORD_BITS] >> ( j % WORD_BITS ) ) & 1u );
        }
        // The same after a check of j: std::out_of_range from size() on.
        int at( const std::size_t j ) const;

        // The words that hold ids below size(), and the ids of word w that
        // are below size().
        int wordCount() const { return static_cast< int >( ( M_size + WORD_BITS - 1 ) / WORD_BITS ); }
        std::uint64_t word( const int w ) const { return M_words[w]; }
        std::uint64_t wordRange( const int w ) const;

        // Adds (in true) or removes id j, below size().
        void assign( const int j, const bool in );
        void insert( const int j ) { assign( j, true ); }
        // Empties the set and sizes it to n ids (0 to MAX_PLAYER_TYPES).
        void clear( const int n );
        // Sizes the set to n ids (0 to MAX_PLAYER_TYPES), keeping those
        // below n.
        void resize( const int n );

    private:
        std::array< std::uint64_t, WORDS > M_words{};
        std::size_t M_size = 0;
    };

    // A range of decays [lo, hi]; empty when lo > hi.
    struct DecayRange {
        double lo = 0.0;
        double hi = std::numeric_limits< double >::infinity();

        void intersect( const DecayRange & other )
        {
            lo = std::max( lo, other.lo );
            hi = std::min( hi, other.hi );
        }
        bool empty() const { return lo > hi; }
        bool holds( const double decay ) const { return lo <= decay && decay <= hi; }
    };

    // What the analyzer keeps of one player between two views. Teammate
    // entries use only the motion and the turned, kicked and tackling flags.
    struct Data {
        bool M_turned;          // the body direction changed in this step
        bool M_kicked;          // the player kicked in this step
        bool M_tackling;        // the player is tackling in this view
        bool M_maybe_referee;   // the referee may have moved the player
        bool M_maybe_collided;  // the player may have collided
        // no candidate's decay explains the step: something other than the
        // player moved it (a collision, a post, the referee), and the speed
        // check passes it over
        bool M_broke_decay_law;
        Vector2D M_pos;  // position in the previous view
        Vector2D M_vel;  // velocity in the previous view
        double M_body;   // body direction in the previous view; -360: none yet
        // the excluded type ids; sized to the number of types
        TypeIdSet M_excluded;
        // The drawn parameter sets of the lost types (see
        // setLostPlayerTypes) that no step excluded, one bit each, by the
        // sets' order; empty while no type is known lost.
        std::vector< std::uint64_t > M_open_draws;
        // The steps that no known candidate explained while types were
        // known lost (see checkPlayerDecay), since the analysis began, and
        // the decays that all of them allow.
        int M_lost_decay_steps;
        DecayRange M_lost_decays;
        // 0: default type, not under analysis; -1: under analysis;
        // otherwise the determined type id
        int M_type;
        // the risk of the lost types that the determination gave (see
        // name); -1 when it gave none or the type is not determined
        double M_named_risk;

        Data();

        // Clears the exclusions (n entries) and holds the default type.
        void setDefaultType( const int n );
        // Clears the exclusions (n entries) and the steps taken for a lost
        // type's, opens every drawn set again and puts the player under
        // analysis.
        void setUnknownType( const int n );
    };

    static constexpr int MAX_UNUM = PLAYERS_PER_SIDE;

    // The parameter sets drawn for the lost types, one pool for all of them:
    // the server draws every type alike and independently, so the share of
    // the pool that explains an opponent's steps estimates the same chance
    // p for each lost type. The survivors of n sets are binomial (n, p);
    // the rule takes the 95 % upper confidence bound of p they give
    // (lostTypeRiskBound). With no survivor it is 1 - 0.05^(1/n), about
    // 3 / n: 0.000046 here, low enough for 21 lost types open at once; with
    // one open, up to 52 survivors (a share of 0.0008) keep the bound below
    // 1 in 1000, so that the bound costs little beside the share itself. A
    // set takes 20 bytes (1.3 MB in all) and a bit per opponent; the checks
    // judge the sets still open, most of which go at the first step the
    // decay law judges. A multiple of the word size, so that the sets fill
    // whole words.
    static constexpr int LOST_TYPE_DRAWS = 65536;
    // An opponent to whom lost types are open is named only when the 95 %
    // upper confidence bound of their summed risk is below this.
    static constexpr double MAX_LOST_TYPE_RISK = 0.001;
    // The confidence of that bound.
    static constexpr double LOST_TYPE_RISK_CONFIDENCE = 0.95;

    // Reads the given parameter sets, those of the world model's owner (the
    // tests use their own); every reference must outlive the analyzer. The
    // sets are read at each update,
    // so later changes to them are seen.
    PlayerTypeAnalyzer( const ServerParam & server_param, const PlayerParam & player_param,
                        const PlayerTypeSet & player_types );

    PlayerTypeAnalyzer( const PlayerTypeAnalyzer & ) = delete;
    PlayerTypeAnalyzer & operator=( const PlayerTypeAnalyzer & ) = delete;

    // Judges the step to view, handed by the world model after every view
    // it takes over; does nothing when called again for the same time.
    void update( const MatchView & view );

    // The server's parameters were lost (true), or have arrived after all.
    // The checks' bounds rest on the server's noise and sizes, and the
    // built-in values are an older server's (player_rand 0.05 where the
    // server has 0.1): no exclusion made with them could be trusted. While
    // they are lost, no step is judged and no opponent is named.
    void setServerParamLost( const bool lost ) { M_server_param_lost = lost; }

    // Where the lines of determined types and restarted analyses go:
    // standard output until the owner names its own stream, which must
    // outlive the analyzer.
    void setReportStream( std::ostream & os ) { M_report = &os; }
    bool serverParamLost() const { return M_server_param_lost; }

    // The player_type messages of these type ids were lost, and the server
    // parameters and player_param in force are those it will play by (read
    // or assumed): draws LOST_TYPE_DRAWS parameter sets as the server draws
    // a type (drawPlayerType), from a fixed seed so that a replay draws the
    // same, and opens them all to every opponent. Ids outside 1 to
    // player_types - 1 are left out (type 0 is the server parameters').
    // Allocates: called once, when the loss is known; a later call replaces
    // the draws.
    void setLostPlayerTypes( const std::vector< int > & ids );
    // The ids of setLostPlayerTypes that were kept, ascending.
    const std::vector< int > & lostPlayerTypes() const { return M_lost_ids; }

    // The chance that a lost type open to opponent unum, under analysis,
    // explains the steps judged so far, as the drawn sets measure it: the
    // share of them that no step excluded, times the number of lost types
    // open to him. 0 when no lost type is open to him; -1 when a type open
    // to him has missing parameters and is not known lost (its risk is not
    // measured), or for a number outside 1 to 11.
    double lostTypeRisk( const int unum ) const;
    // The 95 % upper confidence bound of that chance (see LOST_TYPE_DRAWS):
    // worked out only below MAX_LOST_TYPE_RISK for one lost type, 1 where
    // the count of open sets is beyond that. 0 and -1 as lostTypeRisk.
    double lostTypeRiskBound( const int unum ) const;

    // Puts opponent unum (1 to 11) under analysis again, all types being
    // candidates; called when the server reports a hidden type change of
    // that opponent. The step to the next view is not judged: it may still
    // be the old type's. Another number is reported on standard error.
    void reset( const int unum );

    // The type held for opponent unum: 0 the default type, -1 unknown (under
    // analysis), otherwise the inferred type id. -1 for a uniform number
    // outside 1 to 11.
    int opponentType( const int unum ) const;

    // The risk of the lost types open to opponent unum that his
    // determination gave, as its line says it; -1 when the line gave none,
    // when he is not determined, or for a number outside 1 to 11.
    double determinationRisk( const int unum ) const;

    // The type ids opponent unum may still hold, ascending: its type alone
    // once known (the default type, or the one determined); while it is
    // under analysis, the known types that no step excluded and no other
    // opponent holds up to pt_max. Empty for a number outside 1 to 11.
    // Allocates: not for the hot path.
    std::vector< int > candidateTypes( const int unum ) const;

    // What is kept of teammate or opponent unum (1 to 11); null for another
    // number.
    const Data * teammateData( const int unum ) const;
    const Data * opponentData( const int unum ) const;

    // Number of opponents holding each type id as far as determined, counted
    // at each analysis (entry 0 counts the goalie's use of the default type).
    // A type held pt_max times is no candidate for anyone else; it is free
    // again once a holder is put under analysis.
    const std::vector< int > & typeUseCount() const { return M_type_use_count; }

    const GameTime & updatedTime() const { return M_updated_time; }

private:
    using DataArray = std::array< Data, MAX_UNUM >;

    // update's work on the view M_view, at its time now.
    void judge( const GameTime & now );

    // A known type and what the checks take from it.
    struct TypeLimits {
        const PlayerType * type = nullptr;
        double decay = 0.0;           // player_decay
        double decay_rounding = 0.0;  // the rounding of the printed decay
        double max_accel = 0.0;       // the largest dash acceleration
        double max_step = 0.0;        // the longest step, noise included
        double kickable_area = 0.0;   // the kickable area
        double inertia_moment = 0.0;  // inertia_moment
    };
    // A drawn parameter set: what the checks take from it (as TypeLimits
    // does), in single precision so that many fit in little memory. Each
    // set is one sample of the continuous draw; one a change in the eighth
    // digit away is as good a sample.
    struct DrawnLimits {
        float decay;
        float max_accel;
        float max_step;
        float kickable_area;
        float inertia_moment;
    };
    using Records = std::vector< const GlobalPlayerObject * >;

    // player_types of the player parameters, within 0 to MAX_PLAYER_TYPES.
    int typeCount() const;
    // Fits every exclusion vector, the use counts and the table of known
    // types to the current number of types.
    void fitToTypeCount( const int n );
    // Takes the known types and their limits anew from the type set.
    void refreshTypeLimits();
    // Whether some opponent is under analysis.
    bool anyUnderAnalysis() const;

    // Stores the ball and every listed player's motion for the next step.
    void updateLastData();
    // Clears the exclusions of every opponent under analysis: at a
    // stoppage, where a substitution whose word was lost may have come.
    void forgetStepsOfUndetermined();
    // Runs the checks and decides for every opponent under analysis.
    void analyze();
    // Counts the current holders of each type into M_type_use_count.
    void countTypeHolders();
    // Marks type j taken (held by pt_max opponents already, so no candidate
    // for anyone else) when its use count has reached pt_max.
    void markIfTaken( const int j );
    void decide( const GlobalPlayerObject & opponent, Data & data );
    // The types data's player may still hold in word w of the type ids,
    // whether their parameters arrived or not: not excluded, not taken.
    std::uint64_t openWord( const Data & data, const int w ) const;
    // Whether every type whose parameters are missing and that opponent
    // self may still hold is provably held by other opponents: some k of
    // them under analysis may hold k types between them, all of them, and
    // no type is held twice (pt_max 1, the default type the goalie's).
    // False where that rule does not hold, or where the types open to a
    // group number fewer than its players (a wrong exclusion).
    bool missingTypesHeldByOthers( const Data & self );

    // Marks who turned in this step and who is tackling in this view.
    void checkTurnAndTackle();
    void checkReferee();
    void checkCollisions();
    void checkKick();
    void checkPlayerDecay();
    void checkPlayerSpeedMax();
    void checkTurnMoment();

    // Draws the LOST_TYPE_DRAWS parameter sets into M_drawn_limits.
    void drawLostTypes();
    // Fills M_share_bounds (see there).
    void tabulateShareBounds();
    // Takes a step of data's player that no known candidate explains, with
    // the decays range that explain it, as one of a lost type's (see
    // checkPlayerDecay); excludes what does not explain them once enough
    // such steps agree.
    void noteLostTypeStep( Data & data, const DecayRange & range );
    // Widens the bounds taken from the known types (refreshTypeLimits) by
    // those of the drawn sets, so that no check passes a set over that it
    // would have judged.
    void widenByDrawnSets();
    // What the drawn sets tell of the lost types open to data's player.
    struct LostTypeOdds {
        // false: a type open to him has missing parameters and is not known
        // lost; the rest is then meaningless
        bool measured = true;
        int open_types = 0;  // the lost types open to him
        int open_type = -1;  // the highest of them by id; -1: none
        int survivors = 0;   // the drawn sets no step of his excluded
        // lostTypeRisk and lostTypeRiskBound of these
        double risk() const;
        double bound( const std::vector< double > & share_bounds ) const;
    };
    LostTypeOdds lostTypeOdds( const Data & data ) const;
    // Writes the determination of the opponent: type, and after it note
    // (" (...)") when not empty; keeps risk, the risk of the lost types
    // that note says (-1 for a note that says none), as determinationRisk.
    void name( const GlobalPlayerObject & opponent, Data & data, const int type, const char * note, const double risk );
    // Writes the line that no type is left to the opponent and starts his
    // analysis over.
    void restart( const GlobalPlayerObject & opponent, Data & data );

    // Whether, at a set play of ours, the referee may have cleared an
    // opponent at pos away from the ball or out of the penalty area. Within
    // an analysis only: it reads M_our_set_play.
    bool maybeClearedAtOurSetPlay( const Vector2D & pos ) const;

    // Whether, at a set play of the other side, the referee may have moved
    // away a teammate that had just collided with this opponent. Within an
    // analysis only, like maybeClearedAtOurSetPlay.
    bool nearTeammateClearedAway( const GlobalPlayerObject & opponent ) const;
    // Whether a player at pos in the last view may have been inside what
    // the referee clears at a set play of play mode mode after one step.
    bool withinStepOfClearance( const Vector2D & pos, GameMode::Type mode ) const;

    // Whether a tackle or a collision may have moved the ball, which views
    // without kick marks cannot tell from a kick.
    bool ballMaybeMovedOtherwise() const;

    // Whether the ball moved otherwise than rolling freely since the
    // previous view.
    bool ballKicked() const;

    const Records & teammates() const;
    const Records & opponents() const;
    // The entry of a record's uniform number in data; null outside 1 to 11.
    static Data * entryOf( DataArray & data, const GlobalPlayerObject & player );
    // The candidates of data in word w of the type ids: known, not
    // excluded, not taken by others.
    std::uint64_t candidateWord( const Data & data, const int w ) const;
    // Calls f( j, limits of j ) for each candidate type j of data, by id.
    template < typename F >
    void forEachKnownCandidate( const Data & data, F f ) const;
    // The same, then f( TypeIdSet::DRAWN_ID, limits of the set ) for each
    // drawn set open to data; f may exclude j, and a drawn set it excludes
    // is closed to data.
    template < typename F >
    void forEachCandidate( Data & data, F f ) const;

    // the view of the update in progress; null between updates
    const MatchView * M_view;
    std::ostream * M_report = &std::cout;
    const ServerParam & M_server_param;
    const PlayerParam & M_player_param;
    const PlayerTypeSet & M_player_types;

    GameTime M_updated_time;
    int M_play_mode;
    Vector2D M_prev_ball_pos;
    Vector2D M_prev_ball_vel;
    DataArray M_teammate_data;
    DataArray M_opponent_data;
    std::vector< int > M_type_use_count;

    // The known types by id below the current number of types (type null
    // for an id the type set does not know), with the limits the checks
    // take from them. Refreshed at each analysis.
    std::vector< TypeLimits > M_type_limits;
    // The ids of those known types. Refreshed with them.
    TypeIdSet M_known_types;
    // The types held pt_max times, as marked by markIfTaken.
    TypeIdSet M_taken_types;
    // Scratch of missingTypesHeldByOthers: the types open to each group of
    // the other opponents, by the group's bits; sized once, for ten.
    std::vector< std::array< std::uint64_t, TypeIdSet::WORDS > > M_group_types;
    // The smallest largest dash acceleration and longest step of the known
    // types: a step within both excludes none. Refreshed with them.
    double M_least_max_accel;
    double M_least_max_step;
    // The longest step of any type: how far a teammate may have run in one
    // step. Infinite while a type's parameters are missing. Refreshed with
    // them.
    double M_greatest_max_step;
    // Whether the play mode is a set play of ours; taken at each analysis.
    bool M_our_set_play;
    // see setServerParamLost
    bool M_server_param_lost;

    // The largest squared kickable area of those types; -1 when none is
    // known. Refreshed with them.
    double M_max_kickable_area2;
    // The largest rounding of those types' printed decays. Refreshed with
    // them.
    double M_max_decay_rounding;
    // From the smallest to the largest decay of those types. Refreshed with
    // them.
    DecayRange M_known_decays;

    // The ids of the lost types (setLostPlayerTypes), ascending, and the
    // same as a set.
    std::vector< int > M_lost_ids;
    TypeIdSet M_lost_types;
    // The LOST_TYPE_DRAWS drawn sets, one pool for every lost id (see
    // there), in the order of their decays; empty while no type is known
    // lost.
    std::vector< DrawnLimits > M_drawn_limits;
    // The 95 % upper confidence bound of the share p of the drawn sets that
    // explain an opponent's steps, by the number of survivors s, for each s
    // whose bound is below MAX_LOST_TYPE_RISK: more survivors bound the
    // risk beyond it. Taken when the sets are drawn.
    std::vector< double > M_share_bounds;
    // What the checks take from the drawn sets as a whole, as the members
    // above take it from the known types: the range of their decays, their
    // largest decay rounding, their smallest largest dash acceleration and
    // longest step, and their largest squared kickable area (-1: no set).
    // Taken when they are drawn.
    DecayRange M_drawn_decays;
    double M_drawn_max_decay_rounding;
    double M_drawn_least_max_accel;
    double M_drawn_least_max_step;
    double M_drawn_max_kickable_area2;
};

}  // namespace marl

#endif
