/*
 * Stores a free text of fixed length from a say message in the audio memory, the header digit
 * being that length. The result of parse() tells the outcome: LENGTH after storing, 0 for another
 * header, -1 for a text cut short, and the last two leave the memory untouched.
 */
#ifndef MARL_HEARING_FREE_MESSAGE_PARSER_H
#define MARL_HEARING_FREE_MESSAGE_PARSER_H

#include "marl/hearing/audio_memory.h"
#include "marl/hearing/say_message_parser.h"

#include <iostream>
#include <memory>
#include <string>

namespace marl {

// "1" to "9": a free text of exactly N characters after the digit N, stored as it is.
template < int N >
class FreeMessageParser : public AudioMemoryParser {
    static_assert( 1 <= N && N <= 9, "the header of a free message is one digit 1 to 9" );

public:
    static constexpr char HEADER = static_cast< char >( '0' + N );
    static constexpr int LENGTH = N + 1;

    using AudioMemoryParser::AudioMemoryParser;

    char header() const override { return HEADER; }

    int parse( const int sender, const double &, const char * msg, const GameTime & current ) override
    {
        if ( *msg != HEADER )
        {
            return 0;
        }

        // Looks for the terminator one character at a time and stops at the first, so nothing
        // beyond the end of msg is read.
        for ( int k = 1; k <= N; ++k )
        {
            if ( msg[k] == '\0' )
            {
                std::cerr << "free_message_parser.h:" << __LINE__ << ' '
                          << " FreeMessageParser: Illegal message length. message=" << msg + 1 << " must be length "
                          << N << std::endl;
                return -1;
            }
        }

        // The count is needed because more text may follow: with N = 3, "3abcw" stores "abc" and
        // returns 4.
        M_memory->setFreeMessage( sender, std::string( msg + 1, N ), current );
        return LENGTH;
    }
};

}  // namespace marl

#endif
