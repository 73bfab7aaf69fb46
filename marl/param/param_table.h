#ifndef MARL_PARAM_PARAM_TABLE_H
#define MARL_PARAM_PARAM_TABLE_H

#include "marl/param/fixed_param_reader.h"
#include "marl/param/fixed_param_writer.h"
#include "marl/param/param_map.h"

#include <cstddef>
#include <string>
#include <type_traits>
#include <variant>

namespace marl {

// Where a parameter appears: a set of these bits.
struct ParamForm {
    // Registered under its name: the named message form, configuration files,
    // the command line.
    static constexpr unsigned NAMED = 1u;
    // Registered as a switch (named without a value, it turns on).
    static constexpr unsigned SWITCH = 2u | NAMED;
    // One of the values of the old fixed-order message form, which holds the
    // FIXED fields in table order.
    static constexpr unsigned FIXED = 4u;
    static constexpr unsigned NAMED_AND_FIXED = NAMED | FIXED;
};

// Marks a field of the fixed-order form whose value its owner derives from the
// other fields: it has no default of its own.
struct DerivedParam {};
constexpr DerivedParam DERIVED_PARAM{};

// The default of a field of type T as a table holds it: a C string for a
// string, the value itself otherwise.
template < typename T >
using ParamDefault = std::conditional_t< std::is_same< T, std::string >::value, const char *, T >;

// One parameter of a set whose values live in the members of Owner: its name,
// the member, its built-in default and the forms it appears in. An entry is a
// constant; a whole table of them is built at compile time:
//   { "half_time", &ServerParam::M_half_time, 300, ParamForm::NAMED_AND_FIXED },
//   { "team_name", "t", &CoachConfig::M_team_name, "VELDOR_base" },
// The member may be int, double, bool or std::string.
template < typename Owner >
class ParamField {
public:
    using Member = std::variant< int Owner::*, double Owner::*, bool Owner::*, std::string Owner::* >;
    using Default = std::variant< int, double, bool, const char * >;

private:
    const char * M_name;        // never null
    const char * M_short_name;  // "" when none
    Member M_member;
    Default M_default;
    unsigned M_forms;            // ParamForm bits
    bool M_derived;              // no default of its own
    const char * M_description;  // the help text; "" when none
    bool M_has_range;
    ParamRange M_range;  // the values a number accepts, when M_has_range

public:
    template < typename T >
    constexpr ParamField( const char * name, T Owner::*member, const ParamDefault< T > default_value,
                          const unsigned forms = ParamForm::NAMED )
        : ParamField( name, "", member, default_value, forms )
    {}

    template < typename T >
    constexpr ParamField( const char * name, const char * short_name, T Owner::*member,
                          const ParamDefault< T > default_value, const unsigned forms = ParamForm::NAMED )
        : M_name( name )
        , M_short_name( short_name )
        , M_member( member )
        , M_default( std::in_place_type< ParamDefault< T > >, default_value )
        , M_forms( forms )
        , M_derived( false )
        , M_description( "" )
        , M_has_range( false )
        , M_range{ 0, 0 }
    {}

    // A derived value of the fixed-order form.
    constexpr ParamField( const char * name, double Owner::*member, DerivedParam )
        : M_name( name )
        , M_short_name( "" )
        , M_member( member )
        , M_default( 0.0 )
        , M_forms( ParamForm::FIXED )
        , M_derived( true )
        , M_description( "" )
        , M_has_range( false )
        , M_range{ 0, 0 }
    {}

    // The field with this help text (one line: what the option does).
    constexpr ParamField means( const char * description ) const
    {
        ParamField field = *this;
        field.M_description = description;
        return field;
    }

    // The field of a number that accepts the values of range only.
    constexpr ParamField within( const ParamRange range ) const
    {
        ParamField field = *this;
        field.M_has_range = true;
        field.M_range = range;
        return field;
    }

    const char * name() const { return M_name; }

    // True when every bit of forms is set for this field.
    bool appearsIn( const unsigned forms ) const { return ( M_forms & forms ) == forms; }

    bool derived() const { return M_derived; }

    // Stores the default in owner's member; a derived field is left alone.
    void setDefault( Owner & owner ) const
    {
        if ( M_derived )
        {
            return;
        }
        std::visit(
            [&]( const auto member ) {
                using T = std::decay_t< decltype( owner.*member ) >;
                owner.*member = std::get< ParamDefault< T > >( M_default );
            },
            M_member );
    }

    // Registers owner's member in param_map under the names; a field that is
    // not NAMED is not registered. owner must outlive every use of the map.
    void registerIn( Owner & owner, ParamMap & param_map ) const
    {
        if ( !appearsIn( ParamForm::NAMED ) )
        {
            return;
        }
        std::visit(
            [&]( const auto member ) {
                auto * value = &( owner.*member );
                if constexpr ( std::is_same< decltype( value ), bool * >::value )
                {
                    if ( appearsIn( ParamForm::SWITCH ) )
                    {
                        param_map.add()( M_name, M_short_name, BoolSwitch( value ), M_description );
                        return;
                    }
                }
                param_map.add()( M_name, M_short_name, value, M_description );
            },
            M_member );
        if ( M_has_range )
        {
            if ( const ParamPtr param = param_map.findLongName( M_name ) ) param->setRange( M_range );
        }
    }

    // Reads the next value of the fixed-order form into owner's member.
    void read( Owner & owner, FixedParamReader & reader ) const
    {
        std::visit( [&]( const auto member ) { reader( owner.*member ); }, M_member );
    }

    // Writes owner's member as the next value of the fixed-order form.
    void write( const Owner & owner, FixedParamWriter & writer ) const
    {
        std::visit( [&]( const auto member ) { writer( owner.*member ); }, M_member );
    }
};

// A whole table of fields, in the order of the fixed-order form and of
// registration, and what the table drives. A view: the fields are a static
// array that outlives it.
template < typename Owner >
class ParamTable {
private:
    const ParamField< Owner > * M_begin;
    const ParamField< Owner > * M_end;

public:
    template < std::size_t N >
    constexpr explicit ParamTable( const ParamField< Owner > ( &fields )[N] )
        : M_begin( fields )
        , M_end( fields + N )
    {}

    const ParamField< Owner > * begin() const { return M_begin; }
    const ParamField< Owner > * end() const { return M_end; }

    // Every field that has a default at its default.
    void setDefaults( Owner & owner ) const
    {
        for ( const ParamField< Owner > & field : *this )
        {
            field.setDefault( owner );
        }
    }

    // Every NAMED field registered in param_map, in table order.
    void registerNamed( Owner & owner, ParamMap & param_map ) const
    {
        for ( const ParamField< Owner > & field : *this )
        {
            field.registerIn( owner, param_map );
        }
    }

    // Reads a whole fixed-order message (msg not null) into the FIXED fields,
    // as FixedParamReader does: once a value cannot be read, it and the later
    // ones keep their values. Returns FixedParamReader::ok().
    bool readFixedForm( Owner & owner, const char * msg ) const
    {
        FixedParamReader reader( msg );
        forEachFixed( [&]( const ParamField< Owner > & field ) { field.read( owner, reader ); } );
        return reader.ok();
    }

    // The FIXED fields of owner as a fixed-order message of this type word.
    std::string fixedForm( const Owner & owner, const char * type_word ) const
    {
        FixedParamWriter writer( type_word );
        forEachFixed( [&]( const ParamField< Owner > & field ) { field.write( owner, writer ); } );
        return writer.str();
    }

private:
    // Calls f with each FIXED field, in table order.
    template < typename F >
    void forEachFixed( F && f ) const
    {
        for ( const ParamField< Owner > & field : *this )
        {
            if ( field.appearsIn( ParamForm::FIXED ) )
            {
                f( field );
            }
        }
    }
};

}  // namespace marl

#endif
