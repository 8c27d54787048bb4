// Damaged and unsupported files browsed in the import dialog and OK'd over a saved project: each
// ends in a message, the dialog stays usable, and the project saves to the same bytes as before.
// So does an import cancelled at the progress box's first update.

#include "ImportDialogFixture.h"
#include "ProgramGeographies.h"
#include "TestPaths.h"
#include "frames/MLogView.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

struct BadFile
{
    const char* what;
    std::function<QString(class BadFiles&)> make; // the path to browse
};

class BadFiles : public ImportDialogFixture
{
public:
    using ImportDialogFixture::Write;

    // columbus with its parts changed; the path of the .shp.
    QString Damaged(const QString& name, const std::function<void(QByteArray&, QByteArray&, QByteArray&)>& damage,
                    bool withTable = true)
    {
        QByteArray parts[3];
        const char* suffixes[3] = { ".shp", ".shx", ".dbf" };
        const QDir data(TestPaths::Data(QStringLiteral("spdata")));
        for (int i = 0; i < 3; ++i) {
            QFile file(data.filePath(QStringLiteral("columbus") + suffixes[i]));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            parts[i] = file.readAll();
        }
        damage(parts[0], parts[1], parts[2]);
        for (int i = 0; i < 3; ++i)
            if (i < 2 || withTable)
                Write(name + suffixes[i], parts[i]);
        return folder.filePath(name + QStringLiteral(".shp"));
    }

protected:
    // The project as saved, its log aside: the log records a failed import, and that is all the
    // failure may leave.
    QByteArray SavedProject()
    {
        controller->GetLogView()->clear();
        const QString path = folder.filePath(QStringLiteral("project%1.qzp").arg(++mSaves));
        EXPECT_TRUE(controller->WriteProjectFile(path));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    ProgramGeographies geographies;

private:
    int mSaves = 0;
};

// Clicks Cancel on the first progress box that shows, from the first events processed after. On a
// busy machine the box of one step may show just before its step ends, and the click then lands in
// the next step's box: the import is cancelled there, once.
class CancelWhenShown : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QProgressDialog*>(watched);
        if (box && event->type() == QEvent::Show && !mArmed) {
            mArmed = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                // The box showing now, which is the first one unless its step has ended.
                auto* shown = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
                auto* button = shown ? shown->findChild<QPushButton*>() : nullptr;
                EXPECT_TRUE(button);
                if (button) {
                    QTest::mouseClick(button, Qt::LeftButton);
                    ++clicks;
                }
                },
                Qt::QueuedConnection);
        }
        return false;
    }

    int clicks = 0;

private:
    bool mArmed = false;
};

QByteArray Random(int size, unsigned seed)
{
    QByteArray bytes(size, 0);
    for (int i = 0; i < size; ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes[i] = char(seed >> 16);
    }
    return bytes;
}

} // namespace

TEST_F(BadFiles, EachEndsInAMessageAndLeavesTheProjectAsItWas)
{
    const BadFile files[] = {
        { "shapefile without its table",
          [](BadFiles& t) { return t.Damaged("notable", [](QByteArray&, QByteArray&, QByteArray&) {}, false); } },
        { "shapefile cut after its header",
          [](BadFiles& t) { return t.Damaged("header", [](QByteArray& shp, QByteArray&, QByteArray&) { shp.truncate(100); }); } },
        { "index pointing past the end",
          [](BadFiles& t) {
              return t.Damaged("index", [](QByteArray&, QByteArray& shx, QByteArray&) {
                  for (int record = 0; record < 49; ++record)
                      shx[100 + record * 8] = char(0x7f);
              });
          } },
        { "table cut short",
          [](BadFiles& t) {
              return t.Damaged("cut", [](QByteArray&, QByteArray&, QByteArray& dbf) { dbf.truncate(10); });
          } },
        { "random shapefile",
          [](BadFiles& t) {
              return t.Damaged("random", [](QByteArray& shp, QByteArray& shx, QByteArray&) {
                  shp = Random(5000, 7);
                  shx = Random(500, 8);
              });
          } },
        { "workbook", [](BadFiles& t) { return t.Write(QStringLiteral("book.xls"), Random(2048, 9)); } },
        { "random text", [](BadFiles& t) { return t.Write(QStringLiteral("noise.txt"), Random(4096, 10)); } },
        { "two billion fields",
          [](BadFiles& t) { return t.Write(QStringLiteral("count.txt"), "T\n2000000000\nx\ny\n1,2\n"); } },
    };
    geographies.AddVector(*controller, ProgramGeographies::Points, QStringLiteral("wells"));
    const QByteArray before = SavedProject();
    ASSERT_EQ(before, SavedProject()) << "saving is not repeatable";
    const QString good = Fixture(QStringLiteral("spdata"), QStringLiteral("columbus"), QStringLiteral(".shp"));

    RunImportCommand([&](QWidget* dialog) {
        for (const BadFile& file : files) {
            SCOPED_TRACE(file.what);
            const int boxes = script.boxes.size();
            Browse(dialog, file.make(*this));
            auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("OKButton"));
            if (ok->isEnabled())
                QTest::mouseClick(ok, Qt::LeftButton);
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(script.boxes.size(), boxes + 1) << script.boxes.mid(boxes).join("\n").toStdString();
            EXPECT_EQ(controller->GetVectorGeographies().size(), 1);
            EXPECT_EQ(SavedProject(), before);
        }
        // Still usable: a good file opens and OK is offered.
        Browse(dialog, good);
        EXPECT_TRUE(dialog->findChild<QPushButton*>(QStringLiteral("OKButton"))->isEnabled());
        Press(dialog, "cancelButton");
    });
    for (const QString& box : script.boxes)
        EXPECT_TRUE(box.startsWith(QStringLiteral("Import canceled: "))
                    || box.startsWith(QStringLiteral("Import error: ")))
            << box.toStdString();
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
}

TEST_F(BadFiles, CancelAtTheFirstProgressUpdateChangesNothing)
{
    const int wells = geographies.AddVector(*controller, ProgramGeographies::Points, QStringLiteral("wells"));
    MVectorDataSource* source = controller->GetVectorGeography(wells)->GetVectorDataSource();
    const int ids = source->NewVectorDataset(QStringLiteral("POLYID"), 2, MVectorDataset::TimeSlice, 1);
    ASSERT_TRUE(source->AddTimeSliceValues(ids, 0, TimeStamp(0, 100, true, true), QVector<int> { 1, 2, 3 }, QSet<int>(),
                                           true, true));
    const QByteArray before = SavedProject();
    const QString table = Fixture(QStringLiteral("spdata"), QStringLiteral("columbus"), QStringLiteral(".dbf"));
    for (const bool merge : { false, true }) {
        SCOPED_TRACE(merge ? "merge" : "new");
        // The box of the import (not that of opening the file) is cancelled as soon as it shows:
        // the click on its button is queued when it shows, so the import meets it at its first
        // progress update however fast the machine is.
        CancelWhenShown cancel;
        RunImportCommand([&](QWidget* dialog) {
            Browse(dialog, table);
            if (merge) {
                Choose(dialog, "importMethodComboBox", QStringLiteral("Merge as data"));
                Choose(dialog, "mFileIDComboBox_2", QStringLiteral("POLYID"));
            }
            qApp->installEventFilter(&cancel);
            Press(dialog, "OKButton");
            qApp->removeEventFilter(&cancel);
            EXPECT_EQ(cancel.clicks, 1);
            EXPECT_TRUE(dialog->isVisible());
            Press(dialog, "cancelButton");
        });
        EXPECT_EQ(controller->GetVectorGeographies().size(), 1);
        EXPECT_EQ(controller->GetVectorGeography(wells)->GetObjectCount(), 3u);
        // Neither leaves anything behind, not even the numbers of the datasets a merge made and
        // removed again.
        EXPECT_EQ(SavedProject(), before);
        EXPECT_EQ(source->GetDatasetIds(), QList<DataId> { DataId(ids) });
        ASSERT_FALSE(script.boxes.isEmpty());
        EXPECT_TRUE(script.boxes.last().startsWith(QStringLiteral("Import error: "))
                    && script.boxes.last().contains(QStringLiteral("canceled")))
            << script.boxes.last().toStdString();
    }
}

// A file of a million field names, more than a new geography holds datasets, is refused when it is
// chosen, before its names are read: at once, with the dialog left without a file.
TEST_F(BadFiles, MoreFieldsThanAGeographyHoldsAreRefusedWhenTheFileIsChosen)
{
    const int fields = 1000000;
    QByteArray bytes = "Wide\n" + QByteArray::number(fields) + "\n";
    bytes.reserve(fields * 10);
    for (int i = 0; i < fields; ++i)
        bytes += "f" + QByteArray::number(i) + "\n";
    bytes += "1";
    for (int i = 1; i < fields; ++i)
        bytes += ",1";
    const QString wide = Write(QStringLiteral("wide.txt"), bytes + "\n");
    RunImportCommand([&](QWidget* dialog) {
        QElapsedTimer timer;
        timer.start();
        Browse(dialog, wide);
        EXPECT_LT(timer.elapsed(), 5000);
        ASSERT_EQ(script.boxes.size(), 1) << script.boxes.join("\n").toStdString();
        EXPECT_EQ(script.boxes.first(),
                  QStringLiteral("Import canceled: No more datasets can be added to the geography."));
        EXPECT_TRUE(dialog->findChild<QLineEdit*>(QStringLiteral("filenameLineEdit"))->text().isEmpty());
        EXPECT_FALSE(dialog->findChild<QPushButton*>(QStringLiteral("OKButton"))->isEnabled());
        Press(dialog, "cancelButton");
    });
    EXPECT_TRUE(controller->GetVectorGeographies().isEmpty());
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
}
