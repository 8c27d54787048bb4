#pragma once
// A File Geodatabase opened or created for writing one feature class, through GDAL's OpenFileGDB
// driver: replacing a table (a missing table and one in use told apart), creating a table with its
// fields, geometry type, coordinate system and precision grid, adding rows, and removing what an
// export made when it cannot finish. Results are 0 on success or one of the codes below, with the
// library's text in Error().

#include "kestrelon_export.h"

#include <QList>
#include <QString>
#include <QVector>

#include <memory>

class KESTRELON_EXPORT GDBOutput
{
public:
    static constexpr int Success = 0;
    // The codes of the format's own library for a table that does not exist and for a geodatabase
    // that another program holds.
    static constexpr int TableNotFound = int(0x80040351);
    static constexpr int InUse = int(0x80040216);
    static constexpr int Failure = -1;

    struct Field
    {
        enum Kind { Integer, Double, Date, String };
        QString name;
        Kind kind;
        int length; // characters of a text field
    };

    struct Table
    {
        QString name;
        int shapeType; // 1 point, 3 polyline, 5 polygon
        QString wkt;   // empty for an unknown coordinate system
        int wkid = 0;
        double xOrigin = 0.0;
        double yOrigin = 0.0;
        double xyScale = 1.0;
        double xyTolerance = 0.0;
        QList<Field> fields; // after the object id and the shape
    };

    GDBOutput();
    // Closes the geodatabase; a table left half written stays as it is.
    ~GDBOutput();
    GDBOutput(const GDBOutput&) = delete;
    GDBOutput& operator=(const GDBOutput&) = delete;

    // Closes what was open first.
    int Open(const QString& folder);
    bool IsOpen() const;
    // A new geodatabase in a folder that does not exist yet.
    int Create(const QString& folder);
    bool CreatedHere() const { return mCreated; }
    // TableNotFound, InUse, or Failure for a table that cannot be removed.
    int DeleteTable(const QString& name);
    int CreateTable(const Table& table);

    // A row is begun, filled by field index (as in Table::fields) and inserted; a field not set
    // stays empty.
    void BeginRow();
    // The shape from part starts and vertices in the order a shapefile keeps them.
    bool SetShape(const QVector<int>& partStarts, const QVector<double>& xs, const QVector<double>& ys);
    // Rows of one shape (an object over several intervals) share the library's geometry: the shape
    // set with a key is kept for later rows until the table is closed or another one is created; a
    // shape that would take the kept ones beyond the budget of vertices drops those kept so far.
    bool SetShape(qint64 key, const QVector<int>& partStarts, const QVector<double>& xs, const QVector<double>& ys);
    // Sets the shape kept under the key; false when none is kept.
    bool SetKeptShape(qint64 key);
    void SetKeptVertexBudget(qint64 vertices);
    void SetInteger(int field, qint64 value);
    void SetDouble(int field, double value);
    void SetDateTime(int field, int year, int month, int day, int hour, int minute, int second);
    void SetString(int field, const QString& text);
    void SetNull(int field);
    int InsertRow();

    // Writes what is pending and closes; Failure when anything did not reach the files.
    int Close();
    // Closes the geodatabase and, when this object created it, removes its folder.
    bool RemoveCreated();
    QString Error() const { return mError; }

private:
    struct State;
    std::unique_ptr<State> d;
    QString mFolder;
    bool mCreated = false;
    QString mError;
};
