/*
 * Lays the texts end to end in one UTF-16 buffer; a text runs from the end of the one before it,
 * or from 0, to its own recorded end.
 */
#include "importers/CompactTexts.h"

void CompactTexts::Append(const QString& text)
{
    const auto* characters = reinterpret_cast<const char16_t*>(text.utf16());
    mCharacters.insert(mCharacters.end(), characters, characters + text.size());
    mEnds.push_back(mCharacters.size());
}

// The view points into the shared buffer, so a later Append or Clear can leave it dangling.
QStringView CompactTexts::View(int i) const
{
    const size_t begin = i == 0 ? 0 : mEnds[size_t(i) - 1];
    return QStringView(mCharacters.data() + begin, qsizetype(mEnds[size_t(i)] - begin));
}

void CompactTexts::Clear()
{
    std::vector<char16_t>().swap(mCharacters);
    std::vector<size_t>().swap(mEnds);
}
