#pragma once
// Binds a shared symbol scheme to the dataset that drives it and keeps that dataset's values at
// the layer's time and realization. Copies share the scheme, which each copy retains.

#include "DataId.h"
#include "schemes/SchemeRef.h"
#include "schemes/MSymbolScheme.h"
#include "VELT_ConstDataContainer.h"

struct SymbolSettings;

class MLayerSymbolScheme
{
public:
    MLayerSymbolScheme();
    // The scheme must not be null.
    MLayerSymbolScheme(const DataId& id, MSymbolScheme* scheme, bool interpolate);

    int GetType() const;
    MSymbolScheme* GetScheme() const { return scheme.get(); }
    DataId GetDataId() const { return id; }
    bool GetInterpolate() const { return interpolate; }
    int GetRealizationCount() const { return realizationCount; }
    // The drawing code asks the scheme with these values.
    const VELT_ConstDataContainer& GetData() const { return data; }

    void ResetClassType();
    bool UpdateData(qint64 time, int realization);
    // Drops the loaded values; the scheme and the dataset stay.
    void ClearData() { data = VELT_ConstDataContainer(); }
    SymbolSettings GetSettings() const;

    friend QDataStream& operator<<(QDataStream& stream, const MLayerSymbolScheme& binding);
    // Into a binding; a stored type other than 0, 1, 3 and 4 marks the stream corrupt and leaves the
    // binding as it was.
    friend QDataStream& operator>>(QDataStream& stream, MLayerSymbolScheme& binding);

private:
    SchemeRef<MSymbolScheme> scheme;
    DataId id;
    VELT_ConstDataContainer data;
    bool interpolate = false;
    int realizationCount = 0;
};
