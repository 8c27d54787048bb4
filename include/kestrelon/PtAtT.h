#pragma once
// A point at a time.

struct PtAtT
{
    double x;
    double y;
    double t;
};
