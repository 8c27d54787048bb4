/*
 * Loads the values a colour scheme needs and asks the scheme for each object's colour. UpdateData
 * must run before GetColor, since it fills the list of containers that is passed to the scheme,
 * one per dataset id and in the same order. The stream operators store the ids, a type number and
 * the scheme's own record; on loading, ReadScheme turns the number back into a class and converts
 * the records of older files. GetSettings goes the other way and unpacks the scheme into plain
 * settings by its class.
 */
#include "schemes/MLayerColorScheme.h"

#include "MDataSource.h"
#include "MDatum.h"
#include "MGeoData.h"
#include "VersionNumbers.h"
#include "schemes/ColorSettings.h"
#include "schemes/MCategoricalColorScheme.h"
#include "schemes/MClassifiedColorScheme.h"
#include "schemes/MContinuousColorScheme.h"
#include "schemes/MHSLColorScheme.h"
#include "schemes/MSingleColorScheme.h"
#include "schemes/MTrueColorScheme.h"
#include "schemes/ProjectDatasets.h"
#include "schemes/SchemeRecords.h"
#include "velt_error.h"

#include <QDataStream>

namespace {

// A missing datum becomes 0.0, so an old record without a break value still gives a usable number.
double DatumValue(const MDatum& value) { return value.IsMissing() ? 0.0 : value.toDouble(); }

// The list-form continuous record of files before 107000.
MColorScheme* ReadOldListRamp(QDataStream& stream)
{
    const QList<QColor> colors = SchemeRecords::ReadColors(stream);
    qint32 unused = 0;
    stream >> unused;
    QList<double> values = SchemeRecords::ReadDoubles(stream);
    // Colours and values are cut to the shorter of the two lists, so each colour has its value:
    // five colours and three values leave three pairs.
    QList<QColor> matched = colors.mid(0, values.size());
    values = values.mid(0, matched.size());
    return new MContinuousColorScheme(values, QStringLiteral("Custom"), matched, 3, 1, 1);
}

// The three-colour continuous record of files before 107000: breaks low, middle, high.
MColorScheme* ReadOldThreeColorRamp(QDataStream& stream)
{
    QColor low, high, middle;
    MDatum lowValue, highValue, middleValue;
    qint32 brush = 1, pen = 1;
    // The stored order is low, high, their values, brush and pen, and only then the middle colour
    // and its value. The reads must keep this order, although the constructor takes the middle
    // between low and high.
    SchemeRecords::ReadColor(stream, low);
    SchemeRecords::ReadColor(stream, high);
    stream >> lowValue >> highValue >> brush >> pen;
    SchemeRecords::ReadColor(stream, middle);
    stream >> middleValue;
    return new MContinuousColorScheme(QStringLiteral("Custom"), low, middle, high, DatumValue(lowValue),
                                      DatumValue(middleValue), DatumValue(highValue), brush, pen);
}

// The scheme of the record type; a type no version wrote is damage.
MColorScheme* ReadScheme(QDataStream& stream, int type, bool oldCodes)
{
    // In the old numbering 3 was the three-colour ramp, and the later types stood one higher than
    // now. A stored 4 therefore becomes 3, a classified scheme, and a stored 10 becomes 9, the hue
    // and saturation scheme.
    if (oldCodes && type == 3)
        return ReadOldThreeColorRamp(stream);
    if (oldCodes && type > 3)
        --type;
    MColorScheme* scheme = nullptr;
    switch (type) {
    // No scheme was stored; this is a valid record and the stream status stays as it is.
    case 0: return nullptr;
    case 1: scheme = new MSingleColorScheme(QColor(), 1, 1); break;
    case 2: scheme = new MContinuousColorScheme(); break;
    case 3: scheme = new MClassifiedColorScheme(); break;
    case 4: scheme = new MCategoricalColorScheme(); break;
    // Types 5, 7 and 8 read their whole record here and are rebuilt as current scheme classes.
    // They return at once, because the Restore below would read on into the data that follows.
    case 5: return ReadOldListRamp(stream);
    case 6: scheme = new MTrueColorScheme(64); break;
    case 7: {
        qint32 unused = 0;
        stream >> unused;
        return new MClassifiedColorScheme(QStringLiteral("Custom"),
                                          SchemeRecords::ReadOldClasses(stream, SchemeRecords::ColorOnly));
    }
    case 8: {
        qint32 unused = 0;
        stream >> unused;
        return new MCategoricalColorScheme(SchemeRecords::ReadOldCategories(stream, SchemeRecords::ColorOnly),
                                           QStringLiteral("Custom"));
    }
    case 9: scheme = new MHSLColorScheme(); break;
    default: stream.setStatus(QDataStream::ReadCorruptData); return nullptr;
    }
    scheme->Restore(stream);
    return scheme;
}

} // namespace

MLayerColorScheme::MLayerColorScheme() = default;

// An invalid id gives an empty list, not a list holding that id, so IsValid is false and
// UpdateData loads nothing.
MLayerColorScheme::MLayerColorScheme(MColorScheme* scheme, const DataId& id)
    : MLayerColorScheme(scheme, id.isValid() ? QList<DataId> { id } : QList<DataId> {}, false)
{
}

MLayerColorScheme::MLayerColorScheme(MColorScheme* scheme, const QList<DataId>& ids, bool interpolate)
    : scheme(scheme), mDataIds(ids), interpolate(interpolate)
{
    TakeDataSource();
}

void MLayerColorScheme::TakeDataSource()
{
    realizationCounts.clear();
    // The first dataset decides for the whole binding: without a data source for it no counts are
    // recorded, and each id then counts 0 realizations.
    dataSource = mDataIds.isEmpty() ? nullptr : ProjectDatasets::DataSource(mDataIds.first());
    if (!dataSource)
        return;
    for (const DataId& id : mDataIds) {
        if (id.isValid())
            realizationCounts.insert(id, ProjectDatasets::RealizationCount(id));
    }
}

int MLayerColorScheme::GetType() const { return scheme ? scheme->GetType() : 0; }

bool MLayerColorScheme::IsValid() const { return !mDataIds.isEmpty() && !mDataIds.contains(DataId(-1)); }

bool MLayerColorScheme::UsesDataId(const DataId& id) const { return mDataIds.contains(id); }

bool MLayerColorScheme::HasMissingData(MGeoData* geography) const
{
    if (!geography)
        return false;
    for (const DataId& id : mDataIds) {
        if (id.isValid() && geography->HasObjectsWithMissingData(id))
            return true;
    }
    return false;
}

bool MLayerColorScheme::UpdateData(qint64 time, int realization)
{
    if (!scheme || !IsValid())
        return false;
    // After construction or ClearData the list is empty; it is filled up so that data[i] exists
    // for each id below.
    while (data.size() < mDataIds.size())
        data.append(VELT_ConstDataContainer());
    bool changed = false;
    for (int i = 0; i < mDataIds.size(); ++i) {
        // The |= evaluates Reload for every id, even once changed is true. A short-circuiting ||
        // would leave the second dataset at the old time after the first had changed.
        const DataId& id = mDataIds[i];
        // An id without a recorded count loads realization 0.
        changed |= ProjectDatasets::Reload(data[i], id, time, realization, realizationCounts.value(id, 0), interpolate);
    }
    return changed;
}

bool MLayerColorScheme::GetColor(int index, QColor* color, int* brush, int* pen) const
{
    return scheme && scheme->GetColor(data, index, color, brush, pen);
}

void MLayerColorScheme::ResetClassType()
{
    // A null scheme makes both casts null, so nothing happens. The scheme is shared, so the new
    // class type shows in every copy of this binding.
    if (auto* ramp = dynamic_cast<MContinuousColorScheme*>(scheme.get()))
        ramp->SetClassType(3);
    else if (auto* classified = dynamic_cast<MClassifiedColorScheme*>(scheme.get()))
        classified->SetClassType(3);
}

QString MLayerColorScheme::WriteXml() const { return scheme ? scheme->WriteXml() : QString(); }

ColorSettings MLayerColorScheme::GetSettings() const
{
    ColorSettings settings;
    settings.type = GetType();
    settings.ids = mDataIds;
    settings.interpolate = interpolate;
    UniColorSettings& uni = settings.uniSettings;
    if (!scheme)
        return settings;
    if (auto* single = dynamic_cast<MSingleColorScheme*>(scheme.get())) {
        single->GetSingleColor(&uni.color, &uni.brush, &uni.pen);
        // An invalid colour is how a single scheme expresses transparency; the settings carry it
        // as a flag of its own.
        uni.transparent = !uni.color.isValid();
    } else if (auto* ramp = dynamic_cast<MContinuousColorScheme*>(scheme.get())) {
        uni.continuousColors = ramp->GetColors();
        uni.continuousValues = ramp->GetValues();
        uni.brush = ramp->GetBrush();
        uni.pen = ramp->GetPen();
        uni.continuousPalette = ramp->GetPaletteName();
        uni.continuousClassType = ramp->GetClassType();
    } else if (auto* classified = dynamic_cast<MClassifiedColorScheme*>(scheme.get())) {
        uni.classes = classified->GetIntervals();
        uni.classCount = classified->GetIntervalCount();
        uni.classType = classified->GetClassType();
        uni.classifiedPalette = classified->GetPaletteName();
    } else if (auto* categorical = dynamic_cast<MCategoricalColorScheme*>(scheme.get())) {
        uni.categories = categorical->GetCategories();
        uni.categoricalPalette = categorical->GetPaletteName();
    } else if (dynamic_cast<MHSLColorScheme*>(scheme.get())) {
        // Hue and saturation limits are not unpacked into the settings, so the whole binding is
        // kept instead; that copy shares the scheme.
        settings.kept = *this;
    } else if (!dynamic_cast<MTrueColorScheme*>(scheme.get())) {
        VELT_FAIL("Invalid color scheme");
    }
    return settings;
}

QDataStream& operator<<(QDataStream& stream, const MLayerColorScheme& binding)
{
    // The id count precedes the ids and the type precedes the scheme's record, because the reader
    // needs each before it can read what follows. Type 0 means that no scheme record follows.
    stream << binding.interpolate << qint32(binding.mDataIds.size());
    for (const DataId& id : binding.mDataIds)
        stream << id;
    stream << qint32(binding.GetType());
    if (binding.scheme)
        binding.scheme->Save(stream);
    return stream;
}

QDataStream& operator>>(QDataStream& stream, MLayerColorScheme& binding)
{
    // Everything is read into a local binding, so the early return for an unknown geography leaves
    // the caller's binding as it was. A corrupt type does not return early: the binding is
    // replaced by one without a scheme, and only the stream status tells.
    MLayerColorScheme read;
    if (loadingVersionNumber >= 101000)
        stream >> read.interpolate;
    qint32 count = 0;
    stream >> count;
    // The count comes from the file, so the stream is checked before each id; a damaged count then
    // does not keep the loop running. An id whose read failed is not added.
    for (int i = 0; i < count && SchemeRecords::CanRead(stream); ++i) {
        DataId id;
        stream >> id;
        if (stream.status() == QDataStream::Ok)
            read.mDataIds.append(id);
    }
    // Only the first id is checked against the project. With no ids, or a first id that is
    // invalid, the realization counts stay empty.
    if (!read.mDataIds.isEmpty() && read.mDataIds.first().isValid()) {
        // A dataset of a geography the project lacks.
        if (!ProjectDatasets::Geography(read.mDataIds.first())) {
            stream.setStatus(QDataStream::ReadCorruptData);
            return stream;
        }
        read.TakeDataSource();
    }
    qint32 type = 0;
    stream >> type;
    // Files before 107000 use the old type numbers, so 106999 is still renumbered and 107000 is
    // not.
    read.scheme = SchemeRef<MColorScheme>(ReadScheme(stream, type, loadingVersionNumber < 107000));
    binding = read;
    return stream;
}
