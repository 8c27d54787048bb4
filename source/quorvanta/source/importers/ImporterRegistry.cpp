/*
 * Keeps one list of import kinds for the whole program and answers from it which importer opens a
 * path and what the import dialog's filter offers. The list fills itself with the program's kinds
 * on first use, and later registrations go to its end. That order settles both the filter's
 * entries and which of two claiming kinds wins.
 */
#include "importers/ImporterRegistry.h"

#include "importers/ProgramImporters.h"
#include "importers/VectorFileImporter.h"

#include <QFileInfo>
#include <QList>

#include <utility>

namespace {
struct Registered
{
    int number;
    ImporterRegistry::Kind kind;
};

QList<Registered>& Kinds()
{
    static QList<Registered> kinds = [] {
        QList<Registered> program;
        for (ImporterRegistry::Kind& kind : ProgramImporters::Kinds())
            program.append({ program.size(), std::move(kind) });
        return program;
    }();
    return kinds;
}

int& NextNumber()
{
    static int next = Kinds().size();
    return next;
}
} // namespace

int ImporterRegistry::Register(Kind kind)
{
    // Taken before the append, because the first call starts the counter at the list's length:
    // after the five program kinds, 0 to 4, the next is 5.
    const int number = NextNumber()++;
    Kinds().append({ number, std::move(kind) });
    return number;
}

void ImporterRegistry::Unregister(int number)
{
    QList<Registered>& kinds = Kinds();
    for (int i = 0; i < kinds.size(); ++i)
        if (kinds[i].number == number) {
            kinds.removeAt(i);
            return;
        }
}

QString ImporterRegistry::FileFilter()
{
    QStringList patterns;
    QStringList entries;
    for (const Registered& registered : Kinds()) {
        if (registered.kind.filterEntry.isEmpty())
            continue;
        patterns += registered.kind.allTypesPatterns;
        entries.append(registered.kind.filterEntry);
    }
    entries.prepend(QStringLiteral("All types (%1)").arg(patterns.join(QLatin1Char(' '))));
    return entries.join(QStringLiteral(";;"));
}

std::unique_ptr<VectorFileImporter> ImporterRegistry::ImporterFor(const QString& path)
{
    // Two rounds: notes.txt finds no taker among the ordinary kinds and falls to the second, so a
    // txt kind registered later would still win.
    for (const bool fallback : { false, true })
        for (const Registered& registered : Kinds())
            if (registered.kind.fallback == fallback && registered.kind.claims(path))
                return registered.kind.make(path);
    return nullptr;
}

std::function<bool(const QString& path)> ImporterRegistry::Suffix(const QString& suffix)
{
    return [suffix](const QString& path) { return QFileInfo(path).suffix().compare(suffix, Qt::CaseInsensitive) == 0; };
}
