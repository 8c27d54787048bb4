#pragma once
// The kinds of file that File > Import brings in as a geography or as its data: each kind's entry in
// the import dialog's file filter, the files it claims and the importer it makes. The program's own
// kinds are registered on first use (ProgramImporters); a new importer is one class and one
// registration.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class VectorFileImporter;

class ImporterRegistry
{
public:
    struct Kind
    {
        // The kind's entry of the file filter, such as "Shapefile (*.shp)"; empty for a kind that
        // the file dialog does not offer (a geodatabase folder has a dialog of its own).
        QString filterEntry;
        // What the filter's first entry, "All types", lists for the kind.
        QStringList allTypesPatterns;
        // Whether the kind reads the file or folder at the path.
        std::function<bool(const QString& path)> claims;
        std::function<std::unique_ptr<VectorFileImporter>(const QString& path)> make;
        // A kind that takes whatever no other kind claims is asked after all others.
        bool fallback = false;
    };

    // Adds the kind after the kinds registered before it; the number that Unregister takes.
    static int Register(Kind kind);
    static void Unregister(int number);

    // "All types (...)" and then each offered kind's entry, in the order of registration, separated
    // by ";;" as the file dialogs take them.
    static QString FileFilter();
    // The importer of the first kind that claims the path, fallback kinds last; null when no kind
    // claims it.
    static std::unique_ptr<VectorFileImporter> ImporterFor(const QString& path);

    // Claims the paths whose suffix is the given one, in any case.
    static std::function<bool(const QString& path)> Suffix(const QString& suffix);
};
