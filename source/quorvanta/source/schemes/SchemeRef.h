#pragma once
// A binding's hold on a shared scheme: copies retain it, assignment retains the new scheme before
// it releases the old one (so a self-assignment keeps it), and destruction releases it.

#include <utility>

template <typename Scheme>
class SchemeRef
{
public:
    SchemeRef() = default;
    explicit SchemeRef(Scheme* scheme) : mScheme(scheme) { Retain(); }
    SchemeRef(const SchemeRef& other) : mScheme(other.mScheme) { Retain(); }
    SchemeRef& operator=(const SchemeRef& other)
    {
        Scheme* old = mScheme;
        mScheme = other.mScheme;
        Retain();
        if (old)
            old->Release();
        return *this;
    }
    ~SchemeRef()
    {
        if (mScheme)
            mScheme->Release();
    }

    Scheme* get() const { return mScheme; }
    Scheme* operator->() const { return mScheme; }
    explicit operator bool() const { return mScheme != nullptr; }

private:
    void Retain()
    {
        if (mScheme)
            mScheme->Retain();
    }

    Scheme* mScheme = nullptr;
};
