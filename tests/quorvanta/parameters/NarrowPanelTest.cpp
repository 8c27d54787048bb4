// A method panel of every kind of parameter row, shown as wide as a maximized task manager and as
// narrow as one beside a small main window: each field stands beside its name while the row holds
// both, goes right under the name when it does not, and stays inside the page's view either way.

#include "BoolParameter.h"
#include "CheckableComboBoxParameter.h"
#include "ComboBoxParameter.h"
#include "DecimalParameter.h"
#include "FieldPlacement.h"
#include "GeographyParameter.h"
#include "InputFileParameter.h"
#include "IntegerParameter.h"
#include "ParameterRowLayout.h"
#include "ShellApplication.h"
#include "SpatialWeightSetParameter.h"
#include "StringParameter.h"
#include "TimeParameter.h"
#include "TimeStepParameter.h"
#include "WidgetPanel.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <functional>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// Names long enough that none of them and its field fit side by side in the narrow panel.
const struct
{
    const char* name;
    std::function<CustomMethodParameter*(WidgetPanel&, int id, const QString& name)> make;
} kinds[] = {
    { "Type of regression to perform",
      [](WidgetPanel& panel, int id, const QString& name) {
          auto* choice = panel.Add<ComboBoxParameter>(id, name);
          choice->setValuesList(QStringLiteral("Spatial lag,Spatial error,Ordinary least squares"));
          return choice;
      } },
    { "Start time of the analysis",
      [](WidgetPanel& panel, int id, const QString& name) { return panel.Add<TimeParameter>(id, name); } },
    { "Number of random permutations run",
      [](WidgetPanel& panel, int id, const QString& name) { return panel.Add<IntegerParameter>(id, name); } },
    { "Significance level of every test run",
      [](WidgetPanel& panel, int id, const QString& name) { return panel.Add<DecimalParameter>(id, name); } },
    { "Correct for multiple comparisons",
      [](WidgetPanel& panel, int id, const QString& name) { return panel.Add<BoolParameter>(id, name); } },
    { "Name of the output folder",
      [](WidgetPanel& panel, int id, const QString& name) { return panel.Add<StringParameter>(id, name); } },
    { "Time step of the animation",
      [](WidgetPanel& panel, int id, const QString& name) { return panel.Add<TimeStepParameter>(id, name); } },
    { "Geography of the datasets",
      [](WidgetPanel& panel, int id, const QString& name) { return panel.Add<GeographyParameter>(id, name); } },
    { "Spatial weights between objects",
      [](WidgetPanel& panel, int id, const QString& name) { return panel.Add<SpatialWeightSetParameter>(id, name); } },
    { "Outcomes counted as events",
      [](WidgetPanel& panel, int id, const QString& name) {
          auto* choice = panel.Add<CheckableComboBoxParameter>(id, name);
          choice->setValuesList(QStringLiteral("cases,controls"));
          return choice;
      } },
    { "File of the known locations",
      [](WidgetPanel& panel, int id, const QString& name) { return panel.Add<InputFileParameter>(id, name); } },
};

using namespace FieldPlacement;

class NarrowPanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        int id = 0;
        for (const auto& kind : kinds) {
            parameters.append(kind.make(panel, id, QString::fromLatin1(kind.name)));
            ++id;
        }
        panel.layout->addStretch(1);
        panel.Initialize();
    }

    // The panel shown at the width, once its layouts have settled.
    void ShowAt(int width)
    {
        panel.list.resize(width, 900);
        panel.list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel.list));
        for (int round = 0; round < 5; ++round)
            QApplication::processEvents();
    }

    QWidget* View() const { return panel.page->parentWidget(); }
    QScrollArea* Area() const { return qobject_cast<QScrollArea*>(View()->parentWidget()); }

    // Each name is shown with its field placed as expected, both inside the view and inside the
    // parameter's own widget, and no widget overlaps the next.
    void ExpectEachField(Placed expected, const char* when)
    {
        QWidget* view = View();
        QRect previous;
        for (int i = 0; i < parameters.size(); ++i) {
            CustomMethodParameter* parameter = parameters[i];
            const std::string kind = std::string(kinds[i].name) + " " + when;
            QLabel* label = Name(parameter);
            QWidget* field = Field(parameter);
            ASSERT_TRUE(label && label->isVisible()) << kind;
            ASSERT_TRUE(field) << kind;
            const QRect name = In(label, view);
            const QRect control = In(field, view);
            const QRect row = In(parameter, view);
            EXPECT_EQ(Of(name, control), expected) << kind << ": the field " << Describe(control) << " is "
                                                   << Text(Of(name, control)) << " the name " << Describe(name);
            for (const QRect& shown : { name, control }) {
                EXPECT_TRUE(view->rect().contains(shown))
                    << kind << ": " << Describe(shown) << " in a view of " << Describe(view->rect());
                EXPECT_TRUE(row.contains(shown)) << kind << ": " << Describe(shown) << " in " << Describe(row);
            }
            EXPECT_FALSE(previous.intersects(row)) << kind << ": " << Describe(row) << " over " << Describe(previous);
            previous = row;
        }
        EXPECT_EQ(Area()->horizontalScrollBar()->maximum(), 0) << when;
    }

    WidgetPanel panel;
    QList<CustomMethodParameter*> parameters;
};

} // namespace

TEST_F(NarrowPanel, EachFieldStaysBesideItsNameOrGoesRightUnderItAsThePanelNarrowsAndWidens)
{
    const struct
    {
        int width;
        Placed placed;
        const char* when;
    } widths[] = { { 900, Placed::Beside, "wide" },
                   { 240, Placed::Under, "narrowed" },
                   { 900, Placed::Beside, "widened again" },
                   { 240, Placed::Under, "narrowed again" } };
    for (const auto& step : widths) {
        ASSERT_NO_FATAL_FAILURE(ShowAt(step.width));
        ExpectEachField(step.placed, step.when);
    }
}

TEST_F(NarrowPanel, AFolderNameIsThreeHundredPixelsWideBesideItsNameAndFitsUnderIt)
{
    auto* folder = panel.page->findChild<StringParameter*>();
    ASSERT_TRUE(folder);
    ASSERT_NO_FATAL_FAILURE(ShowAt(900));
    EXPECT_GE(folder->editor()->width(), 300);
    ASSERT_NO_FATAL_FAILURE(ShowAt(240));
    EXPECT_LT(folder->editor()->width(), 300);
    EXPECT_TRUE(View()->rect().contains(In(folder->editor(), View())));
}

// The width the task manager's dock is widened to: at it every row stands side by side, a pixel
// less puts one under its name.
TEST_F(NarrowPanel, TheSideBySideWidthOfAPageIsTheLeastThatKeepsEveryFieldBesideItsName)
{
    ASSERT_NO_FATAL_FAILURE(ShowAt(600));
    const int sideBySide = ParameterRowLayout::SideBySideWidth(*panel.page);
    EXPECT_LT(panel.page->minimumSizeHint().width(), sideBySide);
    const auto besideAt = [this](int width) {
        // The page is as wide as the view: the tool box is wider by its frame and the view's border.
        const int frame = panel.list.width() - View()->width();
        panel.list.resize(width + frame, 900);
        for (int round = 0; round < 5; ++round)
            QApplication::processEvents();
        EXPECT_EQ(panel.page->width(), width);
        int beside = 0;
        for (CustomMethodParameter* parameter : parameters)
            if (Of(In(Name(parameter), View()), In(Field(parameter), View())) == Placed::Beside)
                ++beside;
        return beside;
    };
    EXPECT_EQ(besideAt(sideBySide), parameters.size());
    EXPECT_LT(besideAt(sideBySide - 1), parameters.size());
}
