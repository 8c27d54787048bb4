#pragma once
// The tab of sequential Gaussian simulation: conditioned on a dataset of normal scores or not, onto
// a destination geography with its discretization, along a random path under a seed, by simple,
// ordinary, trend, local-mean or drift kriging of the nearest data and simulated values, with an
// optional normal-score back transform. It checks the inputs after every change, writes the
// summary, keeps its settings in the project and on Run hands everything to the simulation.

#include "KrigingTabDialog.h"

#include <QObject>
#include <QPointer>

#include <functional>

struct SimulationArguments;
class ParameterList;
class QLabel;
class QTextEdit;
class SearchRadiusView;
class VariogramModelParameter;

class SGSDlg : public KrigingTabDialog
{
    Q_OBJECT

public:
    using Engine = std::function<bool(const SimulationArguments&, const VariogramModelProps*, QVector<int>&)>;
    // The simulation Run calls; the plug-in's own unless a test replaces it.
    static Engine engine;

    SGSDlg();

    void Initialize(const QList<GeoProps>& geographies, const QMap<int, QMap<int, DatasetProps>>& datasets,
                    const QMap<int, VariogramModelProps>& variogramModels,
                    const QVector<MethodParameter>& presets) override;
    void OnWeightSetChanged(const GeoProps&) override {}
    void SaveSettings(QDataStream& stream) const override;
    bool Run() override;

    bool IsInputValid() override;
    QString GetInputSummary() const override;
    SimulationArguments ReadArguments() const;

public slots:
    void processChangedParameter(CustomMethodParameter* changed);
    void CreateNewVariogramModel(int datasetId);

private:
    bool Restore(QDataStream& stream, int version) override;
    void BuildForm();
    void ConnectControls();
    bool Conditioned() const;
    GeoProps SideGeography(bool source) const;

    void ConditioningChanged();
    void SourceChanged();
    void DestinationChanged();
    void EstimationTypeChanged();
    void SearchTypeChanged();
    void DistanceMetricChanged();
    void EllipseChanged();
    void ReferenceDatasetChanged();
    void UpdateEstimatorType();
    void SecondaryTypeToggled();
    void DriftPairToggled(int pair);
    void SideToggled(bool source);
    void CountChanged(bool source);
    void SetTimes(const TimeStamp& bounds);

    QLabel* mVariogramNoteLabel = nullptr;
};
