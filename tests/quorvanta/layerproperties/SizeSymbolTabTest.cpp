// The size and symbol pages over datasets of a row of points: the modes each kind of dataset
// offers, the first classes of a numeric dataset, classes rebuilt for another count while the
// method stays "Custom", the missing-value size written for points and lines alike, the texts of
// the point and line forms and the missing-value symbol.

#include "ColouringData.h"

#include "DialogDriving.h"
#include "layerproperties/MClassificationTable.h"
#include "layerproperties/SizeSymbolTab.h"
#include "layers/MLayerProperties.h"
#include "layers/MMapLayer.h"
#include "schemes/PointSymbols.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QStackedWidget>

namespace {

// GoogleTest takes ownership of a registered environment and deletes it after the run, so nothing
// here may free this pointer. The variable exists so that the registration runs during static
// initialisation, before the tests start.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

using DialogDriving::Entries;

// Joined with bars, a list compares as one string, so a wrong entry, order or count shows up in a
// single readable failure such as "Single|Classified".
std::string Text(const QStringList& list) { return list.join(QLatin1Char('|')).toStdString(); }

// The n values are 0, 0.5, 1 and so on, all distinct and exact in binary: Steps(101) ends at 50.
// Zeros appended to them repeat the first value and so add no distinct one.
QVector<double> Steps(int n)
{
    QVector<double> values;
    for (int i = 0; i < n; ++i)
        values << 0.5 * i;
    return values;
}

} // namespace

// Tests build a geography and a dataset with the inherited helpers, wrap them in a record with
// Record, and hand that record to a tab by pointer. What the tab does is then read back from the
// record as well as from its controls.
class SizeSymbolTabTest : public ColouringData
{
protected:
    // Works for size and symbol settings alike because both have these three fields. The class
    // list keeps its default, which leaves building the classes to the tab.
    template <class Settings>
    static Settings Unclassed(const DataId& id, int mode, int classCount)
    {
        Settings settings;
        settings.id = id;
        settings.type = mode;
        settings.classCount = classCount;
        return settings;
    }

    // The record of a point layer over the geography, its size and symbol settings for the dataset
    // set to the mode with no classes yet.
    MLayerProperties Record(MGeoVectorData* geography, const DataId& id, int mode, int classCount = 4)
    {
        // The fixture keeps the layer, so it lives on after this function returns and until the
        // test is over.
        layers.push_back(std::make_unique<MMapLayer>(MLayer::Points, geography));
        MLayerProperties record(*layers.back());
        // An entry under the dataset's id is not enough: the current id has to name it too.
        // Filling both the size and the symbol side lets one record serve either tab, also with
        // the invalid id of the "no dataset" row.
        record.sizeSettingsMap[id] = Unclassed<SizeSettings>(id, mode, classCount);
        record.currentSizeDataId = id;
        record.symbolSettingsMap[id] = Unclassed<SymbolSettings>(id, mode, classCount);
        record.currentSymbolDataId = id;
        return record;
    }

    // A failed assertion here leaves this function only; the calling test carries on. Tests call
    // it before they drive controls with simulated input.
    static void Show(QWidget& tab)
    {
        tab.resize(700, 420);
        tab.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
    }

    // Held by pointer so that a layer keeps its address when a later Record call makes the vector
    // grow.
    std::vector<std::unique_ptr<MMapLayer>> layers;
};

// A stored mode survives SetProperties if the dataset offers it; otherwise the record falls back
// to mode 1, the single width. In the record 3 stands for "Classified" and 4 for "Qualitative".
TEST_F(SizeSymbolTabTest, EachKindOfDatasetOffersItsModes)
{
    const QString single = QStringLiteral("Single width/No width");
    // The stored mode is what the record holds before the tab sees it, the last field what it must
    // hold afterwards. The dataset is a function because it can be made only once the row's own
    // geography exists.
    struct Case
    {
        const char* what;
        std::function<DataId(MGeoVectorData*)> dataset;
        int storedMode;
        QStringList modes;
        int mode;
    };
    const QString classified = QStringLiteral("Classified"), qualitative = QStringLiteral("Qualitative");
    // The two rows of decimals sit on either side of a limit. With 101 distinct values
    // "Qualitative" is not offered and the stored 4 becomes 1; with 100 it is offered and the 4
    // stays. Zeros pad both lists to 151 values, one per point.
    const Case cases[] = {
        { "no dataset", [](MGeoVectorData*) { return DataId(-1); }, 3, { single }, 1 },
        { "texts", [](MGeoVectorData* g) { return Texts(g, QVector<QString>(150, QStringLiteral("a")) + QVector<QString> { "b" }); },
          3, { single, qualitative }, 1 },
        { "texts, qualitative", [](MGeoVectorData* g) { return Texts(g, QVector<QString>(150, QStringLiteral("a")) + QVector<QString> { "b" }); },
          4, { single, qualitative }, 4 },
        { "one distinct decimal", [](MGeoVectorData* g) { return Decimals(g, QVector<double>(151, 2.5)); }, 3, { single }, 1 },
        { "101 distinct decimals", [](MGeoVectorData* g) { return Decimals(g, Steps(101) + QVector<double>(50, 0.0)); }, 4,
          { single, classified }, 1 },
        { "100 distinct decimals", [](MGeoVectorData* g) { return Decimals(g, Steps(100) + QVector<double>(51, 0.0)); }, 4,
          { single, classified, qualitative }, 4 },
        { "150 distinct integers", [](MGeoVectorData* g) {
              // Well over 100 distinct values, yet "Qualitative" is expected: the limit that the
              // decimals meet does not hold for integers.
              QVector<int> values;
              for (int i = 0; i < 151; ++i)
                  values << i;
              return Integers(g, values);
          },
          3, { single, classified, qualitative }, 3 },
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh geography with its own name for each row keeps the datasets of earlier rows out
        // of the tab's data list.
        MGeoVectorData* points = Points(151, QStringLiteral("row%1").arg(row++));
        const DataId id = c.dataset(points);
        MLayerProperties record = Record(points, id, c.storedMode);
        // Declared after the record, so it is destroyed first and never outlives the record it was
        // given a pointer to.
        SizeTab tab;
        tab.SetProperties(points->GetDataSource(), &record);
        EXPECT_EQ(Text(Entries(tab.mModeCombo)), Text(c.modes));
        // The stack has one page per offered mode, so the pages must be added and dropped together
        // with the entries of the combo box.
        EXPECT_EQ(tab.mModeStack->count(), c.modes.size());
        EXPECT_EQ(record.GetCurrentSizeSettings().type, c.mode);
        // Mode numbers are not combo indexes. Single is entry 0 and "Classified" entry 1, but
        // "Qualitative" is whatever comes last: entry 1 for texts, entry 2 for the decimals that
        // offer three modes.
        const int entry = c.mode == 1 ? 0 : c.mode == 3 ? 1 : int(c.modes.size()) - 1;
        EXPECT_EQ(tab.mModeCombo->currentIndex(), entry);
        EXPECT_EQ(tab.mInterpolateCheckBox->isEnabled(), c.mode != 1);
        EXPECT_EQ(tab.mDataList->isEnabled(), id.isValid());
        // Without a dataset there is no display name to ask for, and the list may have no current
        // item to dereference.
        if (id.isValid())
            EXPECT_EQ(tab.mDataList->currentItem()->text(), points->GetDataSource()->GetDisplayName(id));
    }
}

// The record starts without classes, so those found after SetProperties were built by the tab.
// Both tabs run through the same rows.
TEST_F(SizeSymbolTabTest, TheFirstClassesAreQuantilesOfAtMostTheDistinctValues)
{
    struct Case
    {
        int distinct;
        int storedCount;
        int count;
    };
    // In the second row seven classes are stored but there are just three distinct values, so
    // three classes result. The 12 of the last row lies under its 20 distinct values and is kept.
    const Case cases[] = { { 20, 4, 4 }, { 3, 7, 3 }, { 20, 12, 12 } };
    int row = 0;
    for (const Case& c : cases) {
        for (bool symbols : { false, true }) {
            SCOPED_TRACE(testing::Message()
                         << c.distinct << " distinct, stored " << c.storedCount << (symbols ? " symbols" : " sizes"));
            // The remainder makes the values run from 0 to distinct - 1 over and over: with 3
            // distinct values the 40 points hold 0, 1, 2, 0, 1 and so on. The bounds checked below
            // follow from this.
            QVector<int> values;
            for (int i = 0; i < 40; ++i)
                values << i % c.distinct;
            MGeoVectorData* points = Points(40, QStringLiteral("quantiles%1").arg(row++));
            const DataId id = Integers(points, values);
            MLayerProperties record = Record(points, id, 3, c.storedCount);
            // The checks below go through the common base class; only the settings read from the
            // record differ between the two tabs.
            std::unique_ptr<SizeSymbolTab> tab;
            if (symbols)
                tab = std::make_unique<SymbolTab>();
            else
                tab = std::make_unique<SizeTab>();
            tab->SetProperties(points->GetDataSource(), &record);
            const int method =
                symbols ? record.GetCurrentSymbolSettings().classType : record.GetCurrentSizeSettings().classType;
            const QList<AttributeClass> classes =
                symbols ? record.GetCurrentSymbolSettings().classes : record.GetCurrentSizeSettings().classes;
            // Method 1 is the quantiles entry. It is the method the tab picks here, as the test
            // sets none.
            EXPECT_EQ(method, 1);
            EXPECT_EQ(tab->mClassMethodCombo->currentText(), QStringLiteral("Quantiles (unique values)"));
            EXPECT_EQ(classes.size(), c.count);
            EXPECT_EQ(tab->mClassCountSpin->value(), c.count);
            // The spin box stops at the number of distinct values, so a user cannot ask for more
            // classes than there are values to fill them.
            EXPECT_EQ(tab->mClassCountSpin->maximum(), c.distinct);
            EXPECT_EQ(tab->mClassificationTable->rowCount(), c.count);
            // Every value in one class: the lowest bound is the smallest value, the highest the largest.
            ASSERT_FALSE(classes.isEmpty());
            EXPECT_DOUBLE_EQ(classes.first().minimum, 0);
            EXPECT_DOUBLE_EQ(classes.last().maximum, c.distinct - 1);
        }
    }
}

// Choosing "Custom" leaves the number of classes alone. A new count then forces a rebuild, which
// must not switch the method away from "Custom".
TEST_F(SizeSymbolTabTest, ACountChangedWhileCustomRebuildsQuantilesAndKeepsCustom)
{
    QVector<int> values;
    for (int i = 0; i < 40; ++i)
        values << i;
    MGeoVectorData* points = Points(40);
    const DataId id = Integers(points, values);
    MLayerProperties record = Record(points, id, 3);
    SizeTab tab;
    tab.SetProperties(points->GetDataSource(), &record);
    Show(tab);
    const QList<AttributeClass> before = record.GetCurrentSizeSettings().classes;
    DialogDriving::Choose(tab.mClassMethodCombo, QStringLiteral("Custom"));
    // This 3 is the class method "Custom", not the mode 3 with which the record was made.
    EXPECT_EQ(record.GetCurrentSizeSettings().classType, 3);
    EXPECT_EQ(record.GetCurrentSizeSettings().classes.size(), before.size());
    DialogDriving::SetSpinBox(tab.mClassCountSpin, 8);
    EXPECT_EQ(record.GetCurrentSizeSettings().classCount, 8);
    EXPECT_EQ(record.GetCurrentSizeSettings().classes.size(), 8);
    EXPECT_EQ(record.GetCurrentSizeSettings().classType, 3);
    EXPECT_EQ(tab.mClassMethodCombo->currentText(), QStringLiteral("Custom"));
    // Equal intervals of 0 .. 39 in four classes: bounds 0, 9.75, 19.5, 29.25, 39.
    DialogDriving::SetSpinBox(tab.mClassCountSpin, 4);
    // The count is set first, while the method is still "Custom"; picking the method then builds
    // four classes anew. In the other order the equal intervals would be made for eight.
    DialogDriving::Choose(tab.mClassMethodCombo, QStringLiteral("Equal intervals"));
    const QList<AttributeClass> equal = record.GetCurrentSizeSettings().classes;
    ASSERT_EQ(equal.size(), 4);
    // Each class is 39 / 4 = 9.75 wide, and neighbours share a bound: class 1 ends at 19.5, where
    // class 2 begins.
    for (int k = 0; k < 4; ++k) {
        EXPECT_DOUBLE_EQ(equal[k].minimum, 9.75 * k) << k;
        EXPECT_DOUBLE_EQ(equal[k].maximum, 9.75 * (k + 1)) << k;
    }
    EXPECT_EQ(record.GetCurrentSizeSettings().classType, 0);
}

TEST_F(SizeSymbolTabTest, FormTextsMissingValuesAndSymbols)
{
    MGeoVectorData* points = Points(4);
    const DataId id = Integers(points, { 1, 2, 3, 4 });
    MLayerProperties record = Record(points, id, 1);
    SizeTab size;
    size.SetProperties(points->GetDataSource(), &record);
    struct Case
    {
        int type;
        const char* mode;
        const char* missing;
        const char* single;
        const char* first;
    };
    const Case cases[] = {
        { 0, "Point size mode", "Missing-value point size", "Point size:", "Single size" },
        { 1, "Line width mode", "Missing-value line width", "Line width:", "Single width" },
        { 2, "Line width mode", "Missing-value line width", "Line width:", "Single width" },
    };
    // One tab takes the types in turn, which shows that its texts can change after it was filled.
    // It is left as type 2, so the sizes entered below are typed into the line form.
    for (const Case& c : cases) {
        size.SetObjectType(c.type);
        EXPECT_EQ(size.mModeLabel->text(), QLatin1String(c.mode));
        EXPECT_EQ(size.mMissingLabel->text(), QLatin1String(c.missing));
        EXPECT_EQ(size.mSingleLabel->text(), QLatin1String(c.single));
        EXPECT_EQ(size.mModeCombo->itemText(0), QLatin1String(c.first));
    }
    Show(size);
    // Two different start values, neither of them 9, prove that the one spin box writes both
    // fields. They are set directly in the record, which the tab changes through the pointer it
    // was given.
    record.missingLineWidth = 2;
    record.missingPointSize = 3;
    DialogDriving::SetSpinBox(size.mMissingSizeSpinBox, 9);
    EXPECT_EQ(record.missingPointSize, 9);
    EXPECT_EQ(record.missingLineWidth, 9);
    DialogDriving::SetSpinBox(size.mSingleSizeSpinBox, 6);
    EXPECT_EQ(record.GetCurrentSizeSettings().singleSize, 6);

    QList<int> ids;
    QStringList names;
    QList<QPixmap> pixmaps;
    PointSymbols::GetSymbolList(ids, names, pixmaps);
    // The lists run in parallel, one index for a symbol's id, name and picture. The steps below
    // use indexes up to 2.
    ASSERT_GE(ids.size(), 3);
    SymbolTab symbols;
    symbols.SetProperties(points->GetDataSource(), &record);
    EXPECT_EQ(symbols.mModeCombo->itemText(0), QStringLiteral("Single symbol"));
    EXPECT_EQ(symbols.mMissingSymbolCombo->count(), ids.size());
    // SelectSymbol takes a symbol id and must find the matching entry. An id that is not in the
    // list, such as 9999, leaves the combo box with no entry chosen.
    for (const auto& [symbol, entry] :
         std::vector<std::pair<int, int>> { { ids[2], 2 }, { ids[0], 0 }, { 9999, -1 } }) {
        symbols.SelectSymbol(symbol);
        EXPECT_EQ(symbols.mMissingSymbolCombo->currentIndex(), entry) << symbol;
    }
    Show(symbols);
    // A combo entry is chosen by name but stored as an id. The missing and the single symbol get
    // different entries, so a value written to the wrong field would be noticed.
    DialogDriving::Choose(symbols.mMissingSymbolCombo, names[1]);
    EXPECT_EQ(record.missingSymbol, ids[1]);
    DialogDriving::Choose(symbols.mSingleSymbolComboBox, names[2]);
    EXPECT_EQ(record.GetCurrentSymbolSettings().singleSymbol, ids[2]);
}
