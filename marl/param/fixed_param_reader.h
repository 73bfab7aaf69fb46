#ifndef MARL_PARAM_FIXED_PARAM_READER_H
#define MARL_PARAM_FIXED_PARAM_READER_H

#include <sstream>
#include <string>

namespace marl {

// Reads a parameter message of the old protocol versions, in which the values
// follow the message's type word in a fixed order without names:
//   (server_param 14.02 5 0.3 ... 200)
// The type word is skipped at construction; then each call reads the next
// white-space-separated value into the given field with formatted stream
// extraction (a closing parenthesis stuck to a number ends it; a bool is the
// digit 0 or 1). Once one value cannot be read, that field and every later one
// keep their previous values, so the values read before a failure stay stored.
//
//   FixedParamReader reader(msg);
//   reader(M_a)(M_b)(M_c);
//   return reader.ok();
class FixedParamReader {
private:
    std::istringstream M_in;

public:
    // msg must not be null.
    explicit FixedParamReader( const char * msg )
        : M_in( msg )
    {
        std::string type_word;
        M_in >> type_word;
    }

    FixedParamReader( const FixedParamReader & ) = delete;
    FixedParamReader & operator=( const FixedParamReader & ) = delete;

    // Reads the next value into field; a failed read leaves field unchanged
    // (the stream would otherwise store 0 on a failed number).
    template < typename T >
    FixedParamReader & operator()( T & field )
    {
        T value{};
        if ( M_in >> value )
        {
            field = value;
        }
        return *this;
    }

    // True when every value was read and the text did not end right after the
    // last one (the closing parenthesis is still there).
    bool ok() const { return !M_in.fail() && !M_in.eof(); }
};

}  // namespace marl

#endif
