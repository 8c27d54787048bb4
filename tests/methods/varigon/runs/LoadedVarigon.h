#pragma once
// A fresh project with the geostatistics plug-in loaded from Methods/, every symbol bound at load as
// the program's method host loads it, so that tests call its exports by name.

#include "TestPaths.h"
#include "VarigonProject.h"

#include <QLibrary>

#include <gtest/gtest.h>

#include <memory>

class LoadedVarigon : public VarigonProject
{
protected:
    void SetUp() override
    {
        VarigonProject::SetUp();
        plugin = std::make_unique<QLibrary>(TestPaths::MethodsFolder() + QStringLiteral("/Varigon.so"));
        plugin->setLoadHints(QLibrary::ResolveAllSymbolsHint);
        ASSERT_TRUE(plugin->load()) << plugin->errorString().toStdString();
        library = plugin.get();
    }
    void TearDown() override
    {
        ReleaseProject();
        if (plugin)
            plugin->unload();
        plugin.reset();
        VarigonProject::TearDown();
    }

    std::unique_ptr<QLibrary> plugin;
};
