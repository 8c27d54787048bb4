#pragma once
// The choice of one geography of the project (type code 5), listing only the allowed geometry
// kinds after "<select>" (id -1) and, optionally, an entry for a geography the method will create
// (id -2). Partners in the same panel may be required to show the same geography, or a different
// one with a compatible time format. The dataset and randomization-scheme parameters derive from it.

#include "CustomMethodParameter.h"
#include "parameter_widgets_export.h"

class QComboBox;

class PARAMETER_WIDGETS_EXPORT GeographyParameter : public CustomMethodParameter
{
    Q_OBJECT
    Q_PROPERTY(int geoType READ getGeoType WRITE setGeoType)
    Q_PROPERTY(QString sameGeoParsList READ getSameGeoParsList WRITE setSameGeoParsList)
    Q_PROPERTY(QString diffGeoParsList READ getDiffGeoParsList WRITE setDiffGeoParsList)
    Q_PROPERTY(bool canChooseNewGeo MEMBER canChooseNewGeo)
    Q_PROPERTY(QString newGeoLabel MEMBER newGeoLabel)

public:
    enum GeoType { GeoType_Polygon = 1, GeoType_Point = 2, GeoType_Line = 4, GeoType_Raster = 8, GeoType_Any = -1 };
    Q_ENUM(GeoType)

    explicit GeographyParameter(QWidget* parent);

    void setParameterList(ParameterList* list, const QList<GeoProps>& geographies,
                          const QMap<int, QMap<int, DatasetProps>>& datasets,
                          const QMap<int, VariogramModelProps>& variogramModels) override;
    void saveValue(QDomElement& element) override;
    bool restoreValue(const QDomElement& element) override;
    MethodParameter getMethodParameter() override;
    QString getValueString() override;
    bool isValid() override;
    void otherParameterChanged(CustomMethodParameter* other) override;
    void geographiesChanged(const GeoProps& geography, const QMap<int, DatasetProps>& datasets,
                            int changeKind) override;
    void setParameterVisible(bool visible) override;
    void applyPreset(const MethodParameter& preset) override;

    // Selects the geography when it is listed; announces nothing.
    virtual void setGeographyId(int id);
    // -1 for an empty list or "<select>", -2 for the new-geography entry.
    virtual int getGeographyId();
    virtual void setGeoType(int type);
    // "Valid geography types: " and the allowed kinds, or "any".
    virtual QString getValidTypesText();
    // A shown list that still stands at "<select>" and offers exactly one geography takes it, as a
    // user would pick it; a parameter that must differ from others is left to the user. Whether
    // the choice was made (and announced).
    bool chooseSoleGeography();

    int getGeoType() const { return geoType; }
    // The chosen geography; an empty record (id -1) when there is none.
    GeoProps getCurrentGeoProps() const;
    QString getSameGeoParsList() const { return sameGeoParsList; }
    QString getDiffGeoParsList() const { return diffGeoParsList; }
    void setSameGeoParsList(const QString& text);
    void setDiffGeoParsList(const QString& text);
    QSet<int>& sameGeographyIds() { return mSameIds; }
    QSet<int>& differentGeographyIds() { return mDifferentIds; }
    QString getNewGeoLabel() const { return newGeoLabel; }
    QComboBox* geographyCombo() const { return mGeoCombo; }

    // The changed parameter when it is one the given parameter follows and chooses a geography or
    // dataset; null otherwise.
    static GeographyParameter* FollowedGeography(const CustomMethodParameter* follower, CustomMethodParameter* changed);

    // Equal, or one a date and the other a date and time.
    static bool areTimeFormatsCompatible(int a, int b);

signals:
    void geographyChanged(CustomMethodParameter* parameter);

public slots:
    virtual void geographyChangedSlot(int index);

protected:
    // Refills the list from the map; true when the previous choice is gone.
    bool updateGeographyCombo();
    // Runs when rules or notifications moved the geography choice, before the move is announced.
    virtual void geographyChoiceMoved();
    // Runs first for a geography added (0) or removed (1), with the datasets sent along.
    virtual void geographyDataChanged(const GeoProps& geography, const QMap<int, DatasetProps>& datasets,
                                      int changeKind);
    // Whether the list shows while the parameter does.
    virtual bool showsGeographyCombo() const { return true; }
    // A partner whose list is empty counts as one without a geography, rather than being ignored.
    virtual bool followsEmptyPartner() const { return false; }
    // Where a partner of the same or different geography moves this one: its geography, "<select>"
    // (-1), or a negative number below -2 when this one keeps its choice.
    int partnerChoice(GeographyParameter* partner);
    // The id stored in the current item of the geography list; -1 when it is empty.
    int currentGeoId() const;
    // Selects the item holding the id; false when none holds it.
    bool selectGeography(int id);

    QMap<int, GeoProps> mGeographies;
    QComboBox* mGeoCombo;
    int geoType = -1;
    bool mAnnouncing = false;

private:
    static QSet<int> ReadIds(const QString& text, const QSet<int>& old);
    // A partner named in one of the sets, enabled and shown, or null.
    GeographyParameter* activePartner(int id) const;

    QString sameGeoParsList;
    QString diffGeoParsList;
    QSet<int> mSameIds;
    QSet<int> mDifferentIds;
    bool canChooseNewGeo = false;
    QString newGeoLabel;
};
