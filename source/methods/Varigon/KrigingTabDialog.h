#pragma once
// What the kriging and simulation tabs share as objects: the parameter list the host shows, the
// discretization, kriging-type and search controls on its pages, the values read from the
// parameters, the review page and Run state after every change, the model description, the
// project notifications, and the restore that refuses a damaged record with its reason.

#include "KrigingDialogFrame.h"
#include "KrigingWidget.h"

#include <QObject>
#include <QPointer>

class ParameterList;
class QTextEdit;
class SearchRadiusView;
class VariogramModelParameter;

class KrigingTabDialog : public QObject, public KrigingWidget
{
    Q_OBJECT

public:
    ~KrigingTabDialog() override;

    void OnGeographyChanged(const GeoProps& geography, const QMap<int, DatasetProps>& datasets, int change) override;
    void OnDatasetsChanged(int geographyId, const QList<DatasetProps>& datasets, int change) override;
    void OnVariogramModelChanged(const DatasetProps& dataset) override;
    bool RestoreSettings(QDataStream& stream, int version) override;
    QWidget* GetWidget() const override;

    virtual bool IsInputValid() = 0;
    virtual QString GetInputSummary() const = 0;

protected:
    // The dialog owns the list, also while the host's tab shows it; `methodName` heads its log lines.
    KrigingTabDialog(ParameterList* toolBox, const QString& methodName);

    // Reads the settings; throws std::logic_error with the reason a record is damaged.
    virtual bool Restore(QDataStream& stream, int version) = 0;

    CustomMethodParameter* Par(int id) const;
    // "Yes" while the parameter is shown.
    bool YesChosen(int id) const;
    int DatasetId(int id) const;
    double Decimal(int id) const;
    int Integer(int id) const;
    QString Text(int id) const;
    int Index(int id) const;

    // The lines of the checked drift pairs, or the red mark when none is checked.
    QString DriftLines(int firstPairId) const;
    // The back transform's limits from the reference dataset's extremes; emptied when unknown.
    void FillLimitsFromReference(int referenceId);
    // The summary lines and the check of the tail models, with the back-transform ids from
    // `referenceId` on.
    QString TailLines(int referenceId) const;
    bool TailsAcceptable(int referenceId) const;

    // The summary on the review page and the Run state.
    void Refresh();
    void UpdateModelDescription();
    KrigingDialogFrame::CommonSettings CurrentSettings() const;
    void ApplySettings(const KrigingDialogFrame::CommonSettings& settings);

    // A side's discretization as the engines take it: scheme 0 for a point geography.
    struct SideChoice
    {
        int scheme = 1, geography = -1, limit = 0, weight = -1, count = 0;
    };
    SideChoice ReadSide(const DiscretizationSide& side, bool pointGeography) const;

    QPointer<ParameterList> mToolBox;
    DiscretizationSide mSource, mDestination;
    KrigingTypeControls mTypes;
    QTextEdit* mVariogramModelSettingsTextEdit = nullptr;
    QTextEdit* settingsBrowser = nullptr;
    SearchRadiusView* mSearchEllipseView = nullptr;
    VariogramModelParameter* variogramModelParameter = nullptr;
    bool mInitialized = false;

private:
    QString mMethodName;
};
