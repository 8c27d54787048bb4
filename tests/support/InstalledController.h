#pragma once
// A test with an empty block store, test-mode data folders and a plain controller installed for
// the plug-in functions; the controller deletes the geographies left in its map.

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "FreshBlockStore.h"

#include <QStandardPaths>

class InstalledController : public FreshBlockStore
{
protected:
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }
    void SetUp() override
    {
        FreshBlockStore::SetUp();
        InitializeCInterface(&controller);
    }
    void TearDown() override
    {
        InitializeCInterface(nullptr);
        FreshBlockStore::TearDown();
    }

    ControllerBase controller;
};
