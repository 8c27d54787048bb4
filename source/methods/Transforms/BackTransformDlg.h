#pragma once
// The back transform's panel in a task tab. The plug-in keeps one hidden dialog per tab and lends
// its parameter panel to the tab; the dialog fills the bounds from a chosen reference, keeps the
// review page and Run current, and runs the method.

#include "BackTransformDlgBase.h"
#include "CustomMethodParameter.h"
#include "PanelTabDialog.h"
#include "PluginAPI.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QVector>

class BackTransformDlg : public QDialog, public Ui::BackTransformDlgBase, public PanelTabDialog<BackTransformDlg>
{
    Q_OBJECT

public:
    explicit BackTransformDlg(QWidget* parent = nullptr);

    virtual void Run();
    // "Input parameters:" and one line per shown parameter, as HTML.
    virtual QString GetInputSummary();
    void Initialize(const QList<GeoProps>& geographies, const QMap<int, QMap<int, DatasetProps>>& datasets,
                    const QMap<int, VariogramModelProps>& variogramModels,
                    const QVector<MethodParameter>& presets) override;
    void OnGeographyChanged(const GeoProps& geography, const QMap<int, DatasetProps>& datasets, int change) override;
    void OnDatasetsChanged(int geographyId, const QList<DatasetProps>& datasets, int change) override;
    void OnWeightSetChanged(const GeoProps& geography) override;
    virtual void UpdateSummary();
    virtual ParameterList* GetParameterList();
    virtual void SyncPage();

public slots:
    virtual void processChangedParameter(CustomMethodParameter* changed);
};
