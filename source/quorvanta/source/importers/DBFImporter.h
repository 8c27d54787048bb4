#pragma once
// Imports dBASE tables: each record is a row, each character, numeric or date field a dataset or
// part of one (dates as yyyymmdd integers); rows become points of a new geography from two
// coordinate fields or merge into an existing geography by an id field.

#include "importers/TableFileImporter.h"

#include <memory>

class DBFTableReader;
class QTextCodec;

class DBFImporter : public TableFileImporter
{
public:
    explicit DBFImporter(const QString& fileName);
    ~DBFImporter() override;

    bool Open(QString& message) override;
    bool IsValid() const override;
    int GetFormatCode() const override { return 0; }

private:
    bool OpenTable(QString& message);
    QString Decode(const QByteArray& bytes) const;
    TableImport::Texts ImportTexts() const override;

    bool Rewind(QString& message) override;
    bool NextRow(QStringList& cells, int& rowNumber, QString& message) override;
    int RowCountHint() const override;

    std::unique_ptr<DBFTableReader> mTable;
    QTextCodec* mCodec = nullptr;
    int mNextRecord = 0;
};
