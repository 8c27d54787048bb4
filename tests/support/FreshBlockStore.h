#pragma once
// A test whose project block store starts empty, with the usual cache budget.

#include "ProjectDataStore.h"

#include <gtest/gtest.h>

class FreshBlockStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ProjectDataManager().SetCacheBudget(20 * 1024 * 1024);
        ResetDataManager();
    }
    void TearDown() override { ResetDataManager(); }
};
