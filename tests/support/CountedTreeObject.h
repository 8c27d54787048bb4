#pragma once
// A test object at (v, v) with the number v that counts the live instances, copies included.

#include "TestTreeObject.h"

struct CountedTreeObject : TestTreeObject
{
    explicit CountedTreeObject(int v) : TestTreeObject(v, v, v) { ++Live(); }
    CountedTreeObject(const CountedTreeObject& o) : TestTreeObject(o) { ++Live(); }
    ~CountedTreeObject() override { --Live(); }
    TreeObject* Copy() const override { return new CountedTreeObject(*this); }
    static int& Live()
    {
        static int live = 0;
        return live;
    }
};
