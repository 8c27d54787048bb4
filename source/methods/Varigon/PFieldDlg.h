#pragma once
// The P-field method's panel in a task tab: the kriging estimate, its variance and a probability
// field of several realizations on one geography, the time range and the output's name. Run checks
// the range, logs the call and runs the simulation; two buttons open the kriging and simulation
// methods that make the inputs, on the estimate's geography. The dialog owns its panel.

#include "KrigingWidget.h"
#include "PFieldDlgBase.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

class CustomMethodParameter;

class PFieldDlg : public QObject, public KrigingWidget, public Ui::PFieldDlgBase
{
    Q_OBJECT

public:
    explicit PFieldDlg(QObject* parent = nullptr);
    ~PFieldDlg() override;

    void Initialize(const QList<GeoProps>& geographies, const QMap<int, QMap<int, DatasetProps>>& datasets,
                    const QMap<int, VariogramModelProps>& variogramModels,
                    const QVector<MethodParameter>& presets) override;
    void OnGeographyChanged(const GeoProps& geography, const QMap<int, DatasetProps>& datasets, int change) override;
    void OnDatasetsChanged(int geographyId, const QList<DatasetProps>& datasets, int change) override;
    void OnWeightSetChanged(const GeoProps& geography) override;
    void OnVariogramModelChanged(const DatasetProps& dataset) override;
    // The method id first, so that a tab's record is never read back into another method's dialog.
    void SaveSettings(QDataStream& stream) const override;
    bool RestoreSettings(QDataStream& stream, int version) override;
    // True when the simulation made its dataset; a refused range shows why and runs nothing.
    bool Run() override;
    QWidget* GetWidget() const override { return mPanel; }

public slots:
    void on_krigingButton_clicked();
    void on_SGSButton_clicked();
    void processChangedParameter(CustomMethodParameter* changed);

private:
    // Opens a method preset to the estimate's geography: the method's own values left unset.
    void ShowMethodOnGeography(int methodId, int valueCount) const;

    QPointer<QWidget> mPanel;
};
