// The spatial weight set dialog as the user meets it from the "Weight sets" tree: a new set defined
// and added, an existing set changed in place, the names it proposes, its refusals and the
// validator of its distance fields.

#include "AdjacencySet.h"
#include "ModalAnswerer.h"
#include "ProgramGeographies.h"
#include "ShellApplication.h"
#include "ShellFixture.h"
#include "dialogs/CreateAdjacencySetDlg.h"
#include "geography/MGeoVectorData.h"
#include "MRasterData.h"
#include "shell/Controller.h"
#include "variogram/strictlyPositiveValidator.h"
#include "weightsview/MSpatialWeightsItem.h"
#include "weightsview/MSpatialWeightsView.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>

// Texts in failure messages as text.
static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << qPrintable(text) << '"'; }

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

class WeightSetDialog : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        Start();
        view = controller->GetWeightsView();
    }

    MGeoVectorData* Add(ProgramGeographies::Kind kind, const QString& name)
    {
        return controller->GetVectorGeography(geographies.AddVector(*controller, kind, name));
    }

    void Trigger(QTreeWidgetItem* entry, const char* text)
    {
        const std::unique_ptr<QMenu> menu = static_cast<MSpatialWeightsItem*>(entry)->CreateContextMenu();
        for (QAction* action : menu->actions())
            if (action->text() == QLatin1String(text)) {
                ASSERT_TRUE(action->isEnabled()) << text;
                action->trigger();
                return;
            }
        ADD_FAILURE() << "no entry " << text;
    }

    static void Type(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    // At the button's indicator: a button stretched by its layout does not take clicks far right
    // of its text.
    static void Click(QAbstractButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }

    static void SetSpinBox(QSpinBox* box, int value)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QString::number(value));
    }

    ProgramGeographies geographies;
    MSpatialWeightsView* view = nullptr;
};

} // namespace

// A new polygon set from the tree: the dialog opens on the polygon page with the default rule and
// name, follows the rule in its proposal, and OK adds the set as chosen.
TEST_F(WeightSetDialog, ANewPolygonSetIsDefinedAndAddedFromTheTree)
{
    MGeoVectorData* parcels = Add(ProgramGeographies::Polygons, QStringLiteral("parcels"));
    QStringList seen;
    ModalAnswerer answerer([&seen](QWidget* modal) {
        auto* dialog = qobject_cast<CreateAdjacencySetDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        seen << dialog->windowTitle() << dialog->geographyLineEdit->text() << dialog->nameLineEdit->text()
             << QString::number(dialog->adjacencyWidgetStack->currentIndex());
        Click(dialog->rookRadioButton);
        seen << dialog->nameLineEdit->text();
        SetSpinBox(dialog->ringsSpinBox, 2);
        seen << dialog->nameLineEdit->text();
        Click(dialog->borderLengthPolyWeightRadioButton);
        Click(dialog->mPolyIncludeEgoCheckBox);
        QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
    });
    Trigger(view->FindItem(parcels), "Define new spatial weight set");
    EXPECT_EQ(seen, (QStringList { "Spatial weight set", "parcels", "Queen neighbors", "1", "Rook neighbors (1 ring)",
                                   "Rook neighbors (2 rings)" }));
    ASSERT_EQ(parcels->GetSpatialWeightsNames(), QList<QString> { QStringLiteral("Rook neighbors (2 rings)") });
    const AdjacencySet* set = parcels->GetSpatialWeightSet(parcels->GetSpatialWeightsIds().first());
    EXPECT_EQ(set->NeighborType(), PolygonContiguity);
    EXPECT_FALSE(set->QueenNeighbor());
    EXPECT_EQ(set->RingCount(), 2);
    EXPECT_EQ(set->WeightType(), BorderLengthWeights);
    EXPECT_TRUE(set->IncludeEgo());
}

TEST_F(WeightSetDialog, CancelAddsNothingAndALineGeographyIsNotOffered)
{
    MGeoVectorData* parcels = Add(ProgramGeographies::Polygons, QStringLiteral("parcels"));
    ModalAnswerer answerer([](QWidget* modal) {
        QTest::mouseClick(static_cast<CreateAdjacencySetDlg*>(modal)->cancelButton, Qt::LeftButton);
    });
    Trigger(view->FindItem(parcels), "Define new spatial weight set");
    EXPECT_TRUE(parcels->GetSpatialWeightsNames().isEmpty());
    EXPECT_EQ(answerer.Count(), 1);

    // Lines have no kind of weight set: the program's request opens nothing.
    MGeoVectorData* roads = Add(ProgramGeographies::Lines, QStringLiteral("roads"));
    controller->ShowSpatialWeightSetDialog(roads->GetId(), false, true);
    EXPECT_EQ(answerer.Count(), 1);
    EXPECT_TRUE(roads->GetSpatialWeightsNames().isEmpty());
}

// The proposed names of point sets, as a table of (distance unit, what the user does, name).
TEST_F(WeightSetDialog, PointNamesFollowTheRuleTheDistanceAndTheUnit)
{
    struct Case
    {
        const char* unit; // empty: no "Distance unit" tag
        int count;        // 0: choose Range and type the distance
        const char* distance;
        const char* name;
    };
    const Case cases[] = {
        { "", 1, "", "Nearest 1 neighbors" },
        { "", 7, "", "Nearest 7 neighbors" },
        { "", 0, "1", "Range neighbors (within 1 unit)" },
        { "", 0, "1.0", "Range neighbors (within 1 unit)" },
        { "", 0, "2.50", "Range neighbors (within 2.50 units)" },
        { "Meter", 0, "1", "Range neighbors (within 1 meter)" },
        { "Meter", 0, "25", "Range neighbors (within 25 meters)" },
        { "FOOT", 0, "3", "Range neighbors (within 3 feet)" },
        { "Unknown", 0, "4", "Range neighbors (within 4 unknowns)" },
    };
    MGeoVectorData* wells = Add(ProgramGeographies::Points, QStringLiteral("wells"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MMetaData metaData;
        if (*c.unit)
            metaData.setTag(QStringLiteral("Distance unit"), QString::fromLatin1(c.unit));
        wells->SetMetaData(metaData);
        CreateAdjacencySetDlg dialog(wells, false);
        EXPECT_EQ(dialog.adjacencyWidgetStack->currentIndex(), 0);
        dialog.show();
        if (c.count > 0) {
            SetSpinBox(dialog.neighborCountSpinBox, c.count);
        } else {
            Click(dialog.rangeRadioButton);
            EXPECT_FALSE(dialog.neighborCountSpinBox->isEnabled());
            EXPECT_TRUE(dialog.rangeLineEdit->isEnabled());
            Type(dialog.rangeLineEdit, QString::fromLatin1(c.distance));
        }
        EXPECT_EQ(dialog.nameLineEdit->text(), QString::fromLatin1(c.name));
        QTest::mouseClick(dialog.cancelButton, Qt::LeftButton);
    }
}

// A proposal skips the names the geography's sets have: with "Nearest 7 neighbors" and
// "Nearest 7 neighbors 2" taken the next is "... 3"; a typed name is left alone afterwards.
TEST_F(WeightSetDialog, ProposalsAreUniqueAndATypedNameIsKept)
{
    MGeoVectorData* wells = Add(ProgramGeographies::Points, QStringLiteral("wells"));
    for (const char* name : { "Nearest 7 neighbors", "Nearest 7 neighbors 2" }) {
        auto* set = MGeoData::CreateDefaultAdjacencySet(wells, false);
        set->SetName(QString::fromLatin1(name), false);
        ASSERT_TRUE(wells->AddSpatialWeightSet(set));
    }
    CreateAdjacencySetDlg dialog(wells, false);
    dialog.show();
    SetSpinBox(dialog.neighborCountSpinBox, 7);
    EXPECT_EQ(dialog.nameLineEdit->text(), QStringLiteral("Nearest 7 neighbors 3"));
    Type(dialog.nameLineEdit, QStringLiteral("my wells"));
    SetSpinBox(dialog.neighborCountSpinBox, 8);
    Click(dialog.rangeRadioButton);
    EXPECT_EQ(dialog.nameLineEdit->text(), QStringLiteral("my wells"));
    QTest::mouseClick(dialog.cancelButton, Qt::LeftButton);
}

// Edit mode: OK without changes asks nothing, keeps the name, drops the stored weights and
// announces the change; a typed name that another set has asks first, and Cancel there keeps the
// dialog open; nearest neighbours keep the stored range distance.
TEST_F(WeightSetDialog, AnEditedSetChangesInPlace)
{
    MGeoVectorData* wells = Add(ProgramGeographies::Points, QStringLiteral("wells"));
    auto* other = MGeoData::CreateDefaultAdjacencySet(wells, false);
    other->SetName(QStringLiteral("taken"), false);
    ASSERT_TRUE(wells->AddSpatialWeightSet(other));
    auto* set = new AdjacencySet(QStringLiteral("mine"), wells, 12.5, ConstantWeights, false, 1.0, 1.0);
    ASSERT_TRUE(wells->AddSpatialWeightSet(set));
    ASSERT_TRUE(set->PrecalculateSpatialWeights(50, false));
    QSignalSpy changed(wells, SIGNAL(WeightSetChangedSignal(MGeoData*, qint32)));

    {
        ModalAnswerer none([](QWidget* modal) { ADD_FAILURE() << "asked: " << qPrintable(modal->windowTitle()); });
        CreateAdjacencySetDlg dialog(wells, set);
        EXPECT_TRUE(dialog.rangeRadioButton->isChecked());
        EXPECT_EQ(dialog.rangeLineEdit->text(), QStringLiteral("12.5"));
        EXPECT_TRUE(dialog.constantPointWeightRadioButton->isChecked());
        EXPECT_EQ(dialog.nameLineEdit->text(), QStringLiteral("mine"));
        dialog.show();
        QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(set->GetName(), QStringLiteral("mine"));
    EXPECT_FALSE(set->HasPrecalculatedSpatialWeights(50));
    EXPECT_EQ(changed.count(), 1);

    QStringList asked;
    ModalAnswerer answerer([&asked](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        asked << box->windowTitle() + QStringLiteral(": ") + box->text();
        box->button(asked.size() == 1 ? QMessageBox::Cancel : QMessageBox::Ok)->click();
    });
    CreateAdjacencySetDlg dialog(wells, set);
    dialog.show();
    Click(dialog.nearestNeighborRadioButton);
    SetSpinBox(dialog.neighborCountSpinBox, 3);
    Type(dialog.nameLineEdit, QStringLiteral("taken"));
    QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(set->NeighborType(), RangeNeighbors);
    QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    const QString question = QStringLiteral(
        "Duplicate name: The chosen name is already used by an existing spatial weight set.  Use anyways?");
    EXPECT_EQ(asked, (QStringList { question, question }));
    EXPECT_EQ(set->GetName(), QStringLiteral("taken"));
    EXPECT_EQ(set->NeighborType(), NearestNeighbors);
    EXPECT_EQ(set->NeighborCount(), 3);
    EXPECT_EQ(set->Range(), 12.5);
}

// Edit mode: the inverse-distance terms a / (1 + d^p) take only positive numbers, as for a new
// set, so that a slip of the keyboard cannot turn a term into 0 (text that is no number reads as
// 0) or make it negative. The keys that would are refused as they are typed: "3x" gives 3, "-2"
// gives 2, for a point set and a raster set alike.
TEST_F(WeightSetDialog, AnEditedSetKeepsItsInverseDistanceTermsPositiveNumbers)
{
    MGeoVectorData* wells = Add(ProgramGeographies::Points, QStringLiteral("wells"));
    auto* grid = qobject_cast<MRasterData*>(
        controller->GetGeography(geographies.AddRaster(*controller, QStringLiteral("grid"), false)));
    ASSERT_NE(grid, nullptr);
    auto* points = new AdjacencySet(QStringLiteral("near wells"), wells, 12.5, InverseDistanceWeights, false, 2.0, 1.5);
    ASSERT_TRUE(wells->AddSpatialWeightSet(points));
    auto* pixels = new AdjacencySet(QStringLiteral("near pixels"), grid, 25.0, InverseDistanceWeights, false, 2.0, 1.5);
    ASSERT_TRUE(grid->AddSpatialWeightSet(pixels));
    ModalAnswerer none([](QWidget* modal) { ADD_FAILURE() << "asked: " << qPrintable(modal->windowTitle()); });
    const struct
    {
        MGeoData* geography;
        AdjacencySet* set;
        QLineEdit* CreateAdjacencySetDlg::*a;
        QLineEdit* CreateAdjacencySetDlg::*p;
    } cases[] = {
        { wells, points, &CreateAdjacencySetDlg::invDistALineEdit, &CreateAdjacencySetDlg::invDistPLineEdit },
        { grid, pixels, &CreateAdjacencySetDlg::rasterInvDistALineEdit,
          &CreateAdjacencySetDlg::rasterInvDistPLineEdit },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set->GetName().toStdString());
        CreateAdjacencySetDlg dialog(c.geography, c.set);
        dialog.show();
        EXPECT_EQ((dialog.*c.a)->text(), QStringLiteral("2"));
        EXPECT_EQ((dialog.*c.p)->text(), QStringLiteral("1.5"));
        Type(dialog.*c.a, QStringLiteral("3x"));
        Type(dialog.*c.p, QStringLiteral("-2"));
        EXPECT_EQ((dialog.*c.a)->text(), QStringLiteral("3"));
        EXPECT_EQ((dialog.*c.p)->text(), QStringLiteral("2"));
        QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(c.set->WeightType(), InverseDistanceWeights);
        EXPECT_EQ(c.set->InverseDistanceNumerator(), 3.0);
        EXPECT_EQ(c.set->InverseDistancePower(), 2.0);
    }
}

// An empty name and a point distance of 0 are refused with a warning and the dialog stays open.
TEST_F(WeightSetDialog, AnEmptyNameAndAZeroDistanceAreRefused)
{
    MGeoVectorData* wells = Add(ProgramGeographies::Points, QStringLiteral("wells"));
    QStringList warned;
    ModalAnswerer answerer([&warned](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        warned << box->text();
        box->button(QMessageBox::Ok)->click();
    });
    CreateAdjacencySetDlg dialog(wells, false);
    dialog.show();
    Type(dialog.nameLineEdit, QString());
    QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
    Type(dialog.nameLineEdit, QStringLiteral("near"));
    Click(dialog.rangeRadioButton);
    Type(dialog.rangeLineEdit, QStringLiteral("0"));
    QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(warned, (QStringList { "You must specify a name for the spatial weight set",
                                     "The distance range must be greater than zero" }));
    EXPECT_TRUE(wells->GetSpatialWeightsNames().isEmpty());
    QTest::mouseClick(dialog.cancelButton, Qt::LeftButton);
}

TEST(StrictlyPositiveValidator, ZeroAndUnfinishedNumbersWaitAndFallBackToTheLastGoodText)
{
    strictlyPositiveValidator validator(0.0, HUGE_VAL, 15, nullptr);
    struct Case
    {
        const char* text;
        QValidator::State state;
    };
    const Case cases[] = {
        // Several digits before an exponent make a number too.
        { "12e3", QValidator::Acceptable }, { "3.25E-2", QValidator::Acceptable }, { "e5", QValidator::Invalid },
        { "0", QValidator::Intermediate },  { "0.0", QValidator::Intermediate },   { "", QValidator::Intermediate },
        { "2e", QValidator::Intermediate }, { "2.5e3", QValidator::Acceptable },   { "12.75", QValidator::Acceptable },
        { ".5", QValidator::Acceptable },   { "-1", QValidator::Invalid },         { "1a", QValidator::Invalid },
    };
    for (const Case& c : cases) {
        QString text = QString::fromLatin1(c.text);
        int position = text.size();
        EXPECT_EQ(validator.validate(text, position), c.state) << c.text;
    }
    QString unfinished = QStringLiteral("0");
    validator.fixup(unfinished);
    EXPECT_EQ(unfinished, QStringLiteral(".5"));
}
