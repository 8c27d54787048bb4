#pragma once
// One ownership of a shared scheme for as long as the holder lives: a new scheme sits here until a
// binding retains it, so a scheme that nobody binds is freed when the holder goes.

#include <utility>

template <typename Scheme>
class SchemeHolder
{
public:
    SchemeHolder() = default;
    // Takes one ownership of the scheme (when there is one).
    explicit SchemeHolder(Scheme* scheme) : mScheme(scheme)
    {
        if (mScheme)
            mScheme->Retain();
    }
    SchemeHolder(const SchemeHolder&) = delete;
    SchemeHolder& operator=(const SchemeHolder&) = delete;
    SchemeHolder(SchemeHolder&& other) noexcept : mScheme(std::exchange(other.mScheme, nullptr)) {}
    SchemeHolder& operator=(SchemeHolder&& other) noexcept
    {
        if (this != &other) {
            Drop();
            mScheme = std::exchange(other.mScheme, nullptr);
        }
        return *this;
    }
    ~SchemeHolder() { Drop(); }

    Scheme* get() const { return mScheme; }
    Scheme* operator->() const { return mScheme; }
    Scheme& operator*() const { return *mScheme; }
    explicit operator bool() const { return mScheme != nullptr; }

private:
    void Drop()
    {
        if (mScheme)
            mScheme->Release();
        mScheme = nullptr;
    }

    Scheme* mScheme = nullptr;
};
