#ifndef MARL_PARAM_FIXED_PARAM_WRITER_H
#define MARL_PARAM_FIXED_PARAM_WRITER_H

#include <sstream>
#include <string>

namespace marl {

// Writes a parameter message of the old protocol versions, the form
// FixedParamReader reads: the type word, then each value after one blank as a
// default-formatted stream writes it (six significant digits), a bool as the
// digit 0 or 1, and the closing parenthesis:
//   FixedParamWriter writer("player_type");
//   writer(id)(speed_max);
//   return writer.str();  // "(player_type 3 1.05)"
class FixedParamWriter {
private:
    std::ostringstream M_os;

public:
    explicit FixedParamWriter( const char * type_word ) { M_os << '(' << type_word; }

    FixedParamWriter( const FixedParamWriter & ) = delete;
    FixedParamWriter & operator=( const FixedParamWriter & ) = delete;

    template < typename T >
    FixedParamWriter & operator()( const T & value )
    {
        M_os << ' ' << value;
        return *this;
    }

    FixedParamWriter & operator()( const bool value )
    {
        M_os << ' ' << ( value ? 1 : 0 );
        return *this;
    }

    // The whole message; call once, after the last value.
    std::string str()
    {
        M_os << ')';
        return M_os.str();
    }
};

}  // namespace marl

#endif
