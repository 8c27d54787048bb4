#pragma once
// A fresh project with the geostatistics plug-in loaded from Methods/ before each test, so that
// tests call its exports by name.

#include "VarigonProject.h"

#include <gtest/gtest.h>

class LoadedVarigon : public VarigonProject
{
protected:
    void SetUp() override
    {
        VarigonProject::SetUp();
        ASSERT_TRUE(LoadPlugin());
    }
};
