// The input dialog of new views: which geographies and datasets it offers, what it preselects,
// when OK is possible, and the "Create data table" form.

#include "TableFixture.h"

#include "MRasterData.h"
#include "MRasterDataSource.h"
#include "TestPaths.h"
#include "base/ProcessValues.h"
#include "dialogs/MInputDataDialog.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// The entries in the order shown, so that comparisons check order as well as content.
QStringList Items(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// Catches the help pages the dialog asks the desktop to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Qt calls the handler by its name, so Open has to remain a slot of a Q_OBJECT class with this
    // spelling.
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
    // Without this Qt would keep sending file addresses to a destroyed object.
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> opened;
public slots:
    void Open(const QUrl& url) { opened << url; }
};

} // namespace

// Two geographies that each mix datasets the dialog offers with one it leaves out: wells has the
// decimals depth and rate and the text owner, terrain has the grid height and the image photo.
class InputDataDialog : public TableFixture
{
protected:
    void SetUp() override
    {
        TableFixture::SetUp();
        wells = AddPoints(3, QStringLiteral("wells"));
        depth = AddDecimals(wells, QStringLiteral("depth"), { 1, 2, 3 });
        AddTexts(wells, QStringLiteral("owner"), { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") });
        rate = AddDecimals(wells, QStringLiteral("rate"), { 4, 5, 6 });
        const int id = controller.AddNewRasterGeography(QStringLiteral("terrain"), 3, 2, QRectF(0, 0, 30, 20),
                                                        TimeStamp(0, 100, true, true), DateOnly, QStringLiteral("Grid"),
                                                        QString());
        // A failed creation gives no entry in the map, hence a null pointer, and the assertion
        // below ends the test before terrain is used.
        terrain = qobject_cast<MRasterData*>(controller.GetGeoData().value(id, nullptr));
        ASSERT_TRUE(terrain);
        MRasterDataSource* source = terrain->GetRasterDataSource();
        // The id is not kept, because photo is there only to be left out of the dataset list.
        source->NewRasterDataset(QStringLiteral("photo"), 4096, 8, 1, QString());
        height = source->NewRasterDataset(QStringLiteral("height"), 256, 64, 1, QString());
        ASSERT_GE(height, 0);
    }

    MGeoVectorData* wells = nullptr;
    MRasterData* terrain = nullptr;
    int depth = -1;
    int rate = -1;
    int height = -1;
};

// The second argument limits the list to vector geographies. Preselecting rate, the second entry,
// shows that the dataset passed in decides and not the list's order; owner is missing from the
// list because it holds text.
TEST_F(InputDataDialog, VectorOnlyLeavesRastersOutAndNumericDatasetsAreListed)
{
    MInputDataDialog vectorOnly(controller.GetGeoData(), true, DataId(rate), "Histogram", "x.htm", nullptr);
    EXPECT_EQ(vectorOnly.windowTitle(), QStringLiteral("Histogram"));
    EXPECT_EQ(Items(vectorOnly.geographyCombo), QStringList({ "wells" }));
    EXPECT_EQ(Items(vectorOnly.datasetCombo), QStringList({ "depth", "rate" }));
    EXPECT_EQ(vectorOnly.datasetCombo->currentText(), QStringLiteral("rate"));
    EXPECT_TRUE(vectorOnly.okButton->isEnabled());

    MInputDataDialog both(controller.GetGeoData(), false, DataId(depth), "Histogram", "x.htm", nullptr);
    EXPECT_EQ(Items(both.geographyCombo), QStringList({ "wells", "terrain" }));
}

// Only the dataset id is passed, so the dialog has to find terrain from it, although wells comes
// first in the list.
TEST_F(InputDataDialog, ARasterDatasetPreselectsItsGeographyAndIsTestedAsARasterDataset)
{
    MInputDataDialog dialog(controller.GetGeoData(), false, DataId(height), "Box plot", "x.htm", nullptr);
    EXPECT_EQ(dialog.geographyCombo->currentText(), QStringLiteral("terrain"));
    // The image dataset is not numeric; the decimal grid is.
    EXPECT_EQ(Items(dialog.datasetCombo), QStringList({ "height" }));
    EXPECT_EQ(dialog.GetDatasetId(), DataId(height));
    EXPECT_EQ(dialog.GetGeography(), terrain);
}

TEST_F(InputDataDialog, ChoosingAGeographyWithoutNumericDatasetsDisablesOk)
{
    // Its only dataset is text, so choosing it leaves nothing to select.
    MGeoVectorData* names = AddPoints(2, QStringLiteral("names"));
    AddTexts(names, QStringLiteral("label"), { QStringLiteral("x"), QStringLiteral("y") });
    MInputDataDialog dialog(controller.GetGeoData(), true, DataId(depth), "Time plot", "x.htm", nullptr);
    dialog.show();
    ASSERT_EQ(dialog.geographyCombo->currentText(), QStringLiteral("wells"));
    dialog.geographyCombo->setFocus();
    // Terrain is not in the list here, so a single step down leads from wells to names.
    QTest::keyClick(dialog.geographyCombo, Qt::Key_Down);
    EXPECT_EQ(dialog.geographyCombo->currentText(), QStringLiteral("names"));
    EXPECT_TRUE(Items(dialog.datasetCombo).isEmpty());
    EXPECT_FALSE(dialog.okButton->isEnabled());
    // Going back must fill the dataset list again and enable OK, not just show the old name.
    QTest::keyClick(dialog.geographyCombo, Qt::Key_Up);
    EXPECT_EQ(Items(dialog.datasetCombo), QStringList({ "depth", "rate" }));
    EXPECT_TRUE(dialog.okButton->isEnabled());
}

TEST_F(InputDataDialog, CreateDataTableListsVectorGeographiesOnlyAndOpensItsHelpPage)
{
    MInputDataDialog dialog(controller.GetGeoData(), nullptr);
    // Shown before the visibility checks, since the children of a hidden dialog count as invisible
    // anyway and the checks would prove nothing.
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Create data table"));
    EXPECT_EQ(Items(dialog.geographyCombo), QStringList({ "wells" }));
    // The constructor without a dataset hides the dataset box and its label, and OK then depends
    // on the geography alone.
    EXPECT_FALSE(dialog.datasetCombo->isVisible());
    EXPECT_FALSE(dialog.findChild<QLabel*>(QStringLiteral("datasetLabel"))->isVisible());
    EXPECT_TRUE(dialog.okButton->isEnabled());
    EXPECT_EQ(dialog.height(), 139 - 50);

    // In place before the click, so that the page lands in the list and no browser starts.
    UrlCatcher catcher;
    ProcessValues::helpFolder = TestPaths::ExecutableFolder() + QStringLiteral("/Help"); // the installed pages
    QTest::mouseClick(dialog.helpButton, Qt::LeftButton);
    // Stops the test when no page was asked for, as first() needs a list that is not empty.
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_TRUE(catcher.opened.first().path().endsWith(QStringLiteral("/interface/Views/Table.htm")))
        << catcher.opened.first().toString().toStdString();

    // With nothing but a raster the form has no entry to offer: OK stays disabled and GetGeography
    // returns null instead of some default.
    QMap<int, MGeoData*> rastersOnly;
    rastersOnly.insert(terrain->GetId(), terrain);
    MInputDataDialog empty(rastersOnly, nullptr);
    EXPECT_EQ(empty.geographyCombo->count(), 0);
    EXPECT_FALSE(empty.okButton->isEnabled());
    EXPECT_EQ(empty.GetGeography(), nullptr);
}

#include "InputDataDialogTest.moc"
