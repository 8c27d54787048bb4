#pragma once
// Imports Gauss data sets: a header file (.DHT) with its data file (.DAT) of the same name, or a
// data file that carries its own header. Each row becomes a point of a new geography from two
// coordinate fields, or merges into an existing geography by its row number or an id field; each
// field becomes a dataset or part of one. The header is read and the rows counted when the data
// set is opened; the import reads each row once.

#include "importers/GaussDataSet.h"
#include "importers/TableFileImporter.h"

class GaussImporter : public TableFileImporter
{
public:
    explicit GaussImporter(const QString& fileName);
    ~GaussImporter() override;

    bool Open(QString& message) override;
    bool IsValid() const override { return !mDataFileName.isEmpty(); }
    int GetFormatCode() const override { return 2; }

    int GetRowCount() const { return mDataSet.Rows(); }
    QString HeaderFileName() const { return mHeaderFileName; }
    QString DataFileName() const { return mDataFileName; }
    const GaussDataSet& DataSet() const { return mDataSet; }

private:
    // Finds the header and data files of the data set.
    bool Pair(QString& message);
    bool ReadDataSet(QString& message);
    void Forget();
    static QString CellOf(const MDatum& value);

    TableImport::Texts ImportTexts() const override;
    QString ImportFileName() const override;
    bool Rewind(QString& message) override;
    bool NextRow(QStringList& cells, int& rowNumber, QString& message) override;
    int RowCountHint() const override { return mDataSet.Rows(); }

    QString mHeaderFileName;
    QString mDataFileName;
    GaussDataSet mDataSet;
    QVector<MDatum> mRowValues;
    int mNextRow = 0;
};
