/*
 * Counts heap allocations by replacing the global operators new and delete. Each form of new goes
 * through one of two helpers, which add one to a shared atomic counter that allocationCount()
 * reads. The delete forms leave the counter alone, so it only grows and does not tell how much
 * memory is in use.
 */
#include "allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Initialised at compile time, so it is ready even for allocations made by constructors of other
// global objects.
std::atomic< long > g_allocations( 0 );

// Memory comes from malloc as without the replacement; null when there is none.
void *
countedAllocation( const std::size_t size )
{
    g_allocations.fetch_add( 1, std::memory_order_relaxed );
    // malloc( 0 ) may return null, which orThrow() would take for a lack of memory.
    return std::malloc( size == 0 ? 1 : size );
}

void *
countedAlignedAllocation( const std::size_t size, const std::align_val_t alignment )
{
    g_allocations.fetch_add( 1, std::memory_order_relaxed );
    // For example, size 20 with alignment 16 is rounded to ( 20 + 15 ) / 16 * 16 = 32.
    const std::size_t align = static_cast< std::size_t >( alignment );
    // aligned_alloc wants a size that is a multiple of the alignment
    const std::size_t rounded = ( ( size == 0 ? 1 : size ) + align - 1 ) / align * align;
    return std::aligned_alloc( align, rounded );
}

// The plain forms of new must not return null; the nothrow forms skip this step and pass null on.
void *
orThrow( void * p )
{
    if ( !p )
    {
        throw std::bad_alloc();
    }
    return p;
}

}  // namespace

namespace marl {
namespace test {

long
allocationCount()
{
    return g_allocations.load( std::memory_order_relaxed );
}

}  // namespace test
}  // namespace marl

// Counting replacements of the global allocation operators.
void *
operator new( std::size_t size )
{
    return orThrow( countedAllocation( size ) );
}
void *
operator new[]( std::size_t size )
{
    return orThrow( countedAllocation( size ) );
}
void *
operator new( std::size_t size, const std::nothrow_t & ) noexcept
{
    return countedAllocation( size );
}
void *
operator new[]( std::size_t size, const std::nothrow_t & ) noexcept
{
    return countedAllocation( size );
}
void *
operator new( std::size_t size, std::align_val_t alignment )
{
    return orThrow( countedAlignedAllocation( size, alignment ) );
}
void *
operator new[]( std::size_t size, std::align_val_t alignment )
{
    return orThrow( countedAlignedAllocation( size, alignment ) );
}

void
operator delete( void * p ) noexcept
{
    // free() takes memory from both malloc and aligned_alloc, so the aligned forms below need no
    // other release.
    std::free( p );
}
void
operator delete[]( void * p ) noexcept
{
    std::free( p );
}
void
operator delete( void * p, std::size_t ) noexcept
{
    std::free( p );
}
void
operator delete[]( void * p, std::size_t ) noexcept
{
    std::free( p );
}
void
operator delete( void * p, std::align_val_t ) noexcept
{
    std::free( p );
}
void
operator delete[]( void * p, std::align_val_t ) noexcept
{
    std::free( p );
}
void
operator delete( void * p, std::size_t, std::align_val_t ) noexcept
{
    std::free( p );
}
void
operator delete[]( void * p, std::size_t, std::align_val_t ) noexcept
{
    std::free( p );
}
