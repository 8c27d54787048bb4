#pragma once
// An importer that offers the columns it is given and records what the dialog passes to Import,
// answering with a set result; the dialog's choices can then be compared argument by argument.

#include "importers/VectorFileImporter.h"

class RecordingImporter : public VectorFileImporter
{
public:
    struct Record
    {
        int calls = 0;
        ImportOptions options;
        QList<DatasetGroup> groups;
        bool errorEmpty = false;
        bool newDatasetsEmpty = false;
        bool resultNull = false;
    };

    RecordingImporter(Record& record, QStringList names, QVector<int> types, bool geometry, int geographyType,
                      bool result = true, QString error = {})
        : VectorFileImporter(geographyType), mRecord(record), mNames(std::move(names)), mTypes(std::move(types)),
          mGeometry(geometry), mResult(result), mError(std::move(error))
    {
    }

    bool Open(QString&) override { return true; }
    bool IsValid() const override { return true; }
    bool HasGeometry() const override { return mGeometry; }
    int GetFormatCode() const override { return 99; }
    QVector<int> GetColumnIndices() const override
    {
        QVector<int> columns;
        // Column indices that are not list positions, so that a mix-up shows.
        for (int i = 0; i < mNames.size(); ++i)
            columns.append(10 + i);
        return columns;
    }
    QStringList GetDatasetNames() const override { return mNames; }
    QVector<int> GetDataTypes() const override { return mTypes; }
    bool Import(const ImportOptions& options, QList<DatasetGroup>& groups, QString& error, QList<DataId>& newDatasets,
                MGeoVectorData*& result) override
    {
        ++mRecord.calls;
        mRecord.options = options;
        mRecord.groups = groups;
        mRecord.errorEmpty = error.isEmpty();
        mRecord.newDatasetsEmpty = newDatasets.isEmpty();
        mRecord.resultNull = result == nullptr;
        error = mError;
        return mResult;
    }

private:
    Record& mRecord;
    QStringList mNames;
    QVector<int> mTypes;
    bool mGeometry;
    bool mResult;
    QString mError;
};
