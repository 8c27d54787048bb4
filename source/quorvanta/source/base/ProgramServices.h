#pragma once
// What the program's views, dialogs, importers and method panels ask of the program: the geography
// registry, the log, the notices of geography changes, the file and warning prompts, and the
// windows and dialogs they request. The main window provides it; a run without a main window (a
// harness, a benchmark) provides it through WindowlessServices. Each of these objects installs
// itself while it lives, so that code below the main window never needs to know which one runs.

#include "ControllerBase.h"

#include <QList>
#include <QMap>
#include <QMessageBox>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class DataId;
class Kestrels;
class MDataSource;
class MGeoData;
class MGeoRasterData;
class MGeoVectorData;
class MLayer;
class MMapWindow;
class MethodsInterface;
class QWidget;

// The changes of the registry's geographies, for whoever shows or holds their data.
class GeographyNotices : public QObject
{
    Q_OBJECT

signals:
    void NewGeographyCreated(MGeoData* geography);
    void GeographyDying(MGeoData* geography);
    void GeographyChanged(MGeoData* geography);
    // The geography's geometry store is about to be replaced (a merge): views let go of what they
    // took from it, until the change is announced.
    void GeographyWillChange(MGeoData* geography);
};

class ProgramServices : public ControllerBase
{
public:
    // Installs the services unless others are installed: a second one is the kind's own internal error.
    ProgramServices();
    ~ProgramServices() override;

    // The installed services, or null.
    static ProgramServices* Instance();
    // The installed services; none installed is an internal error.
    static ProgramServices& Required();

    GeographyNotices& Notices() { return mNotices; }

    // The geography registry.
    MGeoData* GetGeography(int id) const;
    MGeoVectorData* GetVectorGeography(int id) const;
    MGeoRasterData* GetRasterGeography(int id) const;
    QMap<int, MGeoVectorData*> GetVectorGeographies() const;
    QMap<int, MGeoRasterData*> GetRasterGeographies() const;
    MGeoData* GetGeographyOfDataSource(const MDataSource* source) const;
    // Registers the geography and announces it; an id that is already registered is an internal error.
    virtual void AddGeoData(MGeoData* geography);
    int AddNewVectorGeography(const QString& fileName, const QString& name, const QString& history, TimeFormat format,
                              int parentId, const QVector<int>* parentObjectIds) override;
    // The same for a geometry store already built in memory, as a geometry builder hands it over;
    // the new geography owns the store whatever the answer.
    int AddBuiltVectorGeography(std::unique_ptr<Kestrels> store, const QString& name, const QString& history,
                                TimeFormat format, int parentId, const QVector<int>* parentObjectIds);
    int AddNewRasterGeography(const QString& name, unsigned columns, unsigned rows, const QRectF& bounds,
                              const TimeStamp& timeBounds, TimeFormat format, const QString& history,
                              const QString& projection) override;
    // Announces the geography's end, takes it out of the registry and deletes it; an unknown id
    // does nothing.
    void RemoveGeography(int geographyId) override;
    // From now on every change of what a registered geography stores marks the project modified:
    // its name, its weight sets and their names, its datasets, their names and values, and their
    // variogram models. A project reader calls it once the project is read, so that reading marks
    // nothing; a geography registered later is followed from its registration on.
    void FollowStoredChanges();

    // While held (by a QuietLog), log entries do not mark the project modified.
    void HoldLogQuiet(bool hold) { mQuietLogHolds += hold ? 1 : -1; }
    bool IsLogQuiet() const { return mQuietLogHolds != 0; }

    // How the program asks for a file: (caption, start, filter, saving) -> path, empty when
    // cancelled. The standard file dialogs by default; tests put their own answer here.
    using FileChooser = std::function<QString(const QString&, const QString&, const QString&, bool)>;
    static FileChooser fileChooser;
    // How the program warns: (title, text). A warning box without parent by default.
    using WarningBox = std::function<void(const QString&, const QString&)>;
    static WarningBox warningBox;
    // How the program asks: (title, text, buttons) -> the button chosen. A warning box over the
    // window of DialogParent by default.
    using QuestionBox =
        std::function<QMessageBox::StandardButton(const QString&, const QString&, QMessageBox::StandardButtons)>;
    static QuestionBox questionBox;

    // The window that the file dialogs belong to; none without a main window.
    virtual QWidget* DialogParent() { return nullptr; }

    // The windows and dialogs that views and dialogs ask for.
    // A layer of the geography in the map (null: a new map window, stored back).
    virtual MLayer* NewMapWindow(const QString& layerName, int position, MGeoData* geography, MMapWindow*& map,
                                 const QString& mapName, const DataId& dataset) = 0;
    // A new map of the weight set's geography that shows the set's links.
    virtual MLayer* ShowWeightSetInNewMap(MGeoData* geography, int weightSetId, const QString& name) = 0;
    // The open map windows in view-id order.
    virtual QList<MMapWindow*> GetMapWindows() const = 0;
    // The open views by view id.
    virtual const QMap<int, QWidget*>& GetViews() const = 0;
    // The Synchronize views dialog with the view chosen.
    virtual void ShowLinkViewsDialog(int viewId) = 0;
    virtual void CreateTableWindow(MGeoVectorData* geography) = 0;
    // Asks for a polygon geography, a name and whether datasets are copied, then builds its centroids.
    virtual void CreateCentroidGeography(int parentGeoId = -1) = 0;
    // The grid and raster geography dialogs over the geography of the id (-1: the first one).
    virtual void CreateGridGeography(int geoId = -1) = 0;
    virtual void CreateRasterGeography(int geoId = -1) = 0;
    // Registers the geography of the chosen objects that the geography builds; nothing for no
    // objects, and a warning when it cannot be built.
    virtual void CreateSubsetGeography(MGeoVectorData* geography, const QString& name, bool copy,
                                       const QSet<int>& objectIndexes) = 0;
    virtual void ShowGeographyProperties(const MDataSource* source, QWidget* parent) = 0;
    // The randomization-scheme dialog, which makes realization stacks of the dataset itself.
    virtual void ShowNeutralModelDialog(const DataId& dataset) = 0;
    // Removes the objects selected in the geography's shared selection.
    virtual void RemoveObjects(MGeoVectorData* geography) = 0;
    // The import and export commands; the geography given is the one their dialog offers first.
    virtual void commandImportSpatialWeights(MGeoVectorData* preselected = nullptr) = 0;
    virtual void commandExportShapeFile(MGeoVectorData* preselected = nullptr) = 0;
    virtual void commandExportDatasets(MGeoVectorData* preselected = nullptr) = 0;
    // The method plug-ins' host; null when none is loaded.
    virtual MethodsInterface* GetMethodsInterface() const = 0;

protected:
    // The registry gained or lost a geography: what depends on the registry follows it.
    virtual void RegistryChanged() {}
    // Announces the end of every geography and deletes them, as a project closes.
    void RemoveAllGeographies();

private:
    void FollowStoredChanges(MGeoData* geography);

    GeographyNotices mNotices;
    int mQuietLogHolds = 0;
    QSet<MGeoData*> mFollowed;
};
