#include "AllocationCounter.h"

#include <cerrno>
#include <cstdlib>
#include <malloc.h>

// Every heap allocation of the process passes through these replacements of the C allocator
// (operator new and the framework's HeapBlock both end in malloc), which count the calls made by
// the thread that holds an AllocationCounter and hand the work to glibc.

extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);
}

namespace
{
    thread_local bool counting = false;
    thread_local std::size_t allocations = 0;

    void countOne() noexcept
    {
        if (counting)
            ++allocations;
    }
}

extern "C"
{
    void* malloc (std::size_t size)
    {
        countOne();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        countOne();
        return __libc_calloc (count, size);
    }

    void* realloc (void* p, std::size_t size)
    {
        countOne();
        return __libc_realloc (p, size);
    }

    void* memalign (std::size_t alignment, std::size_t size)
    {
        countOne();
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size)
    {
        countOne();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size)
    {
        countOne();

        if (auto* p = __libc_memalign (alignment, size))
        {
            *result = p;
            return 0;
        }

        return ENOMEM;
    }

    void free (void* p)
    {
        __libc_free (p);
    }
}

AllocationCounter::AllocationCounter() noexcept
{
    allocations = 0;
    counting = true;
}

AllocationCounter::~AllocationCounter()
{
    counting = false;
}

std::size_t AllocationCounter::count() const noexcept
{
    return allocations;
}
