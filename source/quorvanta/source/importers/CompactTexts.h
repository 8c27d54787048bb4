#pragma once
// Many short texts in one run of characters, each found by where it ends: a column of a million
// names takes its characters and one offset per cell instead of a string object per cell.

#include <QString>
#include <QStringView>

#include <cstddef>
#include <vector>

class CompactTexts
{
public:
    void Append(const QString& text);
    int Size() const { return int(mEnds.size()); }
    QString At(int i) const { return View(i).toString(); }
    QStringView View(int i) const;
    // Gives the memory back.
    void Clear();

private:
    std::vector<char16_t> mCharacters;
    std::vector<size_t> mEnds;
};
