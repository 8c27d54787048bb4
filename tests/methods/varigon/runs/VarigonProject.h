#pragma once
// A fresh project with a controller installed that logs and fits the variogram models methods ask
// for, and the geostatistics plug-in's exports called by name from the library a fixture loads.

#include "ControllerInterface.h"
#include "FittingController.h"
#include "FreshBlockStore.h"

#include <QLibrary>
#include <QThreadPool>

#include <gtest/gtest.h>

class VarigonProject : public FreshBlockStore
{
protected:
    void SetUp() override
    {
        FreshBlockStore::SetUp();
        InitializeCInterface(&controller);
    }
    // Before the plug-in is unloaded: its texts live in its library, so the project goes first; a
    // parallel map's future finishes before its pool thread has deleted the map's engine, whose
    // code lies in the plug-in, so the pool comes to rest too.
    void ReleaseProject()
    {
        qDeleteAll(controller.GetGeoData());
        controller.GetGeoData().clear();
        QThreadPool::globalInstance()->waitForDone();
    }
    void TearDown() override
    {
        library = nullptr;
        InitializeCInterface(nullptr);
        FreshBlockStore::TearDown();
    }
    template <class Function>
    Function Export(const char* name) const
    {
        auto function = reinterpret_cast<Function>(library ? library->resolve(name) : nullptr);
        EXPECT_NE(function, nullptr) << name;
        return function;
    }

    FittingController controller;
    QLibrary* library = nullptr;
};
