#pragma once
// The one store of the plug-in's named models, per geography and kind. It owns every model,
// announces each added, removed and changed model by the signals of its kind, follows removed
// geographies and datasets so that no model refers to what is gone, answers whether datasets are in
// use, and travels in the project as the plug-in's state. GUI thread only.

#include "RegressionModels.h"

#include <QDataStream>
#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>

struct GeoProps;

class RegressionModelManager : public QObject
{
    Q_OBJECT

public:
    RegressionModelManager() = default;
    ~RegressionModelManager() override;

    // The store of the loaded plug-in; null before it is initialised.
    static RegressionModelManager* instance;

    RegressionModel* GetRegressionModel(int geoId, int modelId) const;
    MixedRegressionModel* GetMixedRegressionModel(int geoId, int modelId) const;
    PCAModel* GetPCAModel(int geoId, int modelId) const;
    DiscrimModel* GetDiscrimModel(int geoId, int modelId) const;

    QStringList GetRegressionModelNames(int geoId) const;
    QStringList GetMixedRegressionModelNames(int geoId) const;
    QStringList GetPCAModelNames(int geoId) const;
    QStringList GetDiscrimModelNames(int geoId) const;
    QList<int> GetRegressionModelIds(int geoId) const;
    QList<int> GetMixedRegressionModelIds(int geoId) const;
    QList<int> GetPCAModelIds(int geoId) const;
    QList<int> GetDiscrimModelIds(int geoId) const;

    // The store takes the model.
    void AddRegressionModel(int geoId, RegressionModel* model);
    void AddMixedRegressionModel(int geoId, MixedRegressionModel* model);
    void AddPCAModel(int geoId, PCAModel* model);
    void AddDiscrimModel(int geoId, DiscrimModel* model);

    // Each runs the kind's definition dialog modally; the accepted dialog adds a model, or redefines
    // the model and announces its name. A model the store does not hold is left alone.
    void NewRegressionModel(int geoId, const QString& helpTopic);
    void ModifyRegressionModel(int geoId, int modelId);
    void NewMixedRegressionModel(int geoId, const QList<GeoProps>& geographies);
    void ModifyMixedRegressionModel(int geoId, int modelId, const QList<GeoProps>& geographies);
    void NewPCAModel(int geoId);
    void ModifyPCAModel(int geoId, int modelId);
    void NewDiscrimModel(int geoId);
    void ModifyDiscrimModel(int geoId, int modelId);

    // An absent model: nothing, no signal.
    void RemoveRegressionModel(int geoId, int modelId);
    void RemoveMixedRegressionModel(int geoId, int modelId);
    void RemovePCAModel(int geoId, int modelId);
    void RemoveDiscrimModel(int geoId, int modelId);

    // Packed dataset ids; ids of geographies without models of the kind are passed over.
    bool RegressionModelsUseDatasets(const QList<int>& datasetIds) const;
    bool MixedRegressionModelsUseDatasets(const QList<int>& datasetIds) const;
    bool PCAModelsUseDatasets(const QList<int>& datasetIds) const;
    bool DiscrimModelsUseDatasets(const QList<int>& datasetIds) const;

    // Removes, with their signals, the geography's models that use one of the datasets.
    void RemoveRegressionModelsUsingDatasets(int geoId, const QList<int>& datasetIds);
    void RemoveMixedRegressionModelsUsingDatasets(int geoId, const QList<int>& datasetIds);
    void RemovePCAModelsUsingDatasets(int geoId, const QList<int>& datasetIds);
    void RemoveDiscrimModelsUsingDatasets(int geoId, const QList<int>& datasetIds);

    void AddGeography(int geoId);
    // The geography's models of every kind, and the mixed models of other geographies grouped by it.
    void RemoveGeography(int geoId);

    // The four maps, regression, mixed, PCA and discriminant, each as Qt writes a map of lists.
    void SaveToStream(QDataStream& stream) const;
    // Reads the maps the file's data version holds, then drops the models whose datasets or upper
    // geography are gone. A damaged block leaves its map and every later one empty, with the
    // stream's error kept. Afterwards the id counters stand past every id read.
    void RestoreFromStream(QDataStream& stream, int version);

    const QMap<int, QList<RegressionModel*>>& RegressionModels() const { return mRegressionModels; }
    const QMap<int, QList<MixedRegressionModel*>>& MixedRegressionModels() const { return mMixedRegressionModels; }
    const QMap<int, QList<PCAModel*>>& PCAModels() const { return mPCAModels; }
    const QMap<int, QList<DiscrimModel*>>& DiscrimModels() const { return mDiscrimModels; }

signals:
    void ModelAdded(int geoId, const QString& name, int modelId);
    void ModelRemoved(int geoId, int modelId);
    void ModelRenamed(int geoId, int modelId, const QString& name);
    void MixedModelAdded(int geoId, const QString& name, int modelId);
    void MixedModelRemoved(int geoId, int modelId);
    void MixedModelRenamed(int geoId, int modelId, const QString& name);
    void PCAModelAdded(int geoId, const QString& name, int modelId);
    void PCAModelRemoved(int geoId, int modelId);
    void PCAModelRenamed(int geoId, int modelId, const QString& name);
    void DiscrimModelAdded(int geoId, const QString& name, int modelId);
    void DiscrimModelRemoved(int geoId, int modelId);
    void DiscrimModelRenamed(int geoId, int modelId, const QString& name);

private:
    void ValidateRegressionModels();
    void ValidateMixedRegressionModels();
    void ValidatePCAModels();
    void ValidateDiscrimModels();

    QMap<int, QList<RegressionModel*>> mRegressionModels;
    QMap<int, QList<MixedRegressionModel*>> mMixedRegressionModels;
    QMap<int, QList<PCAModel*>> mPCAModels;
    QMap<int, QList<DiscrimModel*>> mDiscrimModels;
};
