/*
 * Stores the type number a derived scheme passes in, supplies an empty default legend, and wraps
 * what ColorSchemeXmlReader returns in a holder.
 */
#include "schemes/MColorScheme.h"

#include "schemes/ColorSchemeXmlReader.h"

MColorScheme::MColorScheme(int type) : mType(type) {}

MColorScheme::~MColorScheme() = default;

int MColorScheme::GetType() const { return mType; }

QList<LegendEntry> MColorScheme::GetLegendEntries() const { return {}; }

SchemeHolder<MColorScheme> MColorScheme::CreateFromXml(const QString& text)
{
    return SchemeHolder<MColorScheme>(ColorSchemeXmlReader::Read(text));
}
