#include "marl/coach/agent/coach_command_buffer.h"

namespace marl {

namespace {

// Room for the usual commands from the start; a longer one grows the string once.
constexpr std::size_t INITIAL_CAPACITY = 256;

}  // namespace

CoachCommandBuffer::StringAppender::int_type
CoachCommandBuffer::StringAppender::overflow( const int_type c )
{
    if ( !traits_type::eq_int_type( c, traits_type::eof() ) )
    {
        M_text.push_back( traits_type::to_char_type( c ) );
    }
    return traits_type::not_eof( c );
}

std::streamsize
CoachCommandBuffer::StringAppender::xsputn( const char * s, const std::streamsize n )
{
    M_text.append( s, static_cast< std::size_t >( n ) );
    return n;
}

CoachCommandBuffer::CoachCommandBuffer()
    : M_buf()
    , M_stream( &M_buf )
{
    M_buf.reserve( INITIAL_CAPACITY );
}

std::ostream &
CoachCommandBuffer::start()
{
    M_buf.clear();
    // a command may have changed the format or failed the stream: each starts afresh
    M_stream.clear();
    M_stream.flags( std::ios_base::skipws | std::ios_base::dec );
    M_stream.precision( 6 );
    M_stream.width( 0 );
    M_stream.fill( ' ' );
    return M_stream;
}

}  // namespace marl
