#pragma once
// Binds a shared size scheme to the dataset that drives it and keeps that dataset's values at
// the layer's time and realization. Copies share the scheme, which each copy retains.

#include "DataId.h"
#include "schemes/SchemeRef.h"
#include "schemes/MSizeScheme.h"
#include "VELT_ConstDataContainer.h"

struct SizeSettings;

class MLayerSizeScheme
{
public:
    MLayerSizeScheme();
    // The scheme must not be null.
    MLayerSizeScheme(MSizeScheme* scheme, const DataId& id, bool interpolate);

    int GetType() const;
    MSizeScheme* GetScheme() const { return scheme.get(); }
    DataId GetDataId() const { return id; }
    bool GetInterpolate() const { return interpolate; }
    int GetMaxValue() const { return maxValue; }
    int GetRealizationCount() const { return realizationCount; }
    const VELT_ConstDataContainer& GetData() const { return data; }

    // Class type 3 for a classified scheme; the maximum taken again.
    void ResetClassType();
    bool UpdateData(qint64 time, int realization);
    // Drops the loaded values; the scheme and the dataset stay.
    void ClearData() { data = VELT_ConstDataContainer(); }
    bool GetValue(int index, int* size) const;
    SizeSettings GetSettings() const;

    friend QDataStream& operator<<(QDataStream& stream, const MLayerSizeScheme& binding);
    // Into a binding; a stored type other than 0, 1, 3 and 4 marks the stream corrupt and leaves the
    // binding as it was.
    friend QDataStream& operator>>(QDataStream& stream, MLayerSizeScheme& binding);

private:
    DataId id;
    VELT_ConstDataContainer data;
    SchemeRef<MSizeScheme> scheme;
    int realizationCount = 0;
    bool interpolate = false;
    int maxValue = 0;
};
