#ifndef MARL_PARAM_PLAYER_PARAM_H
#define MARL_PARAM_PLAYER_PARAM_H

#include <memory>
#include <string>

namespace marl {

class ParamMap;
template < typename Owner >
class ParamTable;

// The rules by which the server makes its heterogeneous player types, as
// announced in its "player_param" message: how many types exist (ids 0 to
// player_types - 1, 0 being the default type), how many substitutions a team
// may make, how many players of one non-default type a team may field
// (pt_max), whether the default type may be used more often than that
// (allow_mult_default_type), and the ranges of the types' parameters (kept,
// not used by the coach). Built-in defaults until the message arrives.
//
// Each agent holds its own (MatchParams); further instances may be built. An
// instance is neither copied nor moved: its registry points at its fields.
class PlayerParam {
public:
    // Largest player_types accepted from a message: every reader sizes its
    // tables by player_types, so a huge value must not reach them.
    static constexpr int MAX_PLAYER_TYPES = 256;

    // Defaults that other code names; the parameter table uses these, and
    // holds every other default itself.
    static constexpr int DEFAULT_PLAYER_TYPES = 7;
    static constexpr int DEFAULT_PT_MAX = 3;
    // The server sends allow_mult_default_type only from protocol version 12;
    // absent, it counts as the current server's value: the default type is
    // the goalie's alone.
    static constexpr bool DEFAULT_ALLOW_MULT_DEFAULT_TYPE = false;

private:
    // Registry of every parameter; owned, lives as long as this object.
    std::unique_ptr< ParamMap > M_param_map;

    // The parameters; paramTable() gives each its message name, its default
    // and the message forms it appears in.
    int M_player_types;
    int M_subs_max;
    int M_pt_max;
    bool M_allow_mult_default_type;
    double M_player_speed_max_delta_min;
    double M_player_speed_max_delta_max;
    double M_stamina_inc_max_delta_factor;
    double M_player_decay_delta_min;
    double M_player_decay_delta_max;
    double M_inertia_moment_delta_factor;
    double M_dash_power_rate_delta_min;
    double M_dash_power_rate_delta_max;
    double M_player_size_delta_factor;
    double M_kickable_margin_delta_min;
    double M_kickable_margin_delta_max;
    double M_kick_rand_delta_factor;
    double M_extra_stamina_delta_min;
    double M_extra_stamina_delta_max;
    double M_effort_max_delta_factor;
    double M_effort_min_delta_factor;
    int M_random_seed;
    double M_new_dash_power_rate_delta_min;
    double M_new_dash_power_rate_delta_max;
    double M_new_stamina_inc_max_delta_factor;

public:
    // Every parameter at its default and registered.
    PlayerParam();
    ~PlayerParam();

    PlayerParam( const PlayerParam & ) = delete;
    PlayerParam & operator=( const PlayerParam & ) = delete;

    // Reads one "player_param" message: the named form when version is 8 or
    // more, the fixed-order form of 19 values below. Parameters the message
    // does not carry keep their values.
    //  named form: false only when the message yielded no pairs (a damaged
    //    message stores nothing); refused pairs are reported and skipped.
    //  fixed form: false when a value could not be read (the values read
    //    before it are kept) or nothing follows the last value.
    // A null message is read as an empty one. A player_types outside
    // [1, MAX_PLAYER_TYPES] is reported on standard error and the previous
    // value kept; the result is not changed by that.
    bool parse( const char * msg, const double version );

    // The set in the named message form, names in ascending byte order.
    std::string toStr() const;

    // The fixed-order message form of protocol versions before 8, 19 values:
    // "(player_param 7 3 3 0 ... -0.002)".
    std::string toFixedStr() const;

    // Every parameter with its message name, member, default and forms: the
    // one place a parameter is described. Defaults, registration and both
    // fixed-order directions follow it.
    static const ParamTable< PlayerParam > & paramTable();

    // The registry of the parameters, in registration order.
    const ParamMap & paramMap() const { return *M_param_map; }

    int playerTypes() const { return M_player_types; }
    int subsMax() const { return M_subs_max; }
    int ptMax() const { return M_pt_max; }
    bool allowMultDefaultType() const { return M_allow_mult_default_type; }
    double playerSpeedMaxDeltaMin() const { return M_player_speed_max_delta_min; }
    double playerSpeedMaxDeltaMax() const { return M_player_speed_max_delta_max; }
    double staminaIncMaxDeltaFactor() const { return M_stamina_inc_max_delta_factor; }
    double playerDecayDeltaMin() const { return M_player_decay_delta_min; }
    double playerDecayDeltaMax() const { return M_player_decay_delta_max; }
    double inertiaMomentDeltaFactor() const { return M_inertia_moment_delta_factor; }
    double dashPowerRateDeltaMin() const { return M_dash_power_rate_delta_min; }
    double dashPowerRateDeltaMax() const { return M_dash_power_rate_delta_max; }
    double playerSizeDeltaFactor() const { return M_player_size_delta_factor; }
    double kickableMarginDeltaMin() const { return M_kickable_margin_delta_min; }
    double kickableMarginDeltaMax() const { return M_kickable_margin_delta_max; }
    double kickRandDeltaFactor() const { return M_kick_rand_delta_factor; }
    double extraStaminaDeltaMin() const { return M_extra_stamina_delta_min; }
    double extraStaminaDeltaMax() const { return M_extra_stamina_delta_max; }
    double effortMaxDeltaFactor() const { return M_effort_max_delta_factor; }
    double effortMinDeltaFactor() const { return M_effort_min_delta_factor; }
    int randomSeed() const { return M_random_seed; }
    double newDashPowerRateDeltaMin() const { return M_new_dash_power_rate_delta_min; }
    double newDashPowerRateDeltaMax() const { return M_new_dash_power_rate_delta_max; }
    double newStaminaIncMaxDeltaFactor() const { return M_new_stamina_inc_max_delta_factor; }
};

}  // namespace marl

#endif
