#pragma once
// An allocator for large arrays that searches read at random from end to end: on Linux a block
// of 2 MB or more is aligned to 2 MB and the kernel asked to back it with huge pages, so that a
// read far from the last one does not also cost a walk of the page tables. Smaller blocks, and
// other systems, get the ordinary heap. Growing a vector leaves elements of a trivial type unset,
// as a plain array would: the arrays are written in full after they are sized, often by many
// threads, and a first pass of zeros on one thread would cost as much as the writing.

#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

#ifdef __linux__
#include <sys/mman.h>
#endif

template <typename T>
class HugePageAllocator
{
public:
    using value_type = T;

    HugePageAllocator() = default;
    template <typename U>
    HugePageAllocator(const HugePageAllocator<U>&)
    {
    }

    T* allocate(std::size_t count)
    {
        if (count > std::size_t(-1) / sizeof(T))
            throw std::bad_alloc();
        const std::size_t bytes = count * sizeof(T);
        if (bytes < HugePage)
            return static_cast<T*>(::operator new(bytes));
        const std::size_t rounded = (bytes + HugePage - 1) / HugePage * HugePage;
        void* block = std::aligned_alloc(HugePage, rounded);
        if (!block)
            throw std::bad_alloc();
#ifdef __linux__
        // Advice only: where the kernel keeps to small pages the block works as well.
        madvise(block, rounded, MADV_HUGEPAGE);
#endif
        return static_cast<T*>(block);
    }

    template <typename U>
    void construct(U* at) noexcept(std::is_nothrow_default_constructible<U>::value)
    {
        ::new (static_cast<void*>(at)) U;
    }
    template <typename U, typename... Arguments>
    void construct(U* at, Arguments&&... arguments)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Arguments>(arguments)...);
    }

    void deallocate(T* block, std::size_t count)
    {
        if (count * sizeof(T) < HugePage)
            ::operator delete(block);
        else
            std::free(block);
    }

    template <typename U>
    bool operator==(const HugePageAllocator<U>&) const
    {
        return true;
    }
    template <typename U>
    bool operator!=(const HugePageAllocator<U>&) const
    {
        return false;
    }

private:
    static constexpr std::size_t HugePage = std::size_t(2) << 20;
};
