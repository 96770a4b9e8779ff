#pragma once
// A vector that its caller grows to write into: resize leaves new elements of a trivial
// type as they are, instead of zeroing what is written over at once.

#include <memory>
#include <new>
#include <utility>

template <class T> class DefaultInitAllocator : public std::allocator<T> {
public:
    template <class U> struct rebind {
        using other = DefaultInitAllocator<U>;
    };
    DefaultInitAllocator() = default;
    template <class U> DefaultInitAllocator(const DefaultInitAllocator<U> &) noexcept {}

    template <class U> void construct(U *p) noexcept(noexcept(::new(static_cast<void *>(p)) U))
    {
        ::new (static_cast<void *>(p)) U;
    }
    template <class U, class... Args> void construct(U *p, Args &&...args)
    {
        ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
    }
};
