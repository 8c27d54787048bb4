// A new user's exports of columbus: CRIME and HOVAL as GEO-EAS text, CSV and dBASE (File > Export >
// Datasets chosen with the mouse, the format picked with the keys, the two datasets clicked, Save,
// the file's name typed into the save dialog), and the whole geography as a shapefile (File > Export > Geography). R
// (tests/data/export/read_export.R) reads the files with read.table, read.csv and sf::st_read, and the
// imported shapefile's table with sf::st_read: the columns are the same.

#include "FirstHourFixture.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QProcess>
#include <QStandardPaths>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// One table as read_export.R prints it: column name to values.
QMap<QString, QJsonArray> Columns(const QByteArray& line)
{
    const QJsonObject table = QJsonDocument::fromJson(line).object();
    const QJsonArray names = table.value(QStringLiteral("names")).toArray();
    const QJsonArray columns = table.value(QStringLiteral("columns")).toArray();
    QMap<QString, QJsonArray> byName;
    for (int c = 0; c < names.size() && c < columns.size(); ++c)
        byName.insert(names[c].toString(), columns[c].toArray());
    return byName;
}

class ExportDatasetsFromMenu : public FirstHourFixture
{
protected:
    // File > Export > the entry, the submenu opened by the mouse.
    void ChooseExport(const char* entry)
    {
        QMenuBar* bar = controller->menuBar();
        QMenu* file = nullptr;
        for (QAction* action : bar->actions())
            if (action->menu() && action->text().remove(QLatin1Char('&')) == QLatin1String("File"))
                file = action->menu();
        ASSERT_TRUE(file);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitFor([file] { return QApplication::activePopupWidget() == file; }, 2000));
        QAction* exportEntry = nullptr;
        for (QAction* action : file->actions())
            if (action->menu() && action->text().remove(QLatin1Char('&')) == QLatin1String("Export"))
                exportEntry = action;
        ASSERT_TRUE(exportEntry);
        QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(exportEntry).center());
        QMenu* submenu = exportEntry->menu();
        ASSERT_TRUE(QTest::qWaitFor([submenu] { return QApplication::activePopupWidget() == submenu; }, 2000));
        QAction* datasets = nullptr;
        for (QAction* action : submenu->actions())
            if (action->text() == QLatin1String(entry))
                datasets = action;
        ASSERT_TRUE(datasets && datasets->isEnabled());
        QTest::mouseClick(submenu, Qt::LeftButton, {}, submenu->actionGeometry(datasets).center());
        QCoreApplication::processEvents();
    }

    // read_export.R's tables of the files, each as its column name to values.
    static QList<QMap<QString, QJsonArray>> ReadWithR(const QStringList& arguments)
    {
        QList<QMap<QString, QJsonArray>> tables;
        QProcess r;
        r.start(QStringLiteral("Rscript"),
                QStringList { TestPaths::Data(QStringLiteral("export/read_export.R")) } + arguments);
        EXPECT_TRUE(r.waitForFinished(120000));
        EXPECT_EQ(r.exitCode(), 0) << r.readAllStandardError().constData();
        for (const QByteArray& line : r.readAllStandardOutput().trimmed().split('\n'))
            tables << Columns(line);
        return tables;
    }

    static void ClickRow(QListWidget* list, const QString& text, Qt::KeyboardModifiers keys)
    {
        const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        list->scrollToItem(found.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, keys, list->visualItemRect(found.first()).center());
    }
};

// Each format through the menu: the format picked with the keys, CRIME and HOVAL clicked, the
// name typed; R reads the file back with the reader of its format.
TEST_P(ExportDatasetsFromMenu, CrimeAndHomeValuesInEachFormatReadByR)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("Rscript")).isEmpty())
        << "Rscript (scripts/setup-deps.sh)";
    MGeoVectorData* columbus = ImportShapefile(QStringLiteral("spdata"), QStringLiteral("columbus"));
    ASSERT_TRUE(columbus);
    struct Format
    {
        int keysDown; // from the first entry of the format list
        const char* entry;
        const char* suffix;
        const char* reader;
        const char* missing;
        double tolerance; // relative
    };
    // The text formats write seven significant digits (half a unit of the seventh); dBASE keeps
    // what R's reference reads from columbus.dbf.
    const Format formats[] = {
        { 0, "Text (Geoeas)", ".txt", "geoeas", "-9999", 5e-7 },
        { 1, "CSV (comma-separated values)", ".csv", "csv", "-9999", 5e-7 },
        { 2, "DBF", ".dbf", "dbf", "-", 1e-9 },
    };
    for (const Format& f : formats) {
        SCOPED_TRACE(f.entry);
        const QString target = folder.filePath(QStringLiteral("columbus crime %1").arg(f.keysDown));
        const QString written = target + QString::fromLatin1(f.suffix);
        bool shown = false;
        script.On("ExportDatasetDlg", [&](QWidget* dialog) {
            shown = true;
            DialogScript::Later(dialog, [&, dialog] {
                auto* format = dialog->findChild<QComboBox*>(QStringLiteral("exportFormatCombo"));
                auto* list = dialog->findChild<QListWidget*>(QStringLiteral("mDatasetListBox"));
                ASSERT_TRUE(format && list);
                EXPECT_EQ(dialog->findChild<QComboBox*>(QStringLiteral("mGeoCombo"))->currentText(),
                          QStringLiteral("columbus"));
                format->setFocus();
                EXPECT_EQ(format->currentIndex(), 0);
                for (int k = 0; k < f.keysDown; ++k)
                    QTest::keyClick(format, Qt::Key_Down);
                EXPECT_EQ(format->currentText(), QString::fromLatin1(f.entry));
                ClickRow(list, QStringLiteral("CRIME"), {});
                ClickRow(list, QStringLiteral("HOVAL"), Qt::ControlModifier);
                EXPECT_EQ(list->selectedItems().size(), 2);
                script.On("QFileDialog", DialogScript::TypePath(target));
                Press(dialog, "saveButton");
            });
        });
        ChooseExport("Datasets");
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown && QFileInfo::exists(written); }, 20000));
        EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
        EXPECT_TRUE(script.boxes.isEmpty()) << script.boxes.join("\n").toStdString();
        EXPECT_EQ(ProcessValues::lastFolder, QFileInfo(folder.path()).absoluteFilePath());

        const QList<QMap<QString, QJsonArray>> tables =
            ReadWithR({ QString::fromLatin1(f.reader), written, QString::fromLatin1(f.missing), QStringLiteral("dbf"),
                        folder.filePath(QStringLiteral("columbus.dbf")), QStringLiteral("-") });
        ASSERT_EQ(tables.size(), 2);
        const QMap<QString, QJsonArray>& exported = tables[0];
        const QMap<QString, QJsonArray>& shapefile = tables[1];
        for (const char* field : { "CRIME", "HOVAL" }) {
            SCOPED_TRACE(field);
            const QJsonArray read = exported.value(QString::fromLatin1(field));
            const QJsonArray expected = shapefile.value(QString::fromLatin1(field));
            ASSERT_EQ(expected.size(), 49);
            ASSERT_EQ(read.size(), 49);
            for (int i = 0; i < 49; ++i) {
                const double want = expected[i].toDouble();
                EXPECT_NEAR(read[i].toDouble(), want, f.tolerance * std::abs(want)) << i;
            }
        }
        // The two datasets and no other of the shapefile.
        EXPECT_FALSE(exported.contains(QStringLiteral("INC")));
        EXPECT_FALSE(exported.contains(QStringLiteral("AREA")));
        script.boxes.clear();
    }
}

TEST_P(ExportDatasetsFromMenu, TheGeographyAsAShapefileReadByR)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("Rscript")).isEmpty())
        << "Rscript (scripts/setup-deps.sh)";
    MGeoVectorData* columbus = ImportShapefile(QStringLiteral("spdata"), QStringLiteral("columbus"));
    ASSERT_TRUE(columbus);
    QDir(folder.path()).mkdir(QStringLiteral("out"));
    const QString target = folder.filePath(QStringLiteral("out/columbus again"));
    bool shown = false;
    AnswerShapefileExport(target, shown);
    ChooseExport("Geography");
    const QString dbf = target + QStringLiteral(".dbf");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown && QFileInfo::exists(dbf); }, 30000));
    // The long-name warning is not met (columbus names have at most 10 characters), and no file is
    // offered for replacing.
    EXPECT_TRUE(script.boxes.isEmpty()) << script.boxes.join("\n").toStdString();
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral(".shp")));
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral(".shx")));

    const QList<QMap<QString, QJsonArray>> tables =
        ReadWithR({ QStringLiteral("dbf"), dbf, QStringLiteral("-"), QStringLiteral("dbf"),
                    folder.filePath(QStringLiteral("columbus.dbf")), QStringLiteral("-") });
    ASSERT_EQ(tables.size(), 2);
    for (const char* field : { "CRIME", "HOVAL", "INC" }) {
        SCOPED_TRACE(field);
        const QJsonArray read = tables[0].value(QString::fromLatin1(field));
        const QJsonArray expected = tables[1].value(QString::fromLatin1(field));
        ASSERT_EQ(expected.size(), 49);
        ASSERT_EQ(read.size(), 49);
        for (int i = 0; i < 49; ++i) {
            const double want = expected[i].toDouble();
            EXPECT_NEAR(read[i].toDouble(), want, 1e-9 * std::max(1.0, std::abs(want))) << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(MainWindowSize, ExportDatasetsFromMenu, ::testing::Values(QSize(1024, 768)));

} // namespace
