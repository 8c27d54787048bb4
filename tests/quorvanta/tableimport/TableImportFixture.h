#pragma once
// A running main window for the table importers, with files written into a folder of the test,
// the importers' warnings and questions captured instead of shown, and readers of the result.

#include "MVectorDataSource.h"
#include "ProgramGeographies.h"
#include "ShellFixture.h"
#include "TestPaths.h"
#include "frames/MLogView.h"
#include "geography/MGeoVectorData.h"
#include "importers/ImportPrompts.h"
#include "importers/VectorFileImporter.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

class TableImportFixture : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        Start();
        warnings.clear();
        ImportPrompts::warning = [this](const QString& title, const QString& text) {
            warnings.append(title + QStringLiteral(": ") + text);
        };
        ImportPrompts::question = [this](const QString&, const QString&) { return answer; };
    }

    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }

    // Copies of the files of tests/data/gaussimport in the test's folder; the path of the first.
    QString GaussFiles(const QStringList& names)
    {
        const QDir data(TestPaths::Data(QStringLiteral("gaussimport")));
        for (const QString& name : names) {
            QFile::remove(dir.filePath(name));
            EXPECT_TRUE(QFile::copy(data.filePath(name), dir.filePath(name))) << name.toStdString();
        }
        return dir.filePath(names.value(0));
    }

    // Opens the importer and runs the import; the message on failure.
    bool Run(VectorFileImporter& importer, const ImportOptions& options, QString& message,
             QList<DatasetGroup> groups = {})
    {
        return importer.Open(message) && Import(importer, options, message, groups);
    }

    // Runs the import of an opened importer.
    bool Import(VectorFileImporter& importer, const ImportOptions& options, QString& message,
                QList<DatasetGroup> groups = {})
    {
        QList<DataId> made;
        created = nullptr;
        return importer.Import(options, groups, message, made, created);
    }

    static ImportOptions NewPoints(int x, int y)
    {
        ImportOptions options;
        options.geographyName = QStringLiteral("imported");
        options.xColumn = x;
        options.yColumn = y;
        return options;
    }

    // New points whose objects are the ids of one column, each row over the year, month or day of
    // one date column.
    static ImportOptions DatedPoints(int x, int y, int id, int date)
    {
        ImportOptions options = NewPoints(x, y);
        options.timeStampsFromFields = true;
        options.timeFormat = DateOnly;
        options.idColumn = id;
        options.startDateColumn = date;
        options.endDateColumn = date;
        return options;
    }

    // Three points (1, 1), (2, 2), (3, 3) over [0, 100] with an integer id dataset "id" of 1, 2, 3.
    MGeoVectorData* Target()
    {
        const int id = geographies.AddVector(*controller, ProgramGeographies::Points, QStringLiteral("target"));
        MGeoVectorData* geography = controller->GetVectorGeography(id);
        MVectorDataSource* source = geography->GetVectorDataSource();
        idDataset = source->NewVectorDataset(QStringLiteral("id"), 2, MVectorDataset::TimeSlice, 1);
        EXPECT_TRUE(source->AddTimeSliceValues(idDataset, 0, TimeStamp(0, 100, true, true), QVector<int> { 1, 2, 3 },
                                               QSet<int>(), true, true));
        return geography;
    }

    // Rows merged as data into the target by the ids of the column, over the target's [0, 100].
    ImportOptions MergeAsData(MGeoVectorData* target, int idColumn = 0) const
    {
        ImportOptions options;
        options.existingGeo = target;
        options.existingIdDs = idDataset;
        options.idColumn = idColumn;
        options.geographyTimeStamp = TimeStamp(0, 100, true, true);
        return options;
    }

    // The dataset of the geography with the display name; -1 when none.
    static int Dataset(MGeoVectorData* geography, const QString& name)
    {
        MVectorDataSource* source = geography->GetVectorDataSource();
        for (const DataId& id : source->GetDatasetIds()) {
            if (source->GetDisplayName(id) == name)
                return id;
        }
        return -1;
    }

    static MDatum ValueAt(MGeoVectorData* geography, int dataset, int object, qint64 time)
    {
        return geography->GetVectorDataSource()->GetVectorDataValue(dataset, 0, unsigned(object), time, false);
    }

    // The project as it saves now, each time to a new file.
    QByteArray SavedProject()
    {
        const QString path = dir.filePath(QStringLiteral("project%1.qzp").arg(++saves));
        EXPECT_TRUE(controller->WriteProjectFile(path));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    QString LogText() const { return controller->GetLogView()->toPlainText(); }
    // Whether the log shows the text; the log is HTML, where runs of spaces show as one.
    bool Logged(QString text) const
    {
        return LogText().contains(text.replace(QStringLiteral("  "), QStringLiteral(" ")));
    }

    ProgramGeographies geographies;
    int idDataset = -1;
    QTemporaryDir dir;
    QStringList warnings;
    bool answer = true;
    MGeoVectorData* created = nullptr;
    int saves = 0;
};
