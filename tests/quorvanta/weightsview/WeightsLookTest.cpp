// The main window as it looks with a geography, its weight set in the "Weight sets" tab and a log
// line holding markup, kept as a picture under the build's artefacts.

#include "AdjacencySet.h"
#include "ArtefactPicture.h"
#include "ProgramGeographies.h"
#include "ShellApplication.h"
#include "ShellFixture.h"
#include "frames/MLogView.h"
#include "geography/MGeoVectorData.h"
#include "shell/Controller.h"
#include "weightsview/MSpatialWeightsView.h"

#include <QDockWidget>
#include <QTabWidget>

#include "QtWaitsFailTests.h"

namespace {

// GoogleTest takes ownership of the environment; registering it from a static initialiser puts it
// in place before the tests run.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

} // namespace

class WeightsLook : public ShellFixture
{
};

TEST_F(WeightsLook, WeightSetsTabAndLogWithAFileNameOfMarkup)
{
    Start();
    ProgramGeographies geographies;
    MGeoVectorData* tracts = controller->GetVectorGeography(
        geographies.AddVector(*controller, ProgramGeographies::Polygons, QStringLiteral("tracts")));
    ASSERT_TRUE(tracts);
    AdjacencySet* set = MGeoData::CreateDefaultAdjacencySet(tracts, false);
    ASSERT_TRUE(set && tracts->AddSpatialWeightSet(set));
    // Escaping turns "<img" into "&lt;img", so a log that reads HTML shows the name as text;
    // unescaped, the tag would be missing from the plain text checked below.
    controller->AddToLog(QStringLiteral("Imported <img src=x.png>.shp").toHtmlEscaped(), true);
    controller->resize(900, 600);

    MSpatialWeightsView* view = controller->GetWeightsView();
    // QTabWidget keeps its pages in an inner stacked widget, so the tab widget is the view's
    // grandparent, not its parent.
    auto* tabs = view->parentWidget() ? view->parentWidget()->parentWidget() : nullptr;
    if (auto* tabWidget = qobject_cast<QTabWidget*>(tabs))
        tabWidget->setCurrentWidget(view);
    QCoreApplication::processEvents();
    // A page behind another tab is not visible, so this also proves that the view's tab is in
    // front before the picture is taken.
    ASSERT_TRUE(view->isVisible());
    EXPECT_EQ(view->topLevelItemCount(), 1);
    // The geography is the top-level entry and its weight set the single child.
    EXPECT_EQ(view->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(view->topLevelItem(0)->child(0)->text(0), set->GetName());
    EXPECT_TRUE(controller->GetLogView()->toPlainText().contains(QStringLiteral("<img src=x.png>")));
    EXPECT_FALSE(KeepArtefactPicture(controller->grab().toImage(), QStringLiteral("weightsview"),
                                     QStringLiteral("weight-sets-and-log"))
                     .isEmpty());
}
