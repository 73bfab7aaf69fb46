#ifndef MARL_COACH_AGENT_COACH_COMMAND_BUFFER_H
#define MARL_COACH_AGENT_COACH_COMMAND_BUFFER_H

#include <ostream>
#include <streambuf>
#include <string>

namespace marl {

// The text of one coach command at a time, written through a std::ostream
// into one reused string: once the string has grown to the longest command
// written, writing a command allocates nothing. The stream starts each
// command with the default format of a new std::ostringstream. Not copyable:
// the stream points into the buffer.
class CoachCommandBuffer {
public:
    CoachCommandBuffer();

    CoachCommandBuffer( const CoachCommandBuffer & ) = delete;
    CoachCommandBuffer & operator=( const CoachCommandBuffer & ) = delete;

    // Empties the text and returns the stream the next command is written to.
    std::ostream & start();

    // What was written since start(), NUL-terminated; valid until the next start().
    const char * text() const { return M_buf.text().c_str(); }
    bool empty() const { return M_buf.text().empty(); }

private:
    // A stream buffer that appends everything to one string.
    class StringAppender : public std::streambuf {
    public:
        const std::string & text() const { return M_text; }
        void clear() { M_text.clear(); }
        void reserve( const std::size_t size ) { M_text.reserve( size ); }

    protected:
        int_type overflow( int_type c ) override;
        std::streamsize xsputn( const char * s, std::streamsize n ) override;

    private:
        std::string M_text;
    };

    StringAppender M_buf;
    std::ostream M_stream;
};

}  // namespace marl

#endif
