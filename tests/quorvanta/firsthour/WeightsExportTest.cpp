// A new user's export of columbus's queen neighbours: the shapefile imported, the set's Export
// entry chosen in the weights view, GAL and then GWT picked in the dialog, the file's name typed
// into the save dialog. R's spdep reads both files (tests/data/export/read_weights.R): the GAL
// file's neighbours equal poly2nb(queen = TRUE) of the shapefile, the GWT file's weights its
// row-standardised ones.

#include "FirstHourFixture.h"

#include "AdjacencySet.h"
#include "MGeoData.h"
#include "weightsview/MSpatialWeightsItem.h"
#include "weightsview/MSpatialWeightsView.h"

#include <QComboBox>
#include <QProcess>
#include <QStandardPaths>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

class WeightsExport : public FirstHourFixture
{
protected:
    // The Export entry of the set's context menu in the weights view, the dialog answered with the
    // format and the typed name.
    void Export(MSpatialWeightsItem* entry, int format, const QString& path)
    {
        bool shown = false;
        script.On("ExportGALDlg", [&, format, path](QWidget* dialog) {
            shown = true;
            DialogScript::Later(dialog, [&, dialog, format, path] {
                auto* formats = dialog->findChild<QComboBox*>(QStringLiteral("mFormatComboBox"));
                ASSERT_TRUE(formats);
                formats->setFocus();
                for (int i = 0; i < format; ++i)
                    QTest::keyClick(formats, Qt::Key_Down);
                script.On("QFileDialog", DialogScript::TypePath(path));
                Press(dialog, "OKButton");
            });
        });
        const std::unique_ptr<QMenu> menu = entry->CreateContextMenu();
        QAction* exportEntry = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == QLatin1String("Export"))
                exportEntry = action;
        ASSERT_TRUE(exportEntry && exportEntry->isEnabled());
        exportEntry->trigger();
        EXPECT_TRUE(shown);
    }
};

TEST_P(WeightsExport, QueenNeighboursOfColumbusAsSpdepReadsThem)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("Rscript")).isEmpty())
        << "Rscript (scripts/setup-deps.sh)";
    MGeoVectorData* columbus = ImportShapefile(QStringLiteral("spdata"), QStringLiteral("columbus"));
    ASSERT_TRUE(columbus);
    AdjacencySet* queen = MGeoData::CreateDefaultAdjacencySet(columbus, false);
    ASSERT_TRUE(queen);
    ASSERT_TRUE(columbus->AddSpatialWeightSet(queen));
    MSpatialWeightsView* view = controller->GetWeightsView();
    ASSERT_TRUE(view && view->FindItem(columbus) && view->FindItem(columbus)->childCount() > 0);
    auto* entry = static_cast<MSpatialWeightsItem*>(view->FindItem(columbus)->child(0));

    const QString gal = folder.filePath(QStringLiteral("queen.gal"));
    const QString gwt = folder.filePath(QStringLiteral("queen.gwt"));
    Export(entry, 0, folder.filePath(QStringLiteral("queen")));
    Export(entry, 1, folder.filePath(QStringLiteral("queen")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(gal) && QFileInfo::exists(gwt); }, 20000));
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();

    QProcess r;
    r.start(QStringLiteral("Rscript"), { TestPaths::Data(QStringLiteral("export/read_weights.R")),
                                         folder.filePath(QStringLiteral("columbus.shp")), gal, gwt });
    ASSERT_TRUE(r.waitForFinished(120000));
    ASSERT_EQ(r.exitCode(), 0) << r.readAllStandardError().constData();
    EXPECT_EQ(r.readAllStandardOutput().trimmed(), QByteArray("same"));
}

INSTANTIATE_TEST_SUITE_P(MainWindowSize, WeightsExport, ::testing::Values(QSize(1024, 768)));

} // namespace
