// A new user's exports after a method: columbus imported with its default stamp [1 Jan 2001,
// 1 Jan 2002), its queen weights made, univariate local Moran run on CRIME with the panel's own
// times (1-1-2001 to 12-31-2001, so the results cover every day of the stamp), then File > Export
// > Geography as a shapefile and File > Export > Datasets as CSV, every dataset in each. GDAL's
// ogrinfo reads both files back: one feature or row per polygon, each with its results, none with
// the missing-value code.

#include "FirstHourFixture.h"

#include "RolloverDateTimeEdit.h"
#include "TimeParameter.h"

#include <QComboBox>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// One feature as ogrinfo lists it: field name to value text.
using Feature = QMap<QString, QString>;

// Every feature of the file's one layer, read with `ogrinfo -ro -al -q`.
QList<Feature> ReadWithOgrinfo(const QString& path)
{
    QProcess ogrinfo;
    ogrinfo.start(QStringLiteral("ogrinfo"),
                  { QStringLiteral("-ro"), QStringLiteral("-al"), QStringLiteral("-q"), path });
    EXPECT_TRUE(ogrinfo.waitForFinished(60000));
    EXPECT_EQ(ogrinfo.exitCode(), 0) << ogrinfo.readAllStandardError().constData();
    const QRegularExpression field(QStringLiteral("^  (.+) \\((\\w+)\\) = (.*)$"));
    QList<Feature> features;
    for (const QString& line : QString::fromUtf8(ogrinfo.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("OGRFeature("))) {
            features.append(Feature());
            continue;
        }
        const QRegularExpressionMatch match = field.match(line);
        if (match.hasMatch() && !features.isEmpty())
            features.last().insert(match.captured(1), match.captured(3).trimmed());
    }
    return features;
}

class MoranResultsExport : public FirstHourFixture
{
protected:
    // File > Export > the entry, the menus opened with the mouse.
    void ChooseExport(const QString& entry)
    {
        ChooseFromSubmenu(QStringLiteral("File"), QStringLiteral("Export"), entry);
    }

    // Tools > Create spatial weight set > columbus, the proposed queen contiguity taken.
    void MakeQueenWeights(MGeoVectorData* columbus)
    {
        script.On("CreateAdjacencySetDlg", [](QWidget* dialog) { DialogScript::Click(dialog, "OKButton"); });
        controller->UpdateActions();
        ASSERT_NO_FATAL_FAILURE(ChooseFromSubmenu(QStringLiteral("Tools"), QStringLiteral("Create spatial weight set"),
                                                  QStringLiteral("columbus")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return columbus->GetSpatialWeightsIds().size() == 1; }, 10000));
    }

    // Methods > Univariate local Moran on CRIME, every other choice the panel's own, the times
    // included; every page looked at, then Run.
    void RunLocalMoranWithDefaults(MGeoVectorData* columbus)
    {
        QAction* entry = MethodEntry(QStringLiteral("Univariate local Moran"));
        ASSERT_TRUE(entry && entry->isEnabled());
        entry->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentPanel() != nullptr; }, 5000));
        auto* dataset = FirstParameter<DatasetParameter>();
        ASSERT_TRUE(dataset);
        ChooseItem(dataset->datasetCombo(), QStringLiteral("CRIME"));
        QStringList times;
        for (TimeParameter* time : CurrentPanel()->findChildren<TimeParameter*>())
            times << time->dateEditor()->text();
        EXPECT_EQ(times, (QStringList { QStringLiteral("1-1-2001"), QStringLiteral("12-31-2001") }));
        VisitEveryPage();
        ASSERT_TRUE(TaskManager()->runButton()->isEnabled());
        QTest::mouseClick(TaskManager()->runButton(), Qt::LeftButton);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return Dataset(columbus, QStringLiteral("CRIME(Z): P value")) >= 0; }, 60000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return MapWindows().size() == 1; }, 20000)) << "the cluster map";
        EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
    }

    // The features of one export: one per polygon, each once, over the whole stamp's days, and no
    // field holding the missing-value code.
    static void CheckOnePerPolygonWithResults(const QList<Feature>& features, const QString& start, const QString& end,
                                              int fieldsAtLeast)
    {
        ASSERT_EQ(features.size(), 49);
        QList<int> objects;
        for (const Feature& feature : features) {
            objects << feature.value(QStringLiteral("ObjectId")).toInt();
            SCOPED_TRACE(objects.last());
            EXPECT_EQ(feature.value(start), QStringLiteral("20010101"));
            EXPECT_EQ(feature.value(end), QStringLiteral("20011231"));
            EXPECT_GE(feature.size(), fieldsAtLeast);
            for (auto field = feature.constBegin(); field != feature.constEnd(); ++field) {
                bool number = false;
                const double value = field.value().toDouble(&number);
                EXPECT_FALSE(field.value().isEmpty()) << field.key().toStdString();
                EXPECT_FALSE(number && value == -9999) << field.key().toStdString();
            }
        }
        std::sort(objects.begin(), objects.end());
        for (int i = 0; i < 49; ++i)
            EXPECT_EQ(objects.value(i), i);
    }
};

} // namespace

TEST_P(MoranResultsExport, DefaultTimesGiveOneFeatureAndOneRowPerPolygonWithItsResults)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("ogrinfo")).isEmpty())
        << "ogrinfo (scripts/setup-deps.sh)";
    MGeoVectorData* columbus = ImportShapefile(QStringLiteral("spdata"), QStringLiteral("columbus"));
    ASSERT_TRUE(columbus);
    ASSERT_NO_FATAL_FAILURE(MakeQueenWeights(columbus));
    ASSERT_NO_FATAL_FAILURE(RunLocalMoranWithDefaults(columbus));
    const int datasets = columbus->GetVectorDataSource()->GetDatasetIds().size();
    ASSERT_GE(datasets, 5 + 20); // the five results beside the shapefile's own columns
    script.boxes.clear();

    // The geography with every dataset, as the dialog proposes; the question about names longer
    // than ten characters is answered with OK.
    QDir(folder.path()).mkdir(QStringLiteral("out"));
    const QString shapefile = folder.filePath(QStringLiteral("out/columbus moran"));
    bool shown = false;
    AnswerShapefileExport(shapefile, shown, [datasets](QWidget* dialog) {
        EXPECT_EQ(dialog->findChild<QListWidget*>(QStringLiteral("mDatasetListBox"))->selectedItems().size(), datasets);
    });
    ASSERT_NO_FATAL_FAILURE(ChooseExport(QStringLiteral("Geography")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown && QFileInfo::exists(shapefile + QStringLiteral(".dbf")); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() == nullptr; }, 30000));
    EXPECT_EQ(script.boxes,
              QStringList { QStringLiteral("Dataset names: Warning: Exported dataset names longer than 10 characters "
                                           "will be truncated") });
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
    {
        SCOPED_TRACE("shapefile");
        CheckOnePerPolygonWithResults(ReadWithOgrinfo(shapefile + QStringLiteral(".shp")), QStringLiteral("Start time"),
                                      QStringLiteral("End time"), 3 + datasets);
    }
    script.boxes.clear();

    // Every dataset as CSV: the list's rows all selected with Ctrl+A, Save, the name typed.
    const QString csv = folder.filePath(QStringLiteral("out/columbus moran.csv"));
    shown = false;
    script.On("ExportDatasetDlg", [&](QWidget* dialog) {
        shown = true;
        DialogScript::Later(dialog, [&, dialog] {
            auto* format = dialog->findChild<QComboBox*>(QStringLiteral("exportFormatCombo"));
            auto* list = dialog->findChild<QListWidget*>(QStringLiteral("mDatasetListBox"));
            ASSERT_TRUE(format && list);
            format->setFocus();
            QTest::keyClick(format, Qt::Key_Down);
            EXPECT_EQ(format->currentText(), QStringLiteral("CSV (comma-separated values)"));
            list->setFocus();
            QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
            EXPECT_EQ(list->selectedItems().size(), datasets);
            script.On("QFileDialog", DialogScript::TypePath(csv.chopped(4)));
            Press(dialog, "saveButton");
        });
    });
    ASSERT_NO_FATAL_FAILURE(ChooseExport(QStringLiteral("Datasets")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown && QFileInfo::exists(csv); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() == nullptr; }, 30000));
    EXPECT_TRUE(script.boxes.isEmpty()) << script.boxes.join("\n").toStdString();
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
    {
        SCOPED_TRACE("CSV");
        CheckOnePerPolygonWithResults(ReadWithOgrinfo(csv), QStringLiteral("Start"), QStringLiteral("End"),
                                      3 + datasets);
    }
}

INSTANTIATE_TEST_SUITE_P(MainWindowSize, MoranResultsExport, ::testing::Values(QSize(1280, 1024)),
                         [](const ::testing::TestParamInfo<QSize>& size) {
    return std::to_string(size.param.width()) + "x" + std::to_string(size.param.height());
});
