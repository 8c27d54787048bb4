#pragma once
// The data library's way to the application: owner of the project's geographies and of the
// non-conditional variogram models, with hooks that the application overrides to open windows,
// run methods and write its log. The base answers every hook harmlessly, so the library also
// works without a user interface.

#include "quenderwick_export.h"

#include "Interval.h"
#include "NonConVariogramModelManager.h"
#include "TimeAPI.h"
#include "TimeStamp.h"
#include "VariogramModel.h"

#include <QList>
#include <QMap>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVector>

class DataId;
class MGeoData;
class QDataStream;
// Records of the plug-in interface and of the application's views; only overrides read them.
struct MethodParameter;
struct MethodReport;
struct ColorSchemeInfo;
struct SymbolSchemeInfo;
enum GraphTypes : int;

class QUENDERWICK_EXPORT ControllerBase
{
public:
    ControllerBase();
    // Deletes every geography.
    virtual ~ControllerBase();
    ControllerBase(const ControllerBase&) = delete;
    ControllerBase& operator=(const ControllerBase&) = delete;

    virtual void MarkProjectClean();
    virtual void MarkProjectDirty();
    bool IsProjectDirty() const { return mProjectDirty; }

    virtual int ShowMethod(int methodId, const QString& methodKey, const QVector<MethodParameter>& parameters);
    virtual bool ExecuteMethod(int methodId, const QString& methodKey, const QVector<MethodParameter>& parameters,
                               MethodReport& report);
    virtual QString GetDatasetPropertiesStringForCurrentMethod();
    virtual void ShowSpatialWeightSetDialog(int geographyId, bool newSet, bool modal);
    virtual void ShowVariogramModelDialog(VariogramModel& model, bool newModel, int geographyId, bool modal);
    virtual int CreateMapWindow(int geographyId, qint64 time, const QString& title, const ColorSchemeInfo& colors,
                                const ColorSchemeInfo& outlineColors, const SymbolSchemeInfo& symbols);
    virtual bool CreateMapLayer(int windowId, int geographyId, const ColorSchemeInfo& colors,
                                const ColorSchemeInfo& outlineColors, const SymbolSchemeInfo& symbols);
    virtual void SyncViews(QList<int> windowIds, qint64 time);
    virtual bool ShowSpatialWeightsInMap(int windowId, int geographyId, int weightSetId);
    virtual int CreateGraphWindow(GraphTypes type, const QVector<int>& datasetIds, qint64 time, const QString& title,
                                  const ColorSchemeInfo& colors, const QPointF* origin, const QRectF* bounds);
    virtual bool GenerateVariogramModel(VariogramModel& model, const DataId& datasetId, const Interval& interval,
                                        VariogramModel::EstimatorTypes estimator, const DataId& weightsDatasetId,
                                        int realization, bool fit, double maxLag, bool showProgress);
    // True when the process has a widget application, whichever object plays the controller.
    virtual bool HasGUI();
    virtual void AddToLog(const QString& text, bool flag);
    virtual void ShowHelpTopic(const char* topic);
    virtual QString GetInvocationStringForMethod(int methodId, const QString& methodKey,
                                                 const QVector<MethodParameter>& parameters);
    virtual QString GetMethodName(int methodId, const QString& methodKey);
    // The name itself when no geography has it, else the name followed by " 2", " 3", ...
    virtual QString GetUniqueGeographyName(const QString& name) const;
    // The same over the display names of one geography's datasets.
    virtual QString GetUniqueDatasetName(int geographyId, const QString& name) const;
    // A new geography from a geometry store file or a pixel grid, put into the map; -1, with
    // nothing added, when the file holds no store or the grid cannot be set up.
    virtual int AddNewVectorGeography(const QString& fileName, const QString& name, const QString& history,
                                      TimeFormat format, int parentId, const QVector<int>* parentObjectIds);
    virtual int AddNewRasterGeography(const QString& name, unsigned columns, unsigned rows, const QRectF& bounds,
                                      const TimeStamp& timeBounds, TimeFormat format, const QString& history,
                                      const QString& projection);
    // Takes the geography out of the map; the caller deletes it.
    virtual void RemoveGeography(int geographyId);

    QMap<int, MGeoData*>& GetGeoData() { return mGeoData; }
    const QMap<int, MGeoData*>& GetGeoData() const { return mGeoData; }

    // The user's writable cache folder.
    static QString GetVELTDataPath();
    // Creates a new empty file with a unique name (up to three characters of the prefix, a number,
    // ".TMP") in the data folder and returns its full name; empty when it cannot be created.
    static QString GetVELTTempFile(const char* prefix);

    bool AddNonConVariogramModelListener(QObject* listener);
    bool GetNonConVariogramModel(int id, VariogramModel& model) const;
    int AddNonConVariogramModel(const VariogramModel& model);
    bool ReplaceNonConVariogramModel(const VariogramModel& model);
    bool RemoveNonConVariogramModel(int id);
    bool DuplicateNonConVariogramModel(int id);
    // Drops every model at once, without a signal per model.
    void RemoveAllNonConVariogramModels();
    QList<QString> GetNonConVariogramModelNames() const;
    QList<int> GetNonConVariogramModelIds() const;
    QMap<int, VariogramModelProps> GetNonConVariogramModelProps() const;
    NonConVariogramModelManager& GetNonConVariogramModelManager() { return mNonConVariogramModels; }

    void SaveNonconditionalVariogramModelsToStream(QDataStream& stream);
    bool RestoreNonconditionalVariogramModelsFromStream(QDataStream& stream);
    // Once a project's values are in the block store: the vector datasets stored without their
    // value counts get them (MVectorDataset::CountUncountedValues); the datasets counted.
    QList<DataId> CountUncountedValues();

protected:
    QMap<int, MGeoData*> mGeoData;
    bool mProjectDirty;
    NonConVariogramModelManager mNonConVariogramModels;
};
