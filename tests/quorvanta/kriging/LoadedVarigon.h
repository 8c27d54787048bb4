#pragma once
// A fresh project with a logging controller installed and the geostatistics plug-in loaded from
// Methods/ as the host loads it, so that tests call its exports by name. The controller fits the
// variogram models that methods ask for as the program does.

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "FreshBlockStore.h"
#include "TestPaths.h"
#include "methods/MethodsInterface.h"

#include <QLibrary>
#include <QStringList>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>

class LoadedVarigon : public FreshBlockStore
{
protected:
    class LogController : public ControllerBase
    {
    public:
        void AddToLog(const QString& text, bool) override { log.append(QString(text.constData(), text.size())); }
        bool GenerateVariogramModel(VariogramModel& model, const DataId& datasetId, const Interval& interval,
                                    VariogramModel::EstimatorTypes estimator, const DataId& secondDatasetId, int option,
                                    bool fit, double fitValue, bool discretize) override;
        // The methods a plug-in asks to show, with their preset values.
        int ShowMethod(int methodId, const QString&, const QVector<MethodParameter>& parameters) override
        {
            shown.append({ methodId, parameters });
            return -1;
        }
        QStringList log;
        QVector<QPair<int, QVector<MethodParameter>>> shown;
    };

    void SetUp() override
    {
        FreshBlockStore::SetUp();
        InitializeCInterface(&controller);
        host = std::make_unique<MethodsInterface>(&controller);
        host->ScanPlugins(TestPaths::MethodsFolder());
        library = host->GetStatsModules().value(QStringLiteral("Varigon"));
        ASSERT_NE(library, nullptr);
    }
    void TearDown() override
    {
        // The plug-in's texts live in its library: the project goes before it is unloaded.
        qDeleteAll(controller.GetGeoData());
        controller.GetGeoData().clear();
        // A parallel map's future finishes before its pool thread has deleted the map's engine,
        // whose code lies in the plug-in: the pool comes to rest before the plug-in goes.
        QThreadPool::globalInstance()->waitForDone();
        host.reset();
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

    LogController controller;
    std::unique_ptr<MethodsInterface> host;
    QLibrary* library = nullptr;
};
