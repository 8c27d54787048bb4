#pragma once
// The choice of a stored variogram model (type code 16): the models of the dataset chosen in the
// associated dataset parameter or, non-conditioned, every model of the project with the
// non-conditional ones first; filtered by estimator and power structures. The value is the
// composite id: the dataset id (-1 for a non-conditional model) in the upper 32 bits, the model id
// in the lower 32 bits.

#include "DefinedChoiceParameter.h"
#include "parameter_widgets_export.h"
#include "TimeAPI.h"

class DatasetParameter;

class PARAMETER_WIDGETS_EXPORT VariogramModelParameter : public DefinedChoiceParameter
{
    Q_OBJECT
    Q_PROPERTY(EstimatorTypes estimatorType READ getEstimatorType WRITE setEstimatorType)
    Q_PROPERTY(bool canUsePowerModels READ getCanUsePowerModels WRITE setCanUsePowerModels)
    Q_PROPERTY(bool nonConditioned READ getNonConditioned WRITE setNonConditioned)

public:
    enum EstimatorType {
        EstimatorType_Traditional = 1,
        EstimatorType_Standardized = 2,
        EstimatorType_Residuals = 4,
        EstimatorType_Weighted = 8,
        EstimatorType_Poisson = 16,
        EstimatorType_Any = 31
    };
    Q_DECLARE_FLAGS(EstimatorTypes, EstimatorType)
    Q_FLAG(EstimatorTypes)

    // Turns a time interval into text for a time format, as the data library's interval text does.
    using IntervalFormatter = bool (*)(TimeFormat format, const Interval& interval, QString& text);

    explicit VariogramModelParameter(QWidget* parent);

    static qint64 CompositeId(int key, int modelId);

    void setParameterList(ParameterList* list, const QList<GeoProps>& geographies,
                          const QMap<int, QMap<int, DatasetProps>>& datasets,
                          const QMap<int, VariogramModelProps>& variogramModels) override;
    void saveValue(QDomElement& element) override;
    bool restoreValue(const QDomElement& element) override;
    MethodParameter getMethodParameter() override;
    void otherParameterChanged(CustomMethodParameter* other) override;
    void geographiesChanged(const GeoProps& geography, const QMap<int, DatasetProps>& datasets,
                            int changeKind) override;
    void datasetsChanged(int geographyId, const QList<DatasetProps>& datasets, int changeKind) override;
    void variogramModelsChanged(const DatasetProps& dataset) override;
    void applyPreset(const MethodParameter& preset) override;

    // Selects the entry with exactly this composite id; announces nothing.
    virtual void setModelId(qint64 compositeId);
    // The chosen model as lines of text; empty when none is chosen.
    virtual QString getModelDescription(IntervalFormatter formatter);

    // The chosen model; an empty record (id -1) when there is none.
    VariogramModelProps getCurrentModelProps() const;
    EstimatorTypes getEstimatorType() const { return EstimatorTypes(QFlag(estimatorType)); }
    void setEstimatorType(int flags);
    bool getCanUsePowerModels() const { return canUsePowerModels; }
    void setCanUsePowerModels(bool can);
    bool getNonConditioned() const { return nonConditioned; }
    void setNonConditioned(bool flag);
    QComboBox* modelCombo() const { return mCombo; }

signals:
    void modelChanged(CustomMethodParameter* parameter);
    void defineNewVariogramModel(int dsid);

public slots:
    virtual void showVariogramModelView();

protected slots:
    virtual void modelChangedSlot(int index);

private:
    // The first associated parameter when it is a dataset parameter.
    DatasetParameter* datasetPartner() const;
    // The dataset whose models are listed: -1 when non-conditioned or none is chosen.
    int listedDataset() const;
    // Whether a change of this geography concerns the list.
    bool concerns(int geographyId) const;
    // Refills the list; true when the previous choice is gone.
    bool UpdateFromDatasetParameter();
    void addDatasetModels(int key);
    // Refills after a filter changed and announces a lost choice.
    void filtersChanged();

    int estimatorType = EstimatorType_Any;
    bool canUsePowerModels = false;
    bool nonConditioned = false;
    QMap<int, QMap<int, VariogramModelProps>> mModels;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(VariogramModelParameter::EstimatorTypes)
