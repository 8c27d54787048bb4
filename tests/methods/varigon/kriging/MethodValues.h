#pragma once
// The values of a method call, as the host packs them from a parameter panel.

#include "MethodParameter.h"

#include <QString>

inline MethodParameter Integer(qint64 value)
{
    MethodParameter p;
    p.integer = value;
    return p;
}

inline MethodParameter Text(const char* value)
{
    MethodParameter p;
    p.text = QString::fromUtf8(value);
    return p;
}
