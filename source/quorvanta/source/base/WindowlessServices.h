#pragma once
// The program's services for a run without a main window (the importers' harnesses and
// benchmarks): the geography registry, the notices and the prompts as the main window has them,
// the log kept as a list of entries, and no windows: requests for one open nothing. It installs
// itself as the data library's controller while it lives; the caller sets up the block store.

#include "base/ProgramServices.h"

#include <QStringList>

class WindowlessServices : public ProgramServices
{
public:
    // A second set of services while one lives is an internal error.
    WindowlessServices();
    ~WindowlessServices() override;

    // The entries written to the log, oldest first.
    const QStringList& Log() const { return mLog; }
    // Announces and deletes every geography, empties the log and leaves the project unmodified,
    // as a new project does.
    void Clear();

    void AddToLog(const QString& text, bool now) override;

    MLayer* NewMapWindow(const QString& layerName, int position, MGeoData* geography, MMapWindow*& map,
                         const QString& mapName, const DataId& dataset) override;
    MLayer* ShowWeightSetInNewMap(MGeoData* geography, int weightSetId, const QString& name) override;
    QList<MMapWindow*> GetMapWindows() const override { return {}; }
    const QMap<int, QWidget*>& GetViews() const override { return mViews; }
    void ShowLinkViewsDialog(int) override {}
    void CreateTableWindow(MGeoVectorData*) override {}
    void CreateCentroidGeography(int = -1) override {}
    void CreateGridGeography(int = -1) override {}
    void CreateRasterGeography(int = -1) override {}
    void CreateSubsetGeography(MGeoVectorData*, const QString&, bool, const QSet<int>&) override {}
    void ShowGeographyProperties(const MDataSource*, QWidget*) override {}
    void ShowNeutralModelDialog(const DataId&) override {}
    void RemoveObjects(MGeoVectorData*) override {}
    void commandImportSpatialWeights(MGeoVectorData* = nullptr) override {}
    void commandExportShapeFile(MGeoVectorData* = nullptr) override {}
    void commandExportDatasets(MGeoVectorData* = nullptr) override {}
    MethodsInterface* GetMethodsInterface() const override { return nullptr; }

private:
    QStringList mLog;
    const QMap<int, QWidget*> mViews;
};
