#pragma once
// The choice of one spatial weight set (type code 10) of the geography chosen in the associated
// geography or dataset parameter, listing no cluster sets and only sets whose "include ego"
// setting matches requiresEgo; "Create new" asks the application for a new set.

#include "DefinedChoiceParameter.h"
#include "parameter_widgets_export.h"

class GeographyParameter;

class PARAMETER_WIDGETS_EXPORT SpatialWeightSetParameter : public DefinedChoiceParameter
{
    Q_OBJECT
    Q_PROPERTY(bool requiresEgo READ getRequiresEgo WRITE setRequiresEgo)

public:
    explicit SpatialWeightSetParameter(QWidget* parent);

    void setParameterList(ParameterList* list, const QList<GeoProps>& geographies,
                          const QMap<int, QMap<int, DatasetProps>>& datasets,
                          const QMap<int, VariogramModelProps>& variogramModels) override;
    void saveValue(QDomElement& element) override;
    bool restoreValue(const QDomElement& element) override;
    MethodParameter getMethodParameter() override;
    void otherParameterChanged(CustomMethodParameter* other) override;
    void geographiesChanged(const GeoProps& geography, const QMap<int, DatasetProps>& datasets,
                            int changeKind) override;
    void weightSetsChanged(const GeoProps& geography) override;
    void setParameterVisible(bool visible) override;
    void applyPreset(const MethodParameter& preset) override;

    // Selects the set when it is listed, and then announces it while the parameter is enabled.
    virtual void setWeightSetId(int id);
    virtual bool getRequiresEgo() const { return requiresEgo; }
    virtual void setRequiresEgo(bool required);

    QComboBox* weightSetCombo() const { return mCombo; }

signals:
    void weightSetChanged(CustomMethodParameter* parameter);
    void defineNewSpatialWeightSet(int geoId, bool requiresEgo, bool allowEgoSpecification);

public slots:
    virtual void showSpatialWeightsView();

protected slots:
    virtual void weightSetChangedSlot(int index);

private:
    // The first associated parameter when it chooses a geography.
    GeographyParameter* geographyPartner() const;
    // The button asks for a set only for a chosen geography that is no line and no dummy.
    void applyDefineRule(bool enabled);
    // Refills the list from the partner's geography; true when the previous choice is gone.
    bool updateWeightSetCombo();

    bool requiresEgo = false;
    QMap<int, QMap<int, SpatialWeightSetProps>> mWeightSets;
};
