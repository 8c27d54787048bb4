#pragma once
// Binds a shared colour scheme to the datasets whose values it colours (one, or two for hue and
// saturation) and keeps their values at the layer's time and realization. Copies share the
// scheme, which each copy retains.

#include "DataId.h"
#include "schemes/SchemeRef.h"
#include "schemes/MColorScheme.h"
#include "VELT_ConstDataContainer.h"

#include <QList>
#include <QMap>

class MDataSource;
class MGeoData;
struct ColorSettings;

class MLayerColorScheme
{
public:
    MLayerColorScheme();
    // Retains the scheme when there is one; an id of -1 binds no dataset.
    MLayerColorScheme(MColorScheme* scheme, const DataId& id);
    MLayerColorScheme(MColorScheme* scheme, const QList<DataId>& ids, bool interpolate);
    virtual ~MLayerColorScheme() = default;

    int GetType() const;
    MColorScheme* GetScheme() const { return scheme.get(); }
    QList<DataId> GetDataIds() const { return mDataIds; }
    bool GetInterpolate() const { return interpolate; }
    const QList<VELT_ConstDataContainer>& GetData() const { return data; }
    int GetRealizationCount(const DataId& id) const { return realizationCounts.value(id, 0); }
    // True when it follows datasets, none of them -1.
    bool IsValid() const;
    bool UsesDataId(const DataId& id) const;
    bool HasMissingData(MGeoData* geography) const;
    bool UpdateData(qint64 time, int realization);
    // Drops the loaded values; the scheme and the datasets stay.
    void ClearData() { data.clear(); }
    bool GetColor(int index, QColor* color, int* brush, int* pen) const;
    void ResetClassType();
    // The scheme's XML text; empty without a scheme.
    QString WriteXml() const;
    ColorSettings GetSettings() const;

    friend QDataStream& operator<<(QDataStream& stream, const MLayerColorScheme& binding);
    // Into a binding; a first dataset of a geography the project lacks, and a type no version
    // wrote, mark the stream corrupt (ReadCorruptData).
    friend QDataStream& operator>>(QDataStream& stream, MLayerColorScheme& binding);

private:
    void TakeDataSource();

    SchemeRef<MColorScheme> scheme;
    QList<DataId> mDataIds;
    QList<VELT_ConstDataContainer> data;
    QMap<DataId, int> realizationCounts;
    MDataSource* dataSource = nullptr;
    bool interpolate = false;
};
