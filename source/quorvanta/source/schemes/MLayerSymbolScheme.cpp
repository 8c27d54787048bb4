/*
 * Ties a symbol scheme to the one dataset that selects its symbols. UpdateData loads that
 * dataset's values for a time and realization, and GetSettings unpacks the scheme into plain
 * settings according to its class. The stream operators write the scheme's type number ahead of
 * its record, and loading uses the number to create the matching class before restoring it.
 */
#include "schemes/MLayerSymbolScheme.h"

#include "VersionNumbers.h"
#include "schemes/MCategoricalSymbolScheme.h"
#include "schemes/MClassifiedSymbolScheme.h"
#include "schemes/MSingleSymbolScheme.h"
#include "schemes/ProjectDatasets.h"
#include "schemes/SymbolSettings.h"
#include "velt_error.h"

#include <QDataStream>

MLayerSymbolScheme::MLayerSymbolScheme() = default;

MLayerSymbolScheme::MLayerSymbolScheme(const DataId& id, MSymbolScheme* scheme, bool interpolate)
    : scheme(scheme), id(id), interpolate(interpolate), realizationCount(ProjectDatasets::RealizationCount(id))
{
    // Bindings without a scheme come from the default constructor; the other methods here allow
    // for a null scheme.
    VELT_ASSERT(scheme != nullptr);
}

int MLayerSymbolScheme::GetType() const { return scheme ? scheme->GetType() : 0; }

void MLayerSymbolScheme::ResetClassType()
{
    // A null scheme, or one of another class, makes the cast null and is left alone.
    if (auto* classified = dynamic_cast<MClassifiedSymbolScheme*>(scheme.get()))
        classified->SetClassType(3);
}

bool MLayerSymbolScheme::UpdateData(qint64 time, int realization)
{
    if (!scheme || !id.isValid())
        return false;
    return ProjectDatasets::Reload(data, id, time, realization, realizationCount, interpolate);
}

SymbolSettings MLayerSymbolScheme::GetSettings() const
{
    SymbolSettings settings;
    settings.type = GetType();
    settings.id = id;
    settings.interpolate = interpolate;
    // Without a scheme the settings hold type 0, the id and the interpolation flag, and the rest
    // keeps its defaults.
    if (!scheme)
        return settings;
    if (auto* single = dynamic_cast<MSingleSymbolScheme*>(scheme.get())) {
        settings.singleSymbol = single->GetSymbol();
    } else if (auto* classified = dynamic_cast<MClassifiedSymbolScheme*>(scheme.get())) {
        settings.classes = classified->GetIntervals();
        settings.classCount = classified->GetIntervalCount();
        settings.classType = classified->GetClassType();
    } else if (auto* categorical = dynamic_cast<MCategoricalSymbolScheme*>(scheme.get())) {
        settings.categories = categorical->GetCategories();
    } else {
        VELT_FAIL("Invalid symbol scheme");
    }
    return settings;
}

QDataStream& operator<<(QDataStream& stream, const MLayerSymbolScheme& binding)
{
    // The field order is the file format: flag, id, type, then the scheme's own record if there is
    // one. The flag is stored as one byte, which the reader takes back as a qint8.
    stream << qint8(binding.interpolate) << binding.id << qint32(binding.GetType());
    if (binding.scheme)
        binding.scheme->Save(stream);
    return stream;
}

QDataStream& operator>>(QDataStream& stream, MLayerSymbolScheme& binding)
{
    qint8 interpolate = 0;
    if (loadingVersionNumber > 100999)
        stream >> interpolate;
    DataId id;
    qint32 type = 0;
    stream >> id >> type;
    MSymbolScheme* scheme = nullptr;
    // The numbers must match what GetType returns for each class, since that is what the writer
    // stores. The constructor argument 0 is only a start value, as Restore runs next.
    if (type == 1)
        scheme = new MSingleSymbolScheme(0);
    else if (type == 3)
        scheme = new MClassifiedSymbolScheme();
    else if (type == 4)
        scheme = new MCategoricalSymbolScheme();
    else if (type != 0) {
        // A kind no version wrote: the record is damaged.
        stream.setStatus(QDataStream::ReadCorruptData);
        return stream;
    }
    MLayerSymbolScheme read;
    if (scheme) {
        // Holds the bare pointer while Restore runs and until the new binding has retained the
        // scheme.
        SchemeHolder<MSymbolScheme> holder(scheme);
        scheme->Restore(stream);
        read = MLayerSymbolScheme(id, scheme, interpolate != 0);
    } else {
        // Type 0 is a valid record: the dataset and its realization count are kept although no
        // scheme is bound.
        read.id = id;
        read.realizationCount = ProjectDatasets::RealizationCount(id);
        read.interpolate = interpolate != 0;
    }
    // Assigned only here, so a record with an unknown type leaves the caller's binding unchanged.
    // A read that fails later, in Restore, still gets this far and shows only in the stream
    // status.
    binding = read;
    return stream;
}
