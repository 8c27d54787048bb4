#pragma once
// A method tab of the plug-in until its own dialog is there: the geography and the list of its
// models of the method's kind, kept current by the store's signals; deleting a model removes it
// from the store. Run, Create and Modify say in the log that the method's own dialog is not
// available yet.

#include "ModelKind.h"
#include "RegressionWidget.h"

class EditableListParameter;
class GeographyParameter;
class CustomMethodParameter;

class ModelListDlg : public RegressionWidget
{
    Q_OBJECT

public:
    ModelListDlg(const QString& methodName, ModelKind kind);

    void Initialize(const QList<GeoProps>& geographies, const QMap<int, QMap<int, DatasetProps>>& datasets,
                    const QMap<int, VariogramModelProps>& variogramModels,
                    const QVector<MethodParameter>& presets) override;
    void OnGeographyChanged(const GeoProps& geography, const QMap<int, DatasetProps>& datasets, int kind) override;
    void OnDatasetsChanged(int geographyId, const QList<DatasetProps>& datasets, int kind) override;
    void OnWeightSetChanged(const GeoProps& geography) override;
    void SaveSettings(QDataStream& stream) override;
    bool RestoreSettings(QDataStream& stream, int version) override;
    ParameterList* GetWidget() override { return mPanel; }
    void Run() override;

public slots:
    void ModelAdded(int geoId, const QString& name, int modelId);
    void ModelRemoved(int geoId, int modelId);
    void ModelRenamed(int geoId, int modelId, const QString& name);

private:
    void FillModelList();
    void ParameterChanged(CustomMethodParameter* changed);
    void NotAvailable(const char* what) const;
    void DeleteModel(int modelId);

    QString mMethodName;
    ModelKind mKind;
    ParameterList* mPanel;
    GeographyParameter* mGeography;
    EditableListParameter* mModels;
    int mShownGeography = -1;
};
