#pragma once
// A File Geodatabase folder opened read-only: the feature classes at its root and their tables.

#include "kestrelon_export.h"

#include <QString>
#include <QStringList>

#include <memory>

class GDBTable;

class KESTRELON_EXPORT GDBGeodatabase
{
public:
    GDBGeodatabase();
    ~GDBGeodatabase();
    GDBGeodatabase(const GDBGeodatabase&) = delete;
    GDBGeodatabase& operator=(const GDBGeodatabase&) = delete;

    // False, with the reader's text in Error, when the folder is no geodatabase it can read.
    bool Open(const QString& folder);
    bool IsOpen() const;
    void Close();
    QString Error() const;

    // Catalog paths ("\name") of the tables with a shape field at the root, outside feature datasets.
    QStringList FeatureClasses() const;
    // The table of the catalog path, or null with Error set.
    std::unique_ptr<GDBTable> OpenTable(const QString& path);

private:
    // The catalog path of each layer by its index, read once per open: each takes a query of the
    // layer's definition and a parse of its XML.
    const QStringList& CatalogPaths() const;

    std::shared_ptr<void> mDataset;
    QString mError;
    mutable QStringList mCatalogPaths;
    mutable bool mCatalogRead = false;
};
