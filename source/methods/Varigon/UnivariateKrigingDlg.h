#pragma once
// The tab of univariate kriging: the source dataset and destination geography with their
// discretization, the kind of kriging, the population adjustment, the variogram model, the search
// neighbourhood drawn over the data, the back transform, the time window and the outputs. It checks
// the inputs after every change, writes the summary, keeps its settings in the project and on Run
// hands everything to the kriging engine.

#include "KrigingTabDialog.h"

#include "ParameterList.h"

#include <QObject>
#include <QPointer>

#include <functional>

struct KrigingArguments;
class BoolParameter;
class CheckableComboBoxParameter;
class ComboBoxParameter;
class DecimalParameter;
class IntegerParameter;
class QCheckBox;
class QLabel;
class QRadioButton;
class QStackedWidget;
class QTextEdit;
class SearchRadiusView;
class UnivariateKrigingDlg;
class VariogramModelParameter;

// The tab's parameter list: whether the method may run is the dialog's whole input check.
class KrigingParameterList : public ParameterList
{
public:
    explicit KrigingParameterList(QWidget* parent) : ParameterList(parent) {}
    bool allParametersValid() override;
    UnivariateKrigingDlg* dialog = nullptr;
};

class UnivariateKrigingDlg : public KrigingTabDialog
{
    Q_OBJECT

public:
    using Engine = std::function<bool(const KrigingArguments&, const VariogramModelProps*, MethodReport*)>;
    // The engine Run calls; the plug-in's own kriging unless a test replaces it.
    static Engine engine;

    UnivariateKrigingDlg();

    void Initialize(const QList<GeoProps>& geographies, const QMap<int, QMap<int, DatasetProps>>& datasets,
                    const QMap<int, VariogramModelProps>& variogramModels,
                    const QVector<MethodParameter>& presets) override;
    void OnWeightSetChanged(const GeoProps& geography) override;
    void SaveSettings(QDataStream& stream) const override;
    bool Run() override;

    bool IsInputValid() override;
    QString GetInputSummary() const override;
    // The engine's arguments as the controls give them.
    KrigingArguments ReadArguments() const;

public slots:
    void processChangedParameter(CustomMethodParameter* changed);
    void CreateNewVariogramModel(int datasetId);
    void CreateNewSpatialWeightSet(int geographyId, bool requiresEgo, bool allowEgoSpecification);

private:
    bool Restore(QDataStream& stream, int version) override;
    void BuildForm();
    void ConnectControls();

    GeoProps SideGeographyChanged(bool source);
    void SourceChanged();
    void SourceDefaults();
    void DestinationChanged();
    void SideChanged(DiscretizationSide& side, bool source);
    void PopulationAdjustmentChanged();
    void EstimationTypeChanged();
    void SearchTypeChanged();
    void EllipseChanged();
    void ReferenceDatasetChanged();
    void UpdateVariogramName();
    void UpdateEstimatorFlags();
    void NoSecondaryTypeToggled();
    void SecondaryTypeToggled();
    void DriftPairToggled(int pair);
    GeoProps SideGeography(bool source) const;

    QLabel* noBackXFormLabel = nullptr;
    // A restore keeps the radii and the mean it reads.
    bool mRestoring = false;
};
