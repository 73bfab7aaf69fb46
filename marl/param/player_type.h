#ifndef MARL_PARAM_PLAYER_TYPE_H
#define MARL_PARAM_PLAYER_TYPE_H

#include "marl/geometry/angle_deg.h"
#include "marl/geometry/vector_2d.h"

#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace marl {

class PlayerParam;
class ServerParam;

// One heterogeneous player type: the eleven parameters the server announces
// in a "player_type" message, the abilities derived from them and from the
// server parameters (kickable area, the speed full-power dashes really reach,
// the distances covered by repeated full-power dashes), and the prediction
// formulas other parts use to reason about the type.
//
// A small value type, copied freely. A type is fully built by one of its
// constructors; there are no setters. Every derived value and every
// prediction is finite for finite parameters: where a formula has no
// meaning (a zero divisor, a negative square root) the operation documents
// the value it gives instead.
class PlayerType {
public:
    // The dash distance table holds at most this many entries.
    static constexpr int MAX_DASH_TABLE_SIZE = 50;

    // The parameters a player_type message carries beyond the eleven, from
    // protocol 14 (the first three), 18 (the next eleven) and 19 (the last
    // four) on, in the order the server sends them. The coach keeps them
    // with the type and prints them; none enters a derived value.
    enum FurtherParam {
        KICK_POWER_RATE,
        FOUL_DETECT_PROBABILITY,
        CATCHABLE_AREA_L_STRETCH,
        UNUM_FAR_LENGTH,
        UNUM_TOO_FAR_LENGTH,
        TEAM_FAR_LENGTH,
        TEAM_TOO_FAR_LENGTH,
        PLAYER_MAX_OBSERVATION_LENGTH,
        BALL_VEL_FAR_LENGTH,
        BALL_VEL_TOO_FAR_LENGTH,
        BALL_MAX_OBSERVATION_LENGTH,
        FLAG_CHG_FAR_LENGTH,
        FLAG_CHG_TOO_FAR_LENGTH,
        FLAG_MAX_OBSERVATION_LENGTH,
        DIST_NOISE_RATE,
        FOCUS_DIST_NOISE_RATE,
        LAND_DIST_NOISE_RATE,
        LAND_FOCUS_DIST_NOISE_RATE,
        FURTHER_PARAM_COUNT,
    };

    // One further parameter: its message name, a short column title for the
    // type table, and the first protocol version that carries it.
    struct FurtherParamInfo {
        const char * name;
        const char * column;
        double since_version;
    };
    static const FurtherParamInfo FURTHER_PARAMS[FURTHER_PARAM_COUNT];

private:
    int M_id;  // 0 default type, 1.. the server's others, -1 dummy

    double M_player_speed_max;
    double M_stamina_inc_max;
    double M_player_decay;
    double M_inertia_moment;
    double M_dash_power_rate;
    double M_player_size;
    double M_kickable_margin;
    double M_kick_rand;
    double M_extra_stamina;
    double M_effort_max;
    double M_effort_min;
    // NaN: not announced (a message below protocol 14, or a built type)
    double M_further[FURTHER_PARAM_COUNT];

    // derived
    double M_kickable_area;
    double M_real_speed_max;
    double M_player_speed_max2;
    double M_real_speed_max2;
    int M_cycles_to_reach_max_speed;  // -1: not within the dash table
    // entry i: total distance after i + 1 full-power dashes from standstill
    std::vector< double > M_dash_distance_table;

public:
    // The default type (id 0): the parameters of the same names in param,
    // effort_max from effort_init.
    explicit PlayerType( const ServerParam & param );

    // A type read from a whole "player_type" message: the named form
    // "(player_type (id N)(name value)...)", further parameters included,
    // when version is 8 or more, the
    // fixed form "(player_type N v1 ... v11)" below. The fields start as the
    // default type's (id 0 included), so whatever the message fails to carry
    // keeps that value; read errors of the named form are reported on
    // standard error and end the reading. Non-finite values are refused as
    // read errors. A null message is read as an empty one.
    PlayerType( const ServerParam & param, const char * msg, const double version );

    // A type from its parameters in field order. An id outside
    // [-1, PlayerParam::MAX_PLAYER_TYPES) is reported on standard error; the
    // type is built all the same (a set refuses types beyond its
    // player_types when it is full).
    PlayerType( const ServerParam & param, const int id, const double player_speed_max, const double stamina_inc_max,
                const double player_decay, const double inertia_moment, const double dash_power_rate,
                const double player_size, const double kickable_margin, const double kick_rand,
                const double extra_stamina, const double effort_max, const double effort_min )
        : M_id( id )
        , M_player_speed_max( player_speed_max )
        , M_stamina_inc_max( stamina_inc_max )
        , M_player_decay( player_decay )
        , M_inertia_moment( inertia_moment )
        , M_dash_power_rate( dash_power_rate )
        , M_player_size( player_size )
        , M_kickable_margin( kickable_margin )
        , M_kick_rand( kick_rand )
        , M_extra_stamina( extra_stamina )
        , M_effort_max( effort_max )
        , M_effort_min( effort_min )
    {
        clearFurtherParams();
        reportInvalidId();
        initAdditionalParams( param );
    }

    int id() const { return M_id; }

    double playerSpeedMax() const { return M_player_speed_max; }
    double staminaIncMax() const { return M_stamina_inc_max; }
    double playerDecay() const { return M_player_decay; }
    double inertiaMoment() const { return M_inertia_moment; }
    double dashPowerRate() const { return M_dash_power_rate; }
    double playerSize() const { return M_player_size; }
    double kickableMargin() const { return M_kickable_margin; }
    double kickRand() const { return M_kick_rand; }
    double extraStamina() const { return M_extra_stamina; }
    double effortMax() const { return M_effort_max; }
    double effortMin() const { return M_effort_min; }
    // The value of a further parameter as the type's message announced it;
    // NaN when it did not.
    double furtherParam( const FurtherParam param ) const { return M_further[param]; }
    // Whether the message announced any further parameter.
    bool hasFurtherParams() const;

    double kickableArea() const { return M_kickable_area; }
    double realSpeedMax() const { return M_real_speed_max; }
    double playerSpeedMax2() const { return M_player_speed_max2; }
    double realSpeedMax2() const { return M_real_speed_max2; }
    // Full-power dashes from standstill until the speed is within 0.01 of
    // real speed max; -1 when the dash table ends first.
    int cyclesToReachMaxSpeed() const { return M_cycles_to_reach_max_speed; }
    const std::vector< double > & dashDistanceTable() const { return M_dash_distance_table; }

    // Kick power rate for a ball at dist metres (centre to centre) and
    // dir_diff degrees off the body. With a kickable margin of 0 or less the
    // distance term is left out.
    double kickRate( const ServerParam & param, const double dist, const double dir_diff ) const;

    // Acceleration per unit of dash power for this effort, dashing dir degrees
    // off the body (uses param.dashDirRate).
    double dashRate( const ServerParam & param, const double effort, const double dir ) const;

    // Dashes of this power from standstill until the speed is within 0.01 of
    // the speed they reach. -1 when that speed cannot be reached or the count
    // does not fit an int (power 0, a decay of 1 or more); 1 for a decay of 0
    // or less (no speed is carried over).
    int cyclesToReachMaxSpeed( const double dash_power ) const;

    // Full-power dashes from standstill needed to cover dist metres: 0 up to
    // 0.001, then from the dash table, and beyond it at real speed max. -1 when
    // the distance can never be covered (real speed max not positive, dist not
    // finite) or the count does not fit an int.
    int cyclesToReachDistance( const double dist ) const;

    // Dash power that keeps player_speed_max with this effort, at most
    // max_dash_power; max_dash_power when effort × dash_power_rate is not
    // positive.
    double getDashPowerToKeepMaxSpeed( const ServerParam & param, const double effort ) const;

    // Applies one dash of this power to stamina, effort and recovery (the
    // server's stamina model). A backward dash costs twice its power.
    void predictStaminaAfterOneDash( const ServerParam & param, const double dash_power, double * stamina,
                                     double * effort, double * recovery ) const;

    // Dashes of this power that leave stamina above the level at which
    // recovery starts to drop. 0 when even the first one does not; the
    // largest int when a dash costs no more than recovery gives back (the
    // stamina never drops).
    int getMaxDashCyclesSavingStamina( const ServerParam & param, const double dash_power, const double stamina,
                                       const double recovery ) const;

    // Applies n dashes of this power (none when n <= 0): those that keep
    // recovery in one step (effort and recovery unchanged, stamina capped at
    // stamina_max), the rest one by one.
    void predictStaminaAfterDashes( const ServerParam & param, const double dash_power, const int n_dash,
                                    double * stamina, double * effort, double * recovery ) const;

    // Applies n cycles without dashing (none when n <= 0); recovery is only
    // read.
    void predictStaminaAfterWait( const ServerParam & param, const int n_wait, double * stamina, double * effort,
                                  const double recovery ) const;

    // Caps an acceleration of *accel_mag along accel_dir so that vel plus it
    // stays within player_speed_max. Returns false and leaves *accel_mag when
    // no cap is needed; otherwise sets *accel_mag to the length along
    // accel_dir that ends on the speed limit (negative when only a
    // backward acceleration does) and returns true. When vel alone is already
    // faster than the limit sideways to accel_dir, the result is the length
    // that cancels vel along accel_dir.
    bool normalizeAccel( const Vector2D & vel, const AngleDeg & accel_dir, double * accel_mag ) const;

    // The same for an acceleration vector: returns false when no cap is
    // needed, otherwise scales *accel to the capped length (an acceleration
    // shorter than 1e-6 is left as it is) and returns true.
    bool normalizeAccel( const Vector2D & vel, Vector2D * accel ) const;

    // The type in the named message form:
    // "(player_type (id 0)(player_speed_max 1.2)...(effort_min 0.6))", then
    // the further parameters announced.
    std::string toStr() const;

    // The type in the fixed-order form of protocol versions before 8, the
    // id then the parameters in field order: "(player_type 0 1.2 45 ... 0.6)".
    std::string toFixedStr() const;

    // "player_type id : N" and one "  name : value" line per parameter,
    // further parameters announced included.
    std::ostream & print( std::ostream & os ) const;

private:
    // The eleven parameters in field order with their message names; both
    // message forms, toStr, toFixedStr and print follow this table.
    struct ParamField {
        const char * name;
        double PlayerType::*field;
    };
    static const ParamField PARAM_FIELDS[11];

    void setDefaultParam( const ServerParam & param );
    // Every further parameter not announced.
    void clearFurtherParams();
    // One line on standard error for an id outside [-1, player_types).
    void reportInvalidId() const;
    void parseNamedForm( const char * msg );
    void parseFixedForm( const char * msg );
    // Computes every derived value from the parameters.
    void initAdditionalParams( const ServerParam & param );
    // Length along accel_dir that brings vel plus the acceleration onto the
    // speed limit.
    double cappedAccelLength( const Vector2D & vel, const AngleDeg & accel_dir ) const;
};

// Every player type the coach knows, keyed by id, plus the dummy type that
// stands for an unknown type (id -1): a copy of the default type, and the
// fastest type once all player_types types are known.
//
// Each agent holds its own set (MatchParams). Pointers returned by get() stay valid as long as
// the set lives; the dummy type's pointer keeps pointing at the current dummy.
class PlayerTypeSet {
private:
    const PlayerParam & M_player_param;  // read for player_types; must outlive the set
    std::map< int, PlayerType > M_player_type_map;
    PlayerType M_dummy_type;

public:
    // An empty set with the built-in dummy type, then resetDefaultType(param).
    PlayerTypeSet( const ServerParam & param, const PlayerParam & player_param );

    PlayerTypeSet( const PlayerTypeSet & ) = delete;
    PlayerTypeSet & operator=( const PlayerTypeSet & ) = delete;

    // Adds a copy of type under its id while fewer than player_types types
    // are known; an id already known is kept and the copy dropped without a
    // word. The insert that completes the set chooses the dummy type. A full
    // set refuses the type with a line on standard error.
    void insert( const PlayerType & type );

    // Makes the default type built from param the entry of id 0 (replacing
    // the one built from earlier parameters) and the dummy type; a complete
    // set then chooses its dummy type again.
    void resetDefaultType( const ServerParam & param );

    // Makes the fastest known type the dummy type: walking the ids upwards, a
    // type replaces the current dummy when its player_speed_max is greater,
    // or within 0.01 of it and it reaches its top speed in fewer cycles (a
    // type that does not reach it within its dash table counts as slowest).
    void createDummyType();

    // id -1: the dummy type; a known id: that type; otherwise null, after a
    // line on standard error. Callers must test the result.
    const PlayerType * get( const int id ) const;

    const std::map< int, PlayerType > & playerTypeMap() const { return M_player_type_map; }
    const PlayerType & dummyType() const { return M_dummy_type; }

    // "All Player Types:" then every type's print, ids ascending.
    std::ostream & print( std::ostream & os ) const;
};

}  // namespace marl

#endif
