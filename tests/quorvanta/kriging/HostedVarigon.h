#pragma once
// A fresh project with the geostatistics plug-in loaded from Methods/ by the program's method host,
// so that tests drive its tabs through the host and call its exports by name.

#include "../../methods/varigon/runs/VarigonProject.h"
#include "TestPaths.h"
#include "methods/MethodsInterface.h"

#include <gtest/gtest.h>

#include <memory>

class HostedVarigon : public VarigonProject
{
protected:
    void SetUp() override
    {
        VarigonProject::SetUp();
        host = std::make_unique<MethodsInterface>(&controller);
        host->ScanPlugins(TestPaths::MethodsFolder());
        library = host->GetStatsModules().value(QStringLiteral("Varigon"));
        ASSERT_NE(library, nullptr);
    }
    void TearDown() override
    {
        ReleaseProject();
        host.reset();
        VarigonProject::TearDown();
    }

    std::unique_ptr<MethodsInterface> host;
};
