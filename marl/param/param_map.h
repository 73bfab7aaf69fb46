#ifndef MARL_PARAM_PARAM_MAP_H
#define MARL_PARAM_PARAM_MAP_H

#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace marl {

// The values a number option accepts: from min up to max, max included
// unless max_open. An infinite max leaves the values unbounded above.
struct ParamRange {
    double min;
    double max;
    bool max_open = false;

    bool contains( const double v ) const { return v >= min && ( max_open ? v < max : v <= max ); }

    // "1 to 65535", "at least 1", "1 up to (not including) 14".
    std::string text() const;
};

// One registered option: its names, its help text and the variable it writes.
// The variable belongs to whoever registered it and must outlive every use of
// the entity.
class ParamEntity {
private:
    // "--name" on the command line, the key in files and messages
    const std::string M_long_name;
    // "-name" on the command line; may be empty
    const std::string M_short_name;
    // one paragraph of help text; may be empty
    const std::string M_description;
    // the values a number option accepts; unset: any of its type
    std::optional< ParamRange > M_range;

protected:
    ParamEntity( const std::string & long_name, const std::string & short_name, const char * description );

public:
    ParamEntity( const ParamEntity & ) = delete;
    ParamEntity & operator=( const ParamEntity & ) = delete;

    virtual ~ParamEntity() = default;

    const std::string & longName() const { return M_long_name; }
    const std::string & shortName() const { return M_short_name; }
    const std::string & description() const { return M_description; }
    const std::optional< ParamRange > & range() const { return M_range; }

    // Narrows the values a number option accepts; analyze() refuses the
    // values outside, leaving the variable unchanged.
    void setRange( const ParamRange & range ) { M_range = range; }

    // The help text: the description, then the range when there is one.
    std::string helpText() const;

    // A switch takes no value on the command line.
    virtual bool isSwitch() const { return false; }

    // Converts the value text and stores it in the bound variable. Returns
    // true when the value was accepted; a refused value (not of the option's
    // type, or outside its range) leaves the variable unchanged. Writes
    // nothing: the caller names the option in its own one line.
    virtual bool analyze( const std::string & value ) = 0;

    // Writes the option's command-line form: "--long [ -short ] <Value>".
    virtual std::ostream & printFormat( std::ostream & os ) const;

    // Writes the current value of the bound variable.
    virtual std::ostream & printValue( std::ostream & os ) const = 0;
};

using ParamPtr = std::shared_ptr< ParamEntity >;

// An option of type T, for T = int, double, std::string (and bool, below).
// Numbers must take up the whole value text.
template < typename T >
class ParamGeneric : public ParamEntity {
private:
    T * M_value_ptr;  // not owned

public:
    ParamGeneric( const std::string & long_name, const std::string & short_name, T * value_ptr,
                  const char * description = "" )
        : ParamEntity( long_name, short_name, description )
        , M_value_ptr( value_ptr )
    {}

    bool analyze( const std::string & value ) override;
    std::ostream & printValue( std::ostream & os ) const override;
};

extern template class ParamGeneric< int >;
extern template class ParamGeneric< double >;
extern template class ParamGeneric< std::string >;

// A bool option, given one of the words true/on/1/yes or false/off/0/no.
// When negated, the variable holds the inverse of the given value.
template <>
class ParamGeneric< bool > : public ParamEntity {
private:
    const bool M_negate;  // store and show the inverse
    bool * M_value_ptr;   // not owned

public:
    ParamGeneric( const std::string & long_name, const std::string & short_name, bool * value_ptr,
                  const char * description = "", const bool negate = false );

    bool analyze( const std::string & value ) override;
    std::ostream & printValue( std::ostream & os ) const override;
};

// A bool option that takes no value on the command line: naming it turns it
// on (off when negated).
class ParamSwitch : public ParamEntity {
private:
    const bool M_negate;  // store and show the inverse
    bool * M_value_ptr;   // not owned

public:
    ParamSwitch( const std::string & long_name, const std::string & short_name, bool * value_ptr,
                 const char * description = "", const bool negate = false );

    bool isSwitch() const override { return true; }

    bool analyze( const std::string & value ) override;
    std::ostream & printFormat( std::ostream & os ) const override;
    std::ostream & printValue( std::ostream & os ) const override;
};

// Registration wrappers: each chooses the kind of entity a bool variable is
// registered as. The pointer must not be null.

// A plain switch.
struct BoolSwitch {
    bool * ptr_;
    explicit BoolSwitch( bool * ptr );
};

// A bool option that stores the inverse of its value.
struct NegateBool {
    bool * ptr_;
    explicit NegateBool( bool * ptr );
};

// A switch that stores the inverse: naming it turns its variable off.
struct NegateSwitch {
    bool * ptr_;
    explicit NegateSwitch( bool * ptr );
};

// True when the entity's long name equals the given one.
class LongNamePredicate {
private:
    const std::string M_long_name;

public:
    explicit LongNamePredicate( const std::string & long_name )
        : M_long_name( long_name )
    {}

    bool operator()( const ParamPtr & param ) const { return param && param->longName() == M_long_name; }
};

// A named group of options. Entities are shared between the registration list
// and the two lookup maps; the variables they write belong to the registering
// object and must outlive every use of the map.
class ParamMap {
public:
    // Front end of registration: every call creates one entity and returns the
    // registrar, so that a table of options is one chain of calls:
    //   map.add()("port", "p", &port)("host", "h", &host, "server host");
    class Registrar {
    private:
        ParamMap & M_param_map;

    public:
        explicit Registrar( ParamMap & param_map )
            : M_param_map( param_map )
        {}

        Registrar & operator()( const std::string & long_name, const std::string & short_name, bool * value,
                                const char * description = "" );
        Registrar & operator()( const std::string & long_name, const std::string & short_name, int * value,
                                const char * description = "" );
        Registrar & operator()( const std::string & long_name, const std::string & short_name, double * value,
                                const char * description = "" );
        // A number option that accepts the values of range only.
        Registrar & operator()( const std::string & long_name, const std::string & short_name, int * value,
                                const char * description, const ParamRange & range );
        Registrar & operator()( const std::string & long_name, const std::string & short_name, double * value,
                                const char * description, const ParamRange & range );
        Registrar & operator()( const std::string & long_name, const std::string & short_name, std::string * value,
                                const char * description = "" );
        Registrar & operator()( const std::string & long_name, const std::string & short_name, const BoolSwitch & value,
                                const char * description = "" );
        Registrar & operator()( const std::string & long_name, const std::string & short_name, const NegateBool & value,
                                const char * description = "" );
        Registrar & operator()( const std::string & long_name, const std::string & short_name,
                                const NegateSwitch & value, const char * description = "" );

    private:
        // Registers an option of kind Param over value_ptr (extra goes to the
        // Param constructor after the description); a null pointer is refused
        // with one line on standard error.
        template < typename Param, typename T, typename... Extra >
        Registrar & addOption( const std::string & long_name, const std::string & short_name, T * value_ptr,
                               const char * description, Extra... extra );
    };

private:
    Registrar M_registrar;
    std::string M_group_name;
    std::vector< ParamPtr > M_parameters;  // registration order
    std::map< std::string, ParamPtr > M_long_name_map;
    std::map< std::string, ParamPtr > M_short_name_map;  // only non-empty short names

public:
    ParamMap();
    explicit ParamMap( const std::string & group_name );

    // The registrar refers to this map, so a map is never copied.
    ParamMap( const ParamMap & ) = delete;
    ParamMap & operator=( const ParamMap & ) = delete;

    const std::string & groupName() const { return M_group_name; }
    const std::vector< ParamPtr > & parameters() const { return M_parameters; }

    Registrar & add() { return M_registrar; }

    // Registers the entity. A null entity, an empty or "-" name, a name with
    // '=' or a name already registered is refused with one line on standard
    // error, leaving the map unchanged.
    ParamMap & add( ParamPtr param );

    // Takes back every option of this long name.
    void remove( const std::string & long_name );

    // Empty pointer when the name is not registered.
    ParamPtr findLongName( const std::string & long_name ) const;
    ParamPtr findShortName( const std::string & short_name ) const;

    // The help screen: group title, then one line (or paragraph) per option
    // with its form, its current value when with_default is true, and its
    // description wrapped at column 80.
    std::ostream & printHelp( std::ostream & os, const bool with_default = true ) const;

    // One line per option: the long name, a tab and the current value.
    std::ostream & printValues( std::ostream & os ) const;
};

}  // namespace marl

#endif
