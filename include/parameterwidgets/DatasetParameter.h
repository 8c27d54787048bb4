#pragma once
// The choice of one dataset of one geography (type code 6): the geography choice of its base and
// a second list of the chosen geography's datasets, filtered by data type, realization kind and an
// optional test. It keeps its own copy of every geography's dataset properties, kept current by
// the panel's notifications.

#include "GeographyParameter.h"
#include "parameter_widgets_export.h"

#include <functional>

class PARAMETER_WIDGETS_EXPORT DatasetParameter : public GeographyParameter
{
    Q_OBJECT
    Q_PROPERTY(DataTypeTags dataType READ getDataType WRITE setDataType)
    Q_PROPERTY(RealizationTypeTags realizationType READ getRealizationType WRITE setRealizationType)
    Q_PROPERTY(bool showGeoCombo READ getShowGeoCombo WRITE setShowGeoCombo)
    Q_PROPERTY(bool allowChoiceOfNone READ getAllowChoiceOfNone WRITE setAllowChoiceOfNone)

public:
    enum DataTypeTag {
        DataType_Decimal = 0x101,
        DataType_Integer = 0x602,
        DataType_String = 4,
        DataType_Numeric = 0x703,
        DataType_Any = 0xFFFF
    };
    Q_DECLARE_FLAGS(DataTypeTags, DataTypeTag)
    Q_FLAG(DataTypeTags)
    enum RealizationTypeTag { RealizationType_One = 1, RealizationType_Multiple = 2, RealizationType_OneOrMore = 3 };
    Q_DECLARE_FLAGS(RealizationTypeTags, RealizationTypeTag)
    Q_FLAG(RealizationTypeTags)

    using DatasetFilter = std::function<bool(const DatasetProps&)>;

    explicit DatasetParameter(QWidget* parent);

    void setParameterList(ParameterList* list, const QList<GeoProps>& geographies,
                          const QMap<int, QMap<int, DatasetProps>>& datasets,
                          const QMap<int, VariogramModelProps>& variogramModels) override;
    void saveValue(QDomElement& element) override;
    bool restoreValue(const QDomElement& element) override;
    MethodParameter getMethodParameter() override;
    QString getValueString() override;
    bool isValid() override;
    void datasetsChanged(int geographyId, const QList<DatasetProps>& datasets, int changeKind) override;
    void setParameterVisible(bool visible) override;
    QString getValidTypesText() override;
    void applyPreset(const MethodParameter& preset) override;
    int getDatasetId() override { return getCurrentDatasetProps().id; }

    // Selects the geography of the packed id (its upper 16 bits), then the dataset; announces nothing.
    virtual void setDatasetId(int id);
    // Stores the test; the list is refreshed by the next change.
    virtual void setDatasetFilter(DatasetFilter filter);
    // Refills the dataset list; true when the previous choice is gone.
    virtual bool updateDatasetCombo();

    // The chosen dataset's properties; an empty record (id -1) when there is none.
    DatasetProps getCurrentDatasetProps() const;
    DataTypeTags getDataType() const { return DataTypeTags(QFlag(dataType)); }
    void setDataType(int mask);
    RealizationTypeTags getRealizationType() const { return RealizationTypeTags(QFlag(realizationType)); }
    void setRealizationType(int mask);
    bool getShowGeoCombo() const { return showGeoCombo; }
    void setShowGeoCombo(bool show);
    bool getAllowChoiceOfNone() const { return allowChoiceOfNone; }
    void setAllowChoiceOfNone(bool allow);
    QComboBox* datasetCombo() const { return mDatasetCombo; }
    const QMap<int, QMap<int, DatasetProps>>& storedDatasets() const { return datasetProps; }

signals:
    void datasetChanged(CustomMethodParameter* parameter);

public slots:
    void geographyChangedSlot(int index) override;
    void datasetChangedSlot(int index);

protected:
    void geographyChoiceMoved() override;
    void geographyDataChanged(const GeoProps& geography, const QMap<int, DatasetProps>& datasets,
                              int changeKind) override;
    bool showsGeographyCombo() const override { return showGeoCombo; }
    bool followsEmptyPartner() const override { return true; }

    // The stored datasets by geography id, then dataset id.
    QMap<int, QMap<int, DatasetProps>> datasetProps;

private:
    // Runs after a mask changed: refills, announces a lost choice, and explains the masks.
    void masksChanged();
    int currentDatasetId() const;
    bool selectDataset(int id);

    QComboBox* mDatasetCombo;
    int dataType = DataType_Any;
    int realizationType = RealizationType_One;
    bool showGeoCombo = true;
    bool allowChoiceOfNone = false;
    DatasetFilter mFilter;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DatasetParameter::DataTypeTags)
Q_DECLARE_OPERATORS_FOR_FLAGS(DatasetParameter::RealizationTypeTags)
