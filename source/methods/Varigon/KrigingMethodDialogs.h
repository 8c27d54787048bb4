#pragma once
// The method dialogs of the tab methods: univariate kriging, sequential Gaussian simulation and
// P-field simulation. Until a method has its own dialog its panel names the method and keeps the
// project's geographies up to date from the notifications; Run says that the method cannot run yet
// and does nothing.

#include "KrigingWidget.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class KrigingMethodDialog : public KrigingWidget
{
public:
    KrigingMethodDialog(int methodId, const QString& methodName);
    ~KrigingMethodDialog() override;

    void Initialize(const QList<GeoProps>& geographies, const QMap<int, QMap<int, DatasetProps>>& datasets,
                    const QMap<int, VariogramModelProps>& variogramModels,
                    const QVector<MethodParameter>& presets) override;
    void OnGeographyChanged(const GeoProps& geography, const QMap<int, DatasetProps>& datasets, int change) override;
    void OnDatasetsChanged(int geographyId, const QList<DatasetProps>& datasets, int change) override;
    void OnWeightSetChanged(const GeoProps& geography) override;
    void OnVariogramModelChanged(const DatasetProps& dataset) override;
    // The method id, so that a tab's record is never read back into another method's dialog.
    void SaveSettings(QDataStream& stream) const override;
    bool RestoreSettings(QDataStream& stream, int version) override;
    bool Run() override;
    QWidget* GetWidget() const override { return mPanel; }

    const QMap<int, GeoProps>& Geographies() const { return mGeographies; }

private:
    int mMethodId;
    QString mMethodName;
    QPointer<QWidget> mPanel;
    QMap<int, GeoProps> mGeographies;
};

std::unique_ptr<KrigingWidget> MakeUnivariateKrigingDlg();
std::unique_ptr<KrigingWidget> MakeSGSDlg();
std::unique_ptr<KrigingWidget> MakePFieldDlg();
// The dialog of a tab method (800, 810, 815); null for every other id.
std::unique_ptr<KrigingWidget> MakeKrigingMethodDialog(int methodId);
