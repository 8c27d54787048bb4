#pragma once
// The tab of a Q or Qf run: a dialog the user never sees, whose parameter panel the host places in
// the method's tab. It keeps the review page, the exposure sub-page and the Run button current and
// runs the method with the panel's values.

#include "CustomMethodParameter.h"
#include "PanelTabDialog.h"
#include "PluginAPI.h"
#include "QStatisticForm.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QVector>

// What tells the two tabs apart: the form, the ids the review lists and the method it runs.
struct QDialogDescription
{
    const char* objectName;
    QVector<FormParameter> parameters;
    QVector<const char*> exposureSubPages;
    // The review lists ids 0 to lastInputId, then by exposure type the lines of that type.
    int lastInputId;
    QMap<QString, QVector<int>> exposureLines;
    int folderId;
    const char* method;
    MethodFunction run;
};

class QBaseDlg : public QDialog, public QStatisticForm, public PanelTabDialog<QBaseDlg>
{
    Q_OBJECT

public:
    explicit QBaseDlg(const QDialogDescription& description);

    void Initialize(const QList<GeoProps>& geographies, const QMap<int, QMap<int, DatasetProps>>& datasets,
                    const QMap<int, VariogramModelProps>& variogramModels,
                    const QVector<MethodParameter>& presets) override;
    void OnGeographyChanged(const GeoProps& geography, const QMap<int, DatasetProps>& datasets, int change) override;
    void OnDatasetsChanged(int geographyId, const QList<DatasetProps>& datasets, int change) override;
    void OnWeightSetChanged(const GeoProps& geography) override;
    ParameterList* GetParameterList() { return mToolBox; }
    void UpdateSummary();
    void SyncPage();
    // "Input parameters:" and a line per parameter that applies, as HTML.
    QString GetInputSummary();
    void Run();

public slots:
    void processChangedParameter(CustomMethodParameter* changed);

private:
    QString Line(int id) const;

    QDialogDescription mDescription;
};

// The tab of the Q statistics (24 parameters) and of the focus statistics Qf (21).
class QDlg : public QBaseDlg
{
public:
    QDlg();
};

class QfDlg : public QBaseDlg
{
public:
    QfDlg();
};
