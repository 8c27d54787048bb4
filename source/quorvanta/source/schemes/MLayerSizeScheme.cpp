/*
 * Loads the values of one dataset and turns them into sizes through the scheme, with UpdateData
 * needed before GetValue. It also keeps the scheme's largest size in maxValue, a copy that is
 * refreshed only at construction and in ResetClassType. The stream operators save that copy next
 * to the type and the scheme's record, and loading puts it back.
 */
#include "schemes/MLayerSizeScheme.h"

#include "VersionNumbers.h"
#include "schemes/MCategoricalSizeScheme.h"
#include "schemes/MClassifiedSizeScheme.h"
#include "schemes/MSingleSizeScheme.h"
#include "schemes/ProjectDatasets.h"
#include "schemes/SizeSettings.h"
#include "velt_error.h"

#include <QDataStream>

MLayerSizeScheme::MLayerSizeScheme() = default;

MLayerSizeScheme::MLayerSizeScheme(MSizeScheme* scheme, const DataId& id, bool interpolate)
    : id(id), scheme(scheme), realizationCount(ProjectDatasets::RealizationCount(id)), interpolate(interpolate)
{
    // The scheme is used on the next line, so a binding without one has to come from the default
    // constructor.
    VELT_ASSERT(scheme != nullptr);
    maxValue = scheme->GetMaximumValue();
}

int MLayerSizeScheme::GetType() const { return scheme ? scheme->GetType() : 0; }

void MLayerSizeScheme::ResetClassType()
{
    if (!scheme)
        return;
    if (auto* classified = dynamic_cast<MClassifiedSizeScheme*>(scheme.get()))
        classified->SetClassType(3);
    // A new class type can change the sizes, so the copy is renewed. Other bindings that share the
    // scheme keep their own maxValue until they are reset too.
    maxValue = scheme->GetMaximumValue();
}

bool MLayerSizeScheme::UpdateData(qint64 time, int realization)
{
    if (!scheme || !id.isValid())
        return false;
    return ProjectDatasets::Reload(data, id, time, realization, realizationCount, interpolate);
}

bool MLayerSizeScheme::GetValue(int index, int* size) const { return scheme && scheme->GetValue(data, index, size); }

SizeSettings MLayerSizeScheme::GetSettings() const
{
    SizeSettings settings;
    settings.type = GetType();
    settings.id = id;
    settings.interpolate = interpolate;
    if (!scheme)
        return settings;
    if (auto* single = dynamic_cast<MSingleSizeScheme*>(scheme.get())) {
        settings.singleSize = single->GetSize();
    } else if (auto* classified = dynamic_cast<MClassifiedSizeScheme*>(scheme.get())) {
        settings.classes = classified->GetIntervals();
        settings.classCount = classified->GetIntervalCount();
        settings.classType = classified->GetClassType();
    } else if (auto* categorical = dynamic_cast<MCategoricalSizeScheme*>(scheme.get())) {
        settings.categories = categorical->GetCategories();
    } else {
        VELT_FAIL("Invalid size scheme");
    }
    return settings;
}

QDataStream& operator<<(QDataStream& stream, const MLayerSizeScheme& binding)
{
    // The maximum is written even without a scheme, so the reader can take the same four fields
    // before it looks at the type.
    stream << qint8(binding.interpolate) << binding.id << qint32(binding.maxValue) << qint32(binding.GetType());
    if (binding.scheme)
        binding.scheme->Save(stream);
    return stream;
}

QDataStream& operator>>(QDataStream& stream, MLayerSizeScheme& binding)
{
    qint8 interpolate = 0;
    // Files before 101000 have no such byte and load without interpolation.
    if (loadingVersionNumber > 100999)
        stream >> interpolate;
    DataId id;
    qint32 maxValue = 0, type = 0;
    stream >> id >> maxValue >> type;
    MSizeScheme* scheme = nullptr;
    if (type == 1)
        scheme = new MSingleSizeScheme(1);
    else if (type == 3)
        scheme = new MClassifiedSizeScheme();
    else if (type == 4)
        scheme = new MCategoricalSizeScheme();
    else if (type != 0) {
        // A kind no version wrote: the record is damaged.
        stream.setStatus(QDataStream::ReadCorruptData);
        return stream;
    }
    MLayerSizeScheme read;
    if (scheme) {
        // The holder owns the new scheme through Restore and until the binding has retained it;
        // when it goes out of scope, the binding's reference remains.
        SchemeHolder<MSizeScheme> holder(scheme);
        scheme->Restore(stream);
        read = MLayerSizeScheme(scheme, id, interpolate != 0);
    } else {
        // The constructor does not accept a null scheme, so for type 0 the fields are set one by
        // one.
        read.id = id;
        read.realizationCount = ProjectDatasets::RealizationCount(id);
        read.interpolate = interpolate != 0;
    }
    // The stored maximum replaces the one the constructor took from the scheme: if the scheme
    // gives 12 and the file says 20, GetMaxValue returns 20 until ResetClassType.
    read.maxValue = maxValue;
    binding = read;
    return stream;
}
