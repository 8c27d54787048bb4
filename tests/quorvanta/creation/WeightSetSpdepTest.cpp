// Weight sets defined through the spatial weight set dialog, as a user defines them from the
// "Weight sets" tree, on the public shapefiles of tests/data/spdata: contiguity rings of columbus
// and nearest and range neighbours of baltim, neighbours and weights as R's spdep makes them
// (tests/data/creation/weightsets.R).

#include "AdjacencySet.h"
#include "CreationFixture.h"
#include "DialogDriving.h"
#include "ModalAnswerer.h"
#include "ShellApplication.h"
#include "dialogs/CreateAdjacencySetDlg.h"
#include "weightsview/MSpatialWeightsItem.h"
#include "weightsview/MSpatialWeightsView.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <map>
#include <set>

namespace {

// Drives the dialog through simulated clicks and typing, then compares each resulting weight set,
// object by object, with rows read from a text file. ReadSpdepRows turns that file into maps keyed
// by tag and object; Define opens the dialog from the tree, lets the test's callback fill it in
// and returns the set that appeared; ExpectRows reads the set back through RowOf and checks
// neighbours before weights. The environment is registered during static initialisation, so it is
// in place before the tests run, and googletest takes ownership of it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

using DialogDriving::Click;
using DialogDriving::SetSpinBox;

// One object's row: neighbour to weight.
using Row = std::map<int, double>;

struct SpdepRows
{
    // Keyed by the tag that opens the line, then by object id. An object without neighbours still
    // has an entry, with an empty Row.
    std::map<std::string, std::map<int, Row>> rows;
    // Objects left out of the nearest-neighbour comparison, though they still have rows above.
    std::set<int> knnTies;
};

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. If the file does
// not open, the result is empty and the tests fail later, at the tie count or at rows.at().
SpdepRows ReadSpdepRows()
{
    SpdepRows reference;
    QFile file(TestPaths::Data(QStringLiteral("creation")) + QStringLiteral("/weightsets.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    while (!file.atEnd()) {
        const QString line = QString::fromLatin1(file.readLine()).trimmed();
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() == 2 && words[0] == QLatin1String("baltimKnn4Tie")) {
            reference.knnTies.insert(words[1].toInt());
            continue;
        }
        const int bar = words.indexOf(QStringLiteral("|"));
        // A row needs a tag, an object and a bar, with as many weights after the bar as neighbours
        // before it; other lines are skipped. "tag 5: |" passes with zero of each.
        if (words.size() < 3 || bar < 2 || words.size() - bar - 1 != bar - 2)
            continue;
        // chopped(1) drops the character after the object id. For "tag 7: 3 9 | 0.5 0.25" the bar
        // is word 4, so k = 2 pairs neighbour 3 with word 5 (0.5) and k = 3 pairs neighbour 9 with
        // word 6 (0.25).
        Row& row = reference.rows[words[0].toStdString()][words[1].chopped(1).toInt()];
        for (int k = 2; k < bar; ++k)
            row[words[k].toInt()] = words[bar + 1 + k - 2].toDouble();
    }
    return reference;
}

class WeightSetsAsSpdep : public CreationFixture
{
protected:
    // Defines a set from the geography's entry in the tree, choosing in the dialog as the function does.
    const AdjacencySet* Define(MGeoVectorData* geography, const std::function<void(CreateAdjacencySetDlg*)>& choose)
    {
        // Taken before the dialog opens, so that a geography which already has sets can be given
        // another.
        const int before = geography->GetSpatialWeightsIds().size();
        // Must exist before the menu action is triggered, since it answers the dialog that the
        // action opens. The ASSERT leaves only this lambda, without pressing OK.
        ModalAnswerer answerer([&](QWidget* modal) {
            auto* dialog = qobject_cast<CreateAdjacencySetDlg*>(modal);
            ASSERT_NE(dialog, nullptr);
            choose(dialog);
            QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
        });
        MSpatialWeightsView* view = controller->GetWeightsView();
        auto* item = static_cast<MSpatialWeightsItem*>(view->FindItem(geography));
        EXPECT_TRUE(item);
        if (!item)
            return nullptr;
        const std::unique_ptr<QMenu> menu = item->CreateContextMenu();
        // The action is found by its exact label. If the label changes, nothing is triggered and
        // the count of answered dialogs below fails.
        for (QAction* action : menu->actions())
            if (action->text() == QLatin1String("Define new spatial weight set"))
                action->trigger();
        EXPECT_EQ(answerer.Count(), 1);
        const QList<int> ids = geography->GetSpatialWeightsIds();
        EXPECT_EQ(ids.size(), before + 1);
        // The new set is taken to be the last id, which is used only when exactly one was added;
        // otherwise the null result makes ExpectRows fail.
        return ids.size() == before + 1 ? geography->GetSpatialWeightSet(ids.last()) : nullptr;
    }

    static Row RowOf(const AdjacencySet* set, MGeoVectorData* geography, int object)
    {
        QVector<neighborDatum> neighbours;
        EXPECT_TRUE(const_cast<AdjacencySet*>(set)->GetSpatialWeights(
            unsigned(object), geography->GetTimeBounds().timeInInterval(), neighbours, VELT_MissingData(), false));
        Row row;
        for (const neighborDatum& d : neighbours)
            row[d.id] = d.weight;
        return row;
    }

    // Every row of the set equals spdep's, weights as the set stores them (in single precision).
    static void ExpectRows(const AdjacencySet* set, MGeoVectorData* geography, const std::map<int, Row>& expected,
                           const std::set<int>& skipped = {})
    {
        ASSERT_TRUE(set);
        // Skipped objects count here too, so a row missing from the reference is noticed even when
        // it would not be compared.
        ASSERT_EQ(expected.size(), geography->GetObjectCount());
        for (const auto& [object, row] : expected) {
            if (skipped.count(object))
                continue;
            const Row got = RowOf(set, geography, object);
            std::set<int> gotIds, expectedIds;
            for (const auto& entry : got)
                gotIds.insert(entry.first);
            for (const auto& entry : row)
                expectedIds.insert(entry.first);
            // Comparing the ids first reports a missing or extra neighbour as such, and guarantees
            // that got.at() below finds each one.
            ASSERT_EQ(gotIds, expectedIds) << "object " << object;
            for (const auto& [neighbour, weight] : row)
                EXPECT_FLOAT_EQ(float(got.at(neighbour)), float(weight))
                    << "object " << object << " neighbour " << neighbour;
        }
    }
};

TEST_F(WeightSetsAsSpdep, ColumbusContiguityRingsAreThoseOfPoly2nbAndNblag)
{
    const SpdepRows spdep = ReadSpdepRows();
    MGeoVectorData* columbus = ImportSpData(QStringLiteral("columbus"));
    ASSERT_TRUE(columbus);
    // The tag selects the reference rows and also labels failures through SCOPED_TRACE.
    const struct
    {
        const char* tag;
        bool queen;
    } cases[] = { { "columbusQueen2", true }, { "columbusRook2", false } };
    // Both sets are defined on the same imported geography, so the second pass starts with the
    // first set already present.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        const AdjacencySet* set = Define(columbus, [&](CreateAdjacencySetDlg* dialog) {
            Click(c.queen ? dialog->queenRadioButton : dialog->rookRadioButton);
            SetSpinBox(dialog->ringsSpinBox, 2);
            Click(dialog->constantPolyWeightRadioButton);
        });
        ExpectRows(set, columbus, spdep.rows.at(c.tag));
    }
}

TEST_F(WeightSetsAsSpdep, BaltimNearestAndRangeNeighboursAreThoseOfKnearneighAndDnearneigh)
{
    const SpdepRows spdep = ReadSpdepRows();
    MGeoVectorData* baltim = ImportSpData(QStringLiteral("baltim"));
    ASSERT_TRUE(baltim);
    // Four nearest, row-standardised ("W"); where the 4th and 5th nearest are equally far spdep
    // keeps one of them and the set shares the places between them, so those rows are not compared.
    const AdjacencySet* nearest = Define(baltim, [&](CreateAdjacencySetDlg* dialog) {
        Click(dialog->nearestNeighborRadioButton);
        SetSpinBox(dialog->neighborCountSpinBox, 4);
        Click(dialog->standPointWeightRadioButton);
    });
    // Fixes how many objects may go uncompared, so a changed reference file cannot quietly widen
    // or empty the exclusion.
    ASSERT_EQ(spdep.knnTies.size(), 9u);
    ExpectRows(nearest, baltim, spdep.rows.at("baltimKnn4"), spdep.knnTies);
    // Everything within 15.25, binary ("B").
    const AdjacencySet* range = Define(baltim, [&](CreateAdjacencySetDlg* dialog) {
        Click(dialog->rangeRadioButton);
        dialog->rangeLineEdit->setFocus();
        // Selecting the existing text makes the typed value replace it instead of being added to
        // it.
        dialog->rangeLineEdit->selectAll();
        QTest::keyClicks(dialog->rangeLineEdit, QStringLiteral("15.25"));
        Click(dialog->constantPointWeightRadioButton);
    });
    ExpectRows(range, baltim, spdep.rows.at("baltimD15"));
}

} // namespace
