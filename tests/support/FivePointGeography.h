#pragma once
// The geometry of five points (10 i, 10 i), each observed over [0, 100], written by the builder.

#include "GeographyFixtures.h"
#include "VELTBuilder.h"

#include <string>

inline bool WriteFivePoints(const std::string& path)
{
    VELTBuilder builder(RectInT(Rect2D { -10, 110, -10, 110 }, timeRange(0, 100, true, true)), nullptr, nullptr);
    for (int i = 0; i < 5; ++i)
        builder.CreateChain({ new KRPoint(i * 10.0, i * 10.0) }, { Range("[0,100]") }, i);
    return builder.Finish(path.c_str(), nullptr);
}
