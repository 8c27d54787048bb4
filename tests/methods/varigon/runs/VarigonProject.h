#pragma once
// A fresh project with a controller installed that logs and fits the variogram models methods ask
// for, and the geostatistics plug-in's exports called by name from its library: loaded here from
// Methods/ with every symbol bound at load, as the program's method host loads it, or handed in by
// a fixture that loads it through the host.

#include "ControllerInterface.h"
#include "FittingController.h"
#include "FreshBlockStore.h"
#include "TestPaths.h"

#include <QLibrary>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>

class VarigonProject : public FreshBlockStore
{
protected:
    void SetUp() override
    {
        FreshBlockStore::SetUp();
        InitializeCInterface(&controller);
    }
    // Loads the plug-in for this test; false, with the loader's reason, when it cannot be loaded.
    bool LoadPlugin()
    {
        plugin = std::make_unique<QLibrary>(TestPaths::MethodsFolder() + QStringLiteral("/Varigon.so"));
        plugin->setLoadHints(QLibrary::ResolveAllSymbolsHint);
        const bool loaded = plugin->load();
        EXPECT_TRUE(loaded) << plugin->errorString().toStdString();
        library = loaded ? plugin.get() : nullptr;
        return loaded;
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
        ReleaseProject();
        if (plugin)
            plugin->unload();
        plugin.reset();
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

private:
    std::unique_ptr<QLibrary> plugin;
};
