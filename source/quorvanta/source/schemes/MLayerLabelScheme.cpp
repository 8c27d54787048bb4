/*
 * Loads one dataset's values through UpdateData and passes them to the label scheme in GetLabel,
 * so UpdateData has to come first. Without a scheme both return false. The stream record is the
 * dataset id, the type and then the scheme's own data.
 */
#include "schemes/MLayerLabelScheme.h"

#include "VersionNumbers.h"
#include "schemes/MSimpleLabelScheme.h"
#include "schemes/ProjectDatasets.h"

#include <QDataStream>

MLayerLabelScheme::MLayerLabelScheme() = default;

MLayerLabelScheme::MLayerLabelScheme(MLabelScheme* scheme, const DataId& id)
    : scheme(scheme), id(id), realizationCount(ProjectDatasets::RealizationCount(id))
{
}

int MLayerLabelScheme::GetType() const { return scheme ? scheme->GetType() : 0; }

bool MLayerLabelScheme::UpdateData(qint64 time, int realization)
{
    if (!scheme || !id.isValid())
        return false;
    return ProjectDatasets::Reload(data, id, time, realization, realizationCount, false);
}

bool MLayerLabelScheme::GetLabel(int index, QString* label) const
{
    return scheme && scheme->GetLabel(data, index, label);
}

QDataStream& operator<<(QDataStream& stream, const MLayerLabelScheme& binding)
{
    stream << binding.id << qint32(binding.GetType());
    if (binding.scheme)
        binding.scheme->Save(stream);
    return stream;
}

QDataStream& operator>>(QDataStream& stream, MLayerLabelScheme& binding)
{
    DataId id;
    stream >> id;
    // Files up to 201029 have no type: their record is always a simple label scheme.
    qint32 type = MLabelScheme::Simple;
    if (loadingVersionNumber > 201029)
        stream >> type;
    if (type != 0 && type != MLabelScheme::Simple) {
        // A kind no version wrote: the record is damaged.
        stream.setStatus(QDataStream::ReadCorruptData);
        return stream;
    }
    // The holder keeps the new scheme alive while it is restored and until the binding has
    // retained it. Type 0 gives a null scheme, which skips Restore but still binds the id. A
    // failure inside Restore also replaces the binding, so callers must check the stream status.
    SchemeHolder<MLabelScheme> scheme(type == MLabelScheme::Simple ? new MSimpleLabelScheme() : nullptr);
    if (scheme)
        scheme->Restore(stream);
    binding = MLayerLabelScheme(scheme.get(), id);
    return stream;
}
