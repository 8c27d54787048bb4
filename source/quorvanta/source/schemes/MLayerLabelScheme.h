#pragma once
// Binds a shared label scheme to the labelled dataset and keeps its values at the layer's time
// and realization, always without interpolation. Copies share the scheme.

#include "DataId.h"
#include "schemes/SchemeRef.h"
#include "schemes/MLabelScheme.h"
#include "VELT_ConstDataContainer.h"

class MLayerLabelScheme
{
public:
    MLayerLabelScheme();
    // Retains the scheme when there is one.
    MLayerLabelScheme(MLabelScheme* scheme, const DataId& id);

    int GetType() const;
    MLabelScheme* GetScheme() const { return scheme.get(); }
    DataId GetDataId() const { return id; }
    int GetRealizationCount() const { return realizationCount; }
    const VELT_ConstDataContainer& GetData() const { return data; }

    bool UpdateData(qint64 time, int realization);
    // Drops the loaded values; the scheme and the dataset stay.
    void ClearData() { data = VELT_ConstDataContainer(); }
    bool GetLabel(int index, QString* label) const;

    friend QDataStream& operator<<(QDataStream& stream, const MLayerLabelScheme& binding);
    // A stored type other than 0 and 10 marks the stream corrupt and leaves the binding as it was.
    friend QDataStream& operator>>(QDataStream& stream, MLayerLabelScheme& binding);

private:
    SchemeRef<MLabelScheme> scheme;
    DataId id;
    VELT_ConstDataContainer data;
    int realizationCount = 0;
};
