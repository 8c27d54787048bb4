#pragma once
// The base of the importers of plain tables (rows of cells, points from two coordinate columns):
// the field lists they offer and their import, which the table import performs over their rows.

#include "importers/TableImport.h"
#include "importers/TableRows.h"
#include "importers/VectorFileImporter.h"

class TableFileImporter : public VectorFileImporter, protected TableRows
{
public:
    explicit TableFileImporter(const QString& fileName) : VectorFileImporter(1), mFileName(fileName) {}

    QVector<int> GetColumnIndices() const override { return mColumnIndices; }
    QStringList GetDatasetNames() const override { return mFieldNames; }
    QVector<int> GetDataTypes() const override { return mFieldTypes; }
    bool Import(const ImportOptions& options, QList<DatasetGroup>& datasetGroups, QString& errorMessage,
                QList<DataId>& newDatasets, MGeoVectorData*& resultGeography) override;

protected:
    // The format's texts in the log and messages.
    virtual TableImport::Texts ImportTexts() const = 0;
    // The file the history, descriptions and report name, without its folder.
    virtual QString ImportFileName() const;
    void ClearFields();

    QString mFileName;
    QVector<int> mColumnIndices;
    QStringList mFieldNames;
    QVector<int> mFieldTypes;
};
