// The map properties dialog over a map's layers, driven as a user would: which layer it opens on,
// the pages of each kind of layer, the names it proposes, the General pages, switching layers,
// Preview, Cancel (also after a layer refused its record part-way through OK), OK's colour-scheme
// tag and the help topics.

#include "ColouringData.h"
#include "OpenedHelpPages.h"

#include "DialogDriving.h"
#include "KRLine.h"
#include "ModalAnswerer.h"
#include "base/ErrorReporting.h"
#include "base/ProcessValues.h"
#include "layerproperties/FillAttributesTab.h"
#include "layerproperties/LayerGeneralPages.h"
#include "layerproperties/LayerPropertiesHost.h"
#include "layerproperties/MLayerPropertiesDlg.h"
#include "layerproperties/SizeSymbolTab.h"
#include "layers/MMapLayer.h"
#include "schemes/MDrawingWidget.h"
#include "velt_error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include <memory>

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }

namespace {

// The initialiser registers the environment before main runs, and googletest takes ownership of
// the object, so nothing here deletes it. The constant exists for the sake of that call.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// A map as far as the dialog asks of one.
class StandInMap : public LayerPropertiesHost
{
public:
    // The order of this list matters: the tests use a layer's position in it as its index in the
    // dialog's layer combo.
    QList<MGeoLayer*> GetGeoLayers() const override { return layers; }
    QString GetMapTitle() const override { return title; }
    void SetMapTitle(const QString& to) override { title = to; }
    bool IsMapNameSetByUser() const override { return named; }
    void SetMapNameSetByUser(bool set) override { named = set; }
    void UpdateRealizationCount() override { ++realizationUpdates; }

    // Bare pointers that this class never deletes. The layers belong to the fixture's owned vector
    // or, in the raster test, to a local variable.
    QList<MGeoLayer*> layers;
    QString title = QStringLiteral("Squares map");
    bool named = false;
    // Counts the calls, so that a test can tell one update for the whole map from one update per
    // layer.
    int realizationUpdates = 0;
};

// A layer that counts the records it is handed and, when told to, refuses them.
class CountingLayer : public MMapLayer
{
public:
    using MMapLayer::MMapLayer;
    void SetProperties(const MLayerProperties& properties) override
    {
        // The count rises before the refusal, so a refused record counts as handed too. A refusing
        // layer never reaches the base class and keeps the record it had.
        ++handed;
        if (refuse)
            VELT_FAIL("the layer refused its record");
        MMapLayer::SetProperties(properties);
    }
    int handed = 0;
    bool refuse = false;
};

// Titles are read in tab order, so comparing the list checks the order of the pages as well as
// their presence.
QStringList PageTitles(const QTabWidget* tabs)
{
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    return titles;
}

// Picks the combo entry with the mouse-free keyboard, as the user does; the combo reports it activated.
void Activate(QComboBox* combo, int index)
{
    combo->setFocus();
    // One key press moves one entry, so going from 0 to 2 passes through entry 1 and the dialog
    // switches to that layer on the way. The index must be an existing entry, because the loop
    // ends only when the combo reaches it. If the combo is already there, no key is pressed.
    while (combo->currentIndex() != index)
        QTest::keyClick(combo, combo->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
}

void Retype(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    // With the old text selected, the first key typed replaces it. Typing, unlike setText, also
    // makes the line edit emit textEdited, as it does for a user. An empty text types nothing and
    // leaves the old one in place.
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

} // namespace

class MapPropertiesDlgTest : public ColouringData
{
protected:
    CountingLayer* AddLayer(int kind, MVectorData* geography, const QString& name, bool visible = true)
    {
        // The fixture owns the layer and the map gets the bare pointer, so both lists have to be
        // cleared together. Layers added here have the same index in owned and in map.layers,
        // which the tests rely on when they pair the two.
        owned.push_back(std::make_unique<CountingLayer>(kind, geography));
        CountingLayer* layer = owned.back().get();
        layer->SetName(name);
        layer->SetVisible(visible);
        map.layers << layer;
        return layer;
    }

    // Two lines, existing from 0 to 100.
    MGeoVectorData* Lines()
    {
        // The rectangle, 0 to 2 by 0 to 1, encloses both lines, and the builder's time range is
        // the same 0 to 100 that the two chains are given.
        VELTBuilder builder(RectInT(Rect2D { 0, 2, 0, 1 }, timeRange(0, 100, true, true)), nullptr, nullptr);
        builder.CreateChain({ new KRLine(QVector<QPointF> { { 0, 0 }, { 1, 1 } }) }, { Range("[0,100]") }, 0);
        builder.CreateChain({ new KRLine(QVector<QPointF> { { 1, 1 }, { 2, 0 } }) }, { Range("[0,100]") }, 1);
        return Register(builder, QStringLiteral("roads"));
    }

    // The fill page: the dataset "counts" clicked in the list, its values as categories.
    static void ColourByCounts(MLayerPropertiesDlg& dialog)
    {
        // Page 1 is the fill page of a polygon layer, after "General". The dataset is clicked
        // before the mode is chosen, so the mode applies to "counts".
        dialog.mMainTab->setCurrentIndex(1);
        auto* datasets = DialogDriving::Child<QListWidget>(&dialog, "mFillDataList");
        const QList<QListWidgetItem*> found = datasets->findItems(QStringLiteral("counts"), Qt::MatchExactly);
        // A failed ASSERT leaves just this helper and not the test that called it, which is why
        // callers check HasFatalFailure() afterwards.
        ASSERT_EQ(found.size(), 1);
        QTest::mouseClick(datasets->viewport(), Qt::LeftButton, {}, datasets->visualItemRect(found.first()).center());
        DialogDriving::Choose(DialogDriving::Child<QComboBox>(&dialog, "mFillColorModeCombo"),
                              QStringLiteral("Qualitative"));
    }

    static void Show(QDialog& dialog)
    {
        // Key presses and clicks are sent to real widgets, so the window has to be on screen and
        // laid out before a test goes on.
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }

    StandInMap map;
    // Holding the layers by unique_ptr keeps their addresses fixed while the vector grows, so the
    // pointers in map.layers stay valid as more layers are added.
    std::vector<std::unique_ptr<CountingLayer>> owned;
};

TEST_F(MapPropertiesDlgTest, OpensOnTheGivenVisibleLayerElseTheLastVisibleElseTheFirst)
{
    struct Case
    {
        // One flag per layer, so the length of the vector is also the number of layers in the
        // case.
        std::vector<bool> visible;
        int given;
        int expected;
    };
    // In the third case layer 0 is asked for but hidden, and of the visible layers 1 and 2 the
    // last wins, giving 2. In the fifth nothing is visible, so the dialog opens on layer 0
    // although layer 1 was asked for.
    const Case cases[] = {
        { { true, true, true }, 1, 1 },  { { true, true, true }, 0, 0 }, { { false, true, true, false }, 0, 2 },
        { { true, false, true }, 1, 2 }, { { false, false }, 1, 0 },     { { false }, 0, 0 },
    };
    for (const Case& c : cases) {
        // The dialog of the previous round has already been destroyed at the end of the loop body,
        // so no dialog still refers to the layers deleted here.
        map.layers.clear();
        owned.clear();
        for (size_t i = 0; i < c.visible.size(); ++i)
            AddLayer(MLayer::Polygons, squares, QStringLiteral("layer %1").arg(i), c.visible[i]);
        MLayerPropertiesDlg dialog(map, map.layers[c.given]);
        // Hidden layers are listed too, which keeps combo indexes equal to positions in the map's
        // list.
        EXPECT_EQ(dialog.mCurrentLayerCombo->count(), int(c.visible.size()));
        EXPECT_EQ(dialog.mCurrentLayerCombo->currentIndex(), c.expected) << "given " << c.given;
        EXPECT_EQ(dialog.mLayerNameEdit->text(), QStringLiteral("layer %1").arg(c.expected));
        EXPECT_EQ(dialog.mCurrentLayerCombo->itemText(0), QStringLiteral("layer 0"));
    }
}

TEST_F(MapPropertiesDlgTest, EachKindOfLayerHasItsPagesAndHelpTopics)
{
    AddLayer(MLayer::Points, wells, QStringLiteral("wells"));
    AddLayer(MLayer::Lines, Lines(), QStringLiteral("outlines"));
    AddLayer(MLayer::Polygons, squares, QStringLiteral("squares"));
    struct Case
    {
        int layer;
        QStringList titles;
        QStringList pageNames;
        QStringList topics;
    };
    const QString prop = QStringLiteral("interface/map/prop/");
    // The kinds share page widgets under different titles: mSizeTab serves all three, mFillTab is
    // the colour page of points and the fill page of polygons, and mLineTab is the line page of
    // lines and the border page of polygons. The help topic therefore has to depend on the layer's
    // kind as well as on the page.
    const Case cases[] = {
        { 0,
          { "General", "Point color", "Point size", "Point symbols" },
          { "mGeneralPointTab", "mFillTab", "mSizeTab", "mSymbolTab" },
          { "Map_properties_points_general.htm", "Properties_Map_point_color.htm", "Map_Properties_point_size.htm",
            "Properties-Point_Symbol.htm" } },
        { 1,
          { "General", "Line attributes", "Line width" },
          { "mGeneralLineTab", "mLineTab", "mSizeTab" },
          { "Properties-Line_General.htm", "Properties-Line_Color.htm", "Map_Properties-line_width.htm" } },
        { 2,
          { "General", "Polygon fill attributes", "Polygon border attributes", "Polygon border width" },
          { "mGeneralPolygonTab", "mFillTab", "mLineTab", "mSizeTab" },
          { "Map_Properties-General.htm", "Map_Properties-Fill.htm", "Map_Properties-Border.htm",
            "Map_Properties_border_width.htm" } },
    };
    OpenedHelpPages pages;
    MLayerPropertiesDlg dialog(map, map.layers[0]);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Map Properties"));
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_TRUE(dialog.buttonOk->isDefault());
    Show(dialog);
    for (const Case& c : cases) {
        Activate(dialog.mCurrentLayerCombo, c.layer);
        // Joining the titles makes a failure print both whole lists in one line instead of naming
        // a single differing entry.
        EXPECT_EQ(PageTitles(dialog.mMainTab).join(QLatin1Char('|')).toStdString(),
                  c.titles.join(QLatin1Char('|')).toStdString())
            << c.layer;
        for (int i = 0; i < dialog.mMainTab->count(); ++i) {
            EXPECT_EQ(dialog.mMainTab->widget(i)->objectName().toStdString(), c.pageNames.value(i).toStdString())
                << c.layer;
            dialog.mMainTab->setCurrentIndex(i);
            // Emptied before the click, so the one address expected below comes from this page's
            // Help and not from an earlier one.
            pages.urls.clear();
            QTest::mouseClick(dialog.buttonHelp, Qt::LeftButton);
            ASSERT_EQ(pages.urls.size(), 1);
            EXPECT_EQ(pages.urls.first(),
                      QUrl::fromLocalFile(ProcessValues::helpFolder + QLatin1Char('/') + prop + c.topics[i]));
        }
    }
    // The pages not shown here have their topics too, and anything else falls back to the first.
    struct Topic
    {
        const char* page;
        int kind;
        const char* topic;
    };
    // For mSizeTab the numbers 0, 1 and 2 select the point, line and border width topics. The fill
    // page with kind 1 and the line page with kind 0 are pairs that no layer in the cases above
    // has, and they get the polygons' general topic, as does an empty page name.
    const Topic topics[] = {
        { "mSizeTab", 0, "Map_Properties_point_size.htm" },   { "mSizeTab", 1, "Map_Properties-line_width.htm" },
        { "mSizeTab", 2, "Map_Properties_border_width.htm" }, { "mSymbolTab", 0, "Properties-Point_Symbol.htm" },
        { "mRasterTab", 3, "Properties-Raster.htm" },         { "mFillTab", 1, "Map_Properties-General.htm" },
        { "mLineTab", 0, "Map_Properties-General.htm" },      { "", 3, "Map_Properties-General.htm" },
    };
    for (const Topic& t : topics)
        EXPECT_EQ(QString::fromLatin1(MLayerPropertiesDlg::HelpTopic(QString::fromLatin1(t.page), t.kind)),
                  prop + QLatin1String(t.topic))
            << t.page << " " << t.kind;
}

TEST_F(MapPropertiesDlgTest, ProposesTheMapAndLayerNamesFromTheChosenDataset)
{
    // The dataset has to exist before a dialog opens, because ColourByCounts looks it up by name
    // in the list. Its id is not needed in this test.
    const DataId counts = Integers(squares, { 1, 2, 3 }, QStringLiteral("counts"));
    struct Case
    {
        int layers;
        bool mapNamed;
        bool layerNamed;
        QString mapName;
        QString layerName;
    };
    // The map's name follows the dataset only when the map has a single layer and the user has not
    // named it. The layer's name depends on its own flag alone: in the third case the map keeps
    // "Squares map" while the layer still becomes "counts", and in the fourth it is the other way
    // round.
    const Case cases[] = {
        { 1, false, false, QStringLiteral("Map: counts"), QStringLiteral("counts") },
        { 2, false, false, QStringLiteral("Squares map"), QStringLiteral("counts") },
        { 1, true, false, QStringLiteral("Squares map"), QStringLiteral("counts") },
        { 1, false, true, QStringLiteral("Map: counts"), QStringLiteral("layer 0") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layers << " layers, map named " << c.mapNamed << ", layer named "
                                        << c.layerNamed);
        map.layers.clear();
        owned.clear();
        // The map outlives the rounds, and OK in the previous round may have changed its title and
        // flag, so both are set afresh.
        map.named = c.mapNamed;
        map.title = QStringLiteral("Squares map");
        for (int i = 0; i < c.layers; ++i)
            AddLayer(MLayer::Polygons, squares, QStringLiteral("layer %1").arg(i))->SetNameSetByUser(c.layerNamed);
        MLayerPropertiesDlg dialog(map, map.layers[0]);
        Show(dialog);
        ColourByCounts(dialog);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(dialog.mMapNameEdit->text(), c.mapName);
        EXPECT_EQ(dialog.mLayerNameEdit->text(), c.layerName);
        // The combo entry follows the name edit at once, before OK is pressed.
        EXPECT_EQ(dialog.mCurrentLayerCombo->itemText(0), c.layerName);
        // OK hands the window the flag: a proposed name leaves the map unnamed by the user.
        QTest::mouseClick(dialog.buttonOk, Qt::LeftButton);
        EXPECT_EQ(map.named, c.mapNamed);
        EXPECT_EQ(map.title, c.mapName);
    }
    (void)counts;
}

TEST_F(MapPropertiesDlgTest, GeneralPagesEditTheSelectionAndMissingValueOptions)
{
    CountingLayer* wellsLayer = AddLayer(MLayer::Points, wells, QStringLiteral("wells"));
    CountingLayer* lines = AddLayer(MLayer::Lines, Lines(), QStringLiteral("outlines"));
    CountingLayer* polygons = AddLayer(MLayer::Polygons, squares, QStringLiteral("squares"));
    MLayerPropertiesDlg dialog(map, wellsLayer);
    Show(dialog);
    LayerGeneralPages& general = *dialog.mGeneralPages;

    // Points: "No change" leaves the preview at size 5 and stores no selected size.
    dialog.mMainTab->setCurrentIndex(0);
    // Going to 7 first makes the return to 5 visible; starting from 0 the preview might have been
    // at 5 all along.
    DialogDriving::SetSpinBox(general.mSelectedPointSizeSBox, 7);
    EXPECT_EQ(general.mGeneralPointDrawing->mSize, 7);
    DialogDriving::SetSpinBox(general.mSelectedPointSizeSBox, 0);
    // A Qt spin box shows its special text in place of the number while it stands at its minimum,
    // so 0 here reads as "No change".
    EXPECT_EQ(general.mSelectedPointSizeSBox->specialValueText(), QStringLiteral("No change"));
    EXPECT_EQ(general.mGeneralPointDrawing->mSize, 5);
    auto* link = DialogDriving::Child<QCheckBox>(general.mGeneralPointTab, "mLinkMissingPointAttributesCheckBox");
    auto* hide = DialogDriving::Child<QCheckBox>(general.mGeneralPointTab, "mHideMissingPointCheckBox");
    // The starting state comes from the layer and is not assumed: each box is clicked only if it
    // is off. The link box goes first, because the hide box is disabled while the link is off.
    if (!link->isChecked())
        DialogDriving::Click(link);
    if (!hide->isChecked())
        DialogDriving::Click(hide);
    ASSERT_TRUE(hide->isChecked());
    // Switching the link off clears and disables the hide box. Switching it on again enables the
    // box but does not bring its tick back.
    DialogDriving::Click(link);
    EXPECT_FALSE(hide->isChecked());
    EXPECT_FALSE(hide->isEnabled());
    DialogDriving::Click(link);
    EXPECT_TRUE(hide->isEnabled());
    EXPECT_FALSE(hide->isChecked());
    // The link is left off, so that Preview has a definite value to store, checked below in
    // wellsAfter.
    DialogDriving::Click(link);

    // Polygons: "None" for the outline disables its button and empties the preview's outline.
    Activate(dialog.mCurrentLayerCombo, 2);
    dialog.mMainTab->setCurrentIndex(0);
    auto* outlineNone =
        DialogDriving::Child<QCheckBox>(general.mGeneralPolygonTab, "mNoSelectedPolygonOutlineColorCheckBox");
    auto* outlineButton =
        DialogDriving::Child<QPushButton>(general.mGeneralPolygonTab, "mSelectedPolygonOutlineColorButton");
    // Brings the box to the unticked state whatever the layer started with, so that the next click
    // surely ticks it.
    if (outlineNone->isChecked())
        DialogDriving::Click(outlineNone);
    EXPECT_TRUE(outlineButton->isEnabled());
    DialogDriving::Click(outlineNone);
    EXPECT_FALSE(outlineButton->isEnabled());
    EXPECT_FALSE(general.mGeneralPolygonDrawing->mOutlineColor.isValid());
    // "None" for the polygon outline must not reach over to this other colour button.
    EXPECT_TRUE(general.mSelectedLineColorButton->isEnabled());
    // This button stands for rule 2 in the preview, and the same number is expected as the layer's
    // selectionMode after Preview.
    DialogDriving::Click(general.mOverlapSelectionButton);
    EXPECT_EQ(general.mGeneralPolygonDrawing->mRule, 2);
    DialogDriving::SetSpinBox(general.mSelectedPolygonOutlineSizeSBox, 4);
    EXPECT_EQ(general.mGeneralPolygonDrawing->mSize, 4);

    // Lines: both colour flags are stored set.
    Activate(dialog.mCurrentLayerCombo, 1);
    // The line layer is showing when Preview is pressed, yet the edits made earlier for the points
    // and the polygons must reach their layers too. Switching layers therefore must not lose what
    // was entered for the layer left behind.
    QTest::mouseClick(dialog.buttonApply, Qt::LeftButton);
    const MLayerProperties wellsAfter = wellsLayer->GetProperties();
    // The spin box was left at 0, "No change", which is stored as a cleared flag.
    EXPECT_FALSE(wellsAfter.drawSelectedPointSize);
    EXPECT_FALSE(wellsAfter.linkMissingAttributes);
    EXPECT_FALSE(wellsAfter.hideMissingObjects);
    const MLayerProperties polygonsAfter = polygons->GetProperties();
    // Colour and width of the selected outline have separate flags: "None" clears the colour's,
    // while the width of 4 stays in force with its own flag set.
    EXPECT_FALSE(polygonsAfter.drawSelectedLine);
    EXPECT_EQ(polygonsAfter.selectionMode, 2);
    EXPECT_EQ(polygonsAfter.selectedLineWidth, 4);
    EXPECT_TRUE(polygonsAfter.drawSelectedLineWidth);
    const MLayerProperties linesAfter = lines->GetProperties();
    EXPECT_TRUE(linesAfter.drawSelectedFill);
    EXPECT_TRUE(linesAfter.drawSelectedLine);
    QTest::mouseClick(dialog.buttonCancel, Qt::LeftButton);
}

TEST_F(MapPropertiesDlgTest, CancelRestoresEveryLayerAfterPreviewAndNothingWithout)
{
    // The round without Preview has to come first, because the realization counter is not reset
    // between the rounds.
    for (bool preview : { false, true }) {
        SCOPED_TRACE(preview ? "after Preview" : "without Preview");
        map.layers.clear();
        owned.clear();
        map.title = QStringLiteral("Squares map");
        for (int i = 0; i < 3; ++i)
            AddLayer(MLayer::Polygons, squares, QStringLiteral("layer %1").arg(i));
        MLayerPropertiesDlg dialog(map, map.layers[0]);
        Show(dialog);
        // Each layer renamed, the last page shown for the first layer remembered across a switch.
        dialog.mMainTab->setCurrentIndex(2);
        for (int i = 0; i < 3; ++i) {
            Activate(dialog.mCurrentLayerCombo, i);
            Retype(dialog.mLayerNameEdit, QStringLiteral("renamed %1").arg(i));
        }
        Activate(dialog.mCurrentLayerCombo, 0);
        EXPECT_EQ(dialog.mMainTab->currentIndex(), 2);
        EXPECT_EQ(dialog.mLayerNameEdit->text(), QStringLiteral("renamed 0"));
        Retype(dialog.mMapNameEdit, QStringLiteral("Renamed map"));
        if (preview) {
            QTest::mouseClick(dialog.buttonApply, Qt::LeftButton);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(map.layers[i]->GetName(), QStringLiteral("renamed %1").arg(i));
            EXPECT_EQ(map.title, QStringLiteral("Renamed map"));
            // One update for three layers. As the counter runs on from the first round, the 1 also
            // shows that renaming and Cancel without Preview caused none.
            EXPECT_EQ(map.realizationUpdates, 1);
        }
        // Forgets the records handed over by Preview, so the counts below are those of Cancel
        // alone.
        for (auto& layer : owned)
            layer->handed = 0;
        QTest::mouseClick(dialog.buttonCancel, Qt::LeftButton);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(map.layers[i]->GetName(), QStringLiteral("layer %1").arg(i));
            // After Preview, Cancel hands each layer its original record once. Without Preview the
            // layers were never changed, so they are handed nothing.
            EXPECT_EQ(owned[size_t(i)]->handed, preview ? 1 : 0);
        }
        EXPECT_EQ(map.title, QStringLiteral("Squares map"));
    }
}

TEST_F(MapPropertiesDlgTest, ALayerRefusingItsRecordDuringOkIsReportedAndCancelRestoresEveryLayer)
{
    for (int i = 0; i < 3; ++i)
        AddLayer(MLayer::Polygons, squares, QStringLiteral("layer %1").arg(i));
    // The middle layer refuses, so there is one layer before it that has already changed and one
    // after it that is still untouched.
    owned[1]->refuse = true;
    MLayerPropertiesDlg dialog(map, map.layers[0]);
    Show(dialog);
    for (int i = 0; i < 3; ++i) {
        Activate(dialog.mCurrentLayerCombo, i);
        Retype(dialog.mLayerNameEdit, QStringLiteral("renamed %1").arg(i));
    }
    QStringList messages, errors;
    // The handler is a global shared with other tests, and the replacement captures local lists by
    // reference. It is put back straight after the click, before an ASSERT could leave the test
    // with it still installed.
    const ErrorReporting::ExceptionDialog own = ErrorReporting::exceptionDialog;
    ErrorReporting::exceptionDialog = [&](const QString& message, const QString& error, const QString&) {
        messages << message;
        errors << error;
    };
    QTest::mouseClick(dialog.buttonOk, Qt::LeftButton);
    ErrorReporting::exceptionDialog = own;
    // A single report means that OK stopped at the refusing layer instead of trying the rest.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(QStringLiteral("the layer refused its record")));
    EXPECT_EQ(messages.first(), ErrorReporting::CommandFailureText(QStringLiteral("in the map properties dialog")));
    // The dialog stays open; the first layer has its new record, the third never got one.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(map.layers[0]->GetName(), QStringLiteral("renamed 0"));
    EXPECT_EQ(owned[2]->handed, 0);
    // Cancel hands records to the layers again, so the middle one must accept them now for the
    // restoring to go through.
    owned[1]->refuse = false;
    QTest::mouseClick(dialog.buttonCancel, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(map.layers[i]->GetName(), QStringLiteral("layer %1").arg(i)) << i;
}

TEST_F(MapPropertiesDlgTest, OkKeepsTheFillSchemeWithItsOneDatasetAndMarksTheProject)
{
    const DataId counts = Integers(squares, { 1, 2, 3 }, QStringLiteral("counts"));
    AddLayer(MLayer::Polygons, squares, QStringLiteral("squares"));
    MLayerPropertiesDlg dialog(map, map.layers[0]);
    Show(dialog);
    ColourByCounts(dialog);
    if (HasFatalFailure())
        return;
    // Taken after the colouring, so that the comparison below counts just the marks made from OK
    // onwards.
    const int marks = controller.dirtyMarks;
    // Choosing the colouring on the page must not touch the dataset's metadata; the scheme is
    // written there when OK is pressed.
    EXPECT_TRUE(squares->GetDataSource()->GetMetaData(counts, QStringLiteral("Color scheme")).toString().isEmpty());
    QTest::mouseClick(dialog.buttonOk, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_GT(controller.dirtyMarks, marks);
    const QString stored = squares->GetDataSource()->GetMetaData(counts, QStringLiteral("Color scheme")).toString();
    const MLayerProperties applied = map.layers[0]->GetProperties();
    // The scheme uses exactly one dataset, so it is clear which dataset's metadata it belongs in.
    ASSERT_EQ(applied.fillColorScheme.GetDataIds(), QList<DataId> { counts });
    EXPECT_EQ(stored, applied.fillColorScheme.WriteXml());
    // Without this check the comparison above would also pass if both texts were empty.
    EXPECT_FALSE(stored.isEmpty());
}

TEST_F(MapPropertiesDlgTest, ClassifiedPointSizesAndTheMissingSizeReachThePointLayer)
{
    QVector<double> values;
    // Twelve values, 0 to 11, one for each of the twelve points created below.
    for (int i = 0; i < 12; ++i)
        values << i;
    MGeoVectorData* row = Points(12, QStringLiteral("sized"));
    const DataId price = Decimals(row, values, QStringLiteral("PRICE"));
    CountingLayer* layer = AddLayer(MLayer::Points, row, QStringLiteral("sized"));
    MLayerPropertiesDlg dialog(map, layer);
    Show(dialog);
    dialog.mMainTab->setCurrentIndex(2);
    // Makes sure that page 2 of a point layer really is the size page before its controls are
    // driven.
    ASSERT_EQ(dialog.mMainTab->currentWidget(), dialog.mSizeTab);
    SizeTab& sizes = *dialog.mSizeAttributesTab;
    EXPECT_EQ(sizes.mModeLabel->text(), QStringLiteral("Point size mode"));
    const QList<QListWidgetItem*> found = sizes.mDataList->findItems(QStringLiteral("PRICE"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    QTest::mouseClick(sizes.mDataList->viewport(), Qt::LeftButton, {},
                      sizes.mDataList->visualItemRect(found.first()).center());
    // The class count and method are set after the mode, since they describe the classes that
    // "Classified" makes.
    DialogDriving::Choose(sizes.mModeCombo, QStringLiteral("Classified"));
    DialogDriving::SetSpinBox(sizes.mClassCountSpin, 3);
    DialogDriving::Choose(sizes.mClassMethodCombo, QStringLiteral("Equal intervals"));
    DialogDriving::SetSpinBox(sizes.mMissingSizeSpinBox, 7);
    QTest::mouseClick(dialog.buttonApply, Qt::LeftButton);
    // 0 .. 11 in three equal classes: bounds 0, 11/3, 22/3, 11.
    const MLayerProperties applied = layer->GetProperties();
    const SizeSettings shown = applied.pointSizeScheme.GetSettings();
    // 3 is the type that "Classified" yields. The last line of the test uses the same number to
    // see that Cancel took the mode away again.
    EXPECT_EQ(shown.type, 3);
    EXPECT_EQ(shown.id, price);
    ASSERT_EQ(shown.classes.size(), 3);
    for (int k = 0; k < 3; ++k) {
        // Each class starts where the one before it ends: for k = 1 the bounds are 11/3, about
        // 3.67, and 22/3, about 7.33. The tolerance allows for rounding when the dialog computes
        // the thirds in another way.
        EXPECT_NEAR(shown.classes[k].minimum, 11.0 * k / 3, 1e-12) << k;
        EXPECT_NEAR(shown.classes[k].maximum, 11.0 * (k + 1) / 3, 1e-12) << k;
    }
    // The size for missing values is a field of its own beside the scheme, so it is checked
    // separately from the classes.
    EXPECT_EQ(applied.missingPointSize, 7);
    QTest::mouseClick(dialog.buttonCancel, Qt::LeftButton);
    EXPECT_NE(layer->GetProperties().pointSizeScheme.GetSettings().type, 3);
}

// A raster layer has the one page "Raster colors", with its help topic; the page names the map
// after the dataset it shows, and Preview hands the layer the page's colouring of that dataset.
TEST_F(MapPropertiesDlgTest, ARasterLayerOpensOnItsRasterColoursPage)
{
    MGeoRasterData* grid = Grid(3, 2);
    // Six values fill the 3 by 2 grid, and the element type qint16 matches the 16 bits passed
    // along with it.
    const DataId pixels = Pixels<qint16>(grid, DataTypeCode::RasterSigned, 16, { 1, 2, 2, 3, 5, 8 });
    // Declared before the dialog and so destroyed after it, which keeps the layer alive for as
    // long as the dialog can use it.
    auto raster = std::make_unique<MMapLayer>(grid);
    raster->SetName(QStringLiteral("terrain"));
    raster->SetVisible(true);
    map.layers << raster.get();
    OpenedHelpPages pages;
    MLayerPropertiesDlg dialog(map, raster.get());
    Show(dialog);
    EXPECT_EQ(PageTitles(dialog.mMainTab), QStringList { QStringLiteral("Raster colors") });
    EXPECT_EQ(dialog.mMainTab->currentWidget(), dialog.mRasterTab);
    QTest::mouseClick(dialog.buttonHelp, Qt::LeftButton);
    ASSERT_EQ(pages.urls.size(), 1);
    EXPECT_EQ(pages.urls.first(), QUrl::fromLocalFile(ProcessValues::helpFolder
                                                      + QStringLiteral("/interface/map/prop/Properties-Raster.htm")));
    auto* datasets = DialogDriving::Child<QListWidget>(&dialog, "mRasterDataList");
    ASSERT_EQ(datasets->count(), 1);
    QTest::mouseClick(datasets->viewport(), Qt::LeftButton, {}, datasets->visualItemRect(datasets->item(0)).center());
    // The map has one layer and no name from the user, so clicking the dataset proposes the map's
    // name here just as on the fill page.
    EXPECT_EQ(dialog.mMapNameEdit->text(), QStringLiteral("Map: pixels"));
    DialogDriving::Choose(DialogDriving::Child<QComboBox>(&dialog, "mRasterColorModeCombo"),
                          QStringLiteral("Qualitative"));
    QTest::mouseClick(dialog.buttonApply, Qt::LeftButton);
    const MLayerColorScheme shown = raster->GetRasterColorScheme();
    EXPECT_EQ(shown.GetDataIds(), QList<DataId> { pixels });
    // 4 is the type that "Qualitative" yields.
    EXPECT_EQ(shown.GetSettings().type, 4);
    QTest::mouseClick(dialog.buttonCancel, Qt::LeftButton);
    // The map belongs to the fixture and outlives the local layer, so its pointer is taken out
    // before the layer is destroyed.
    map.layers.clear();
}
