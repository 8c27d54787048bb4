#pragma once
// The base of every file importer: made for one file, opened, asked for the fields it offers,
// then imported once into a new geography or an existing one. Also the helpers that all importers
// share to turn date and time fields into object time stamps and values into a field's kind.

#include "MDatum.h"
#include "TimeAPI.h"
#include "importers/ImportField.h"
#include "importers/ImportOptions.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVector>

class MGeoVectorData;

class VectorFileImporter
{
public:
    explicit VectorFileImporter(int geographyType) : mGeographyType(geographyType) {}
    virtual ~VectorFileImporter() = default;
    VectorFileImporter(const VectorFileImporter&) = delete;
    VectorFileImporter& operator=(const VectorFileImporter&) = delete;

    // Reads the file's field list; false with a message for the user when it cannot.
    virtual bool Open(QString& message) = 0;
    // Opened successfully and still readable.
    virtual bool IsValid() const = 0;
    // The file has shapes of its own (otherwise points come from two coordinate columns).
    virtual bool HasGeometry() const { return false; }
    virtual int GetGeographyType() const { return mGeographyType; }
    virtual int GetFormatCode() const = 0;
    // Three parallel lists, one entry per importable field in file order.
    virtual QVector<int> GetColumnIndices() const = 0;
    virtual QStringList GetDatasetNames() const = 0;
    virtual QVector<int> GetDataTypes() const = 0;
    // True when the data is in the project. Otherwise the message says why and the project is as
    // it was. Empty groups are filled with one group per field; newDatasets receives the datasets
    // made, resultGeography the target (null when no geography was made or merged).
    virtual bool Import(const ImportOptions& options, QList<DatasetGroup>& datasetGroups, QString& errorMessage,
                        QList<DataId>& newDatasets, MGeoVectorData*& resultGeography) = 0;

    // A file of several feature classes (a geodatabase) imports the one selected; other files
    // have none, and selecting one fails.
    virtual bool HasFeatureClasses() const { return false; }
    virtual QStringList GetFeatureClasses() const { return {}; }
    // Makes the class the one imported; false when it cannot be read.
    virtual bool SelectFeatureClass(const QString&) { return false; }
    // The feature classes the last open left out because their tables could not be read, one line
    // each with the reason; empty when it left none out.
    virtual QString GetRefusedFeatureClasses() const { return {}; }

    // A date integer: yyyy (1 January), yyyymm (day 1) or yyyymmdd; an invalid date otherwise.
    static QDate DateFromInteger(int value);
    // hhmmss; an invalid time outside 00:00:00 to 23:59:59.
    static QTime TimeFromInteger(int value);
    // A row's time stamp from its date and time integers (-1 where the format uses none); false,
    // leaving result as it was, when they form no non-empty interval.
    static bool MakeTimeStamp(TimeFormat format, bool inclusiveStart, bool inclusiveEnd, int startDate, int startTime,
                              int endDate, int endTime, TimeStamp& result);
    // Converts the value in place to the kind of the data type (1 decimal, 2 integer, 4 text); a
    // missing value stays missing. Any other type is an internal error.
    static void ConvertDatumToDataType(MDatum& value, int dataType);

protected:
    int mGeographyType;
};
