// Time synchronisation of views on stand-in windows: the Synchronize views dialog driven as a user
// drives it, the plug-in request and the link-all command.

#include "ModalAnswerer.h"
#include "ProgramGeographies.h"
#include "ShellApplication.h"
#include "ShellFixture.h"
#include "StandInViews.h"
#include "frames/MCheckBoxTreeWidget.h"
#include "shell/LinkViewsDlg.h"

#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>

namespace {

// Registering from a namespace-scope initialiser puts the environment in place before the tests
// run. GoogleTest takes ownership of the object, so nothing here may delete it; the pointer exists
// just to make the call happen.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

class ViewSync : public ShellFixture
{
protected:
    // The views are added in the order A, B, C with different times, 10, 20 and 30, so a test can
    // tell whose time won. The project is marked clean last, so a dirty project at the end of a
    // test comes from what the test itself did.
    void SetUp() override
    {
        ShellFixture::SetUp();
        Start();
        geographies.AddVector(*controller, ProgramGeographies::Points, QStringLiteral("wells"));
        a = Add<StandInMap>(QStringLiteral("A"), 10);
        b = Add<StandInTable>(QStringLiteral("B"), 20);
        c = Add<StandInMap>(QStringLiteral("C"), 30);
        controller->MarkProjectClean();
    }

    // The time is set before the controller gets the view. The title goes on the parent widget, so
    // it must wait until AddView has run; the helpers below find the dialog's entries by this
    // title.
    template <class View>
    View* Add(const QString& title, qint64 time)
    {
        auto* view = new View;
        view->time = time;
        controller->AddView(view);
        view->parentWidget()->setWindowTitle(title);
        return view;
    }

    // Clicks the entry with the text in the dialog's view list or in its tree of linked views.
    static void ChooseView(QWidget* dialog, const QString& title)
    {
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("mViewListBox"));
        ASSERT_NE(list, nullptr);
        const QList<QListWidgetItem*> found = list->findItems(title, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << qPrintable(title);
        // An item view gets its mouse events through its viewport, and visualItemRect is in
        // viewport coordinates, so the click must go there and not to the list itself. An ASSERT
        // that fails above leaves just this helper, and the calling lambda carries on.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    }
    // The click lands in the middle of the entry, not on its check box, so the tests count on the
    // tree toggling an entry for a click there.
    static void ClickLinked(QWidget* dialog, const QString& title)
    {
        auto* tree = dialog->findChild<MCheckBoxTreeWidget*>(QStringLiteral("mLinkedView"));
        ASSERT_NE(tree, nullptr);
        const QList<QTreeWidgetItem*> found = tree->findItems(title, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << qPrintable(title);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found.first()).center());
    }
    static bool Checked(QWidget* dialog, const QString& title)
    {
        auto* tree = dialog->findChild<MCheckBoxTreeWidget*>(QStringLiteral("mLinkedView"));
        const QList<QTreeWidgetItem*> found = tree->findItems(title, Qt::MatchExactly);
        // An entry that isn't in the tree counts as unchecked.
        return !found.isEmpty() && found.first()->checkState(0) == Qt::Checked;
    }
    static void Press(QWidget* dialog, const char* button)
    {
        auto* pushButton = dialog->findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_NE(pushButton, nullptr);
        QTest::mouseClick(pushButton, Qt::LeftButton);
    }

    ProgramGeographies geographies;
    StandInMap* a = nullptr;
    StandInTable* b = nullptr;
    StandInMap* c = nullptr;
};

TEST_F(ViewSync, TheDialogLinksPairsMutuallyButNotTransitively)
{
    // Filled in while the dialog is open and checked after trigger() returns, so the lambda must
    // capture it by reference.
    bool bShowedA = false;
    ModalAnswerer answer([&](QWidget* dialog) {
        ClickLinked(dialog, QStringLiteral("B")); // A, the first view, is chosen: A-B
        ChooseView(dialog, QStringLiteral("B"));
        bShowedA = Checked(dialog, QStringLiteral("A")); // the link shows from B's side too
        ClickLinked(dialog, QStringLiteral("C"));        // B-C
        Press(dialog, "okButton");
    });
    controller->GetAction("Time-synchronize views")->trigger();
    EXPECT_EQ(answer.Count(), 1);
    EXPECT_TRUE(bShowedA);
    EXPECT_EQ(a->GetTimeSyncWindows(), QList<int> { b->GetViewId() });
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    // B holds both its partners, while A and C each hold just B: the links A-B and B-C make no
    // link A-C.
    EXPECT_EQ(b->GetTimeSyncWindows(), (QList<int> { a->GetViewId(), c->GetViewId() }));
    EXPECT_EQ(c->GetTimeSyncWindows(), QList<int> { b->GetViewId() });
    // Every linked view moves to the time of the lowest-numbered view.
    EXPECT_EQ(a->time, 10);
    EXPECT_EQ(b->time, 10);
    EXPECT_EQ(c->time, 10);
    EXPECT_TRUE(controller->IsProjectDirty());
}

TEST_F(ViewSync, CancelChangesNothing)
{
    ModalAnswerer answer([&](QWidget* dialog) {
        ChooseView(dialog, QStringLiteral("C"));
        ClickLinked(dialog, QStringLiteral("A"));
        Press(dialog, "cancelButton");
    });
    // A view's own synchronise command opens the dialog with that view chosen.
    c->commandSynchronize();
    EXPECT_EQ(answer.Count(), 1);
    // The casts give the list one element type, since the three views are of different classes.
    for (MTimeSyncedView* view :
         { static_cast<MTimeSyncedView*>(a), static_cast<MTimeSyncedView*>(b), static_cast<MTimeSyncedView*>(c) })
        EXPECT_TRUE(view->GetTimeSyncWindows().isEmpty());
    EXPECT_EQ(c->time, 30);
    EXPECT_FALSE(controller->IsProjectDirty());
}

TEST_F(ViewSync, PlugInRequestsLinkOnlyAnimatedViewsThatExist)
{
    // G is an existing view that isn't animated, and 999 is the id of no view. Both drop out of
    // the request, so the four ids leave the pair A and C, and both take the time 77 that came
    // with it.
    auto* graph = Add<StandInGraph>(QStringLiteral("G"), 0);
    controller->SyncViews({ a->GetViewId(), 999, graph->GetViewId(), c->GetViewId() }, 77);
    EXPECT_EQ(a->GetTimeSyncWindows(), QList<int> { c->GetViewId() });
    EXPECT_EQ(c->GetTimeSyncWindows(), QList<int> { a->GetViewId() });
    EXPECT_EQ(a->time, 77);
    EXPECT_EQ(c->time, 77);
    EXPECT_TRUE(b->GetTimeSyncWindows().isEmpty());
    EXPECT_EQ(b->time, 20);

    // One view and an id of no view: the view's list is empty and it keeps its time.
    controller->SyncViews({ b->GetViewId(), 4242 }, 5);
    EXPECT_TRUE(b->GetTimeSyncWindows().isEmpty());
    EXPECT_EQ(b->time, 20);
}

TEST_F(ViewSync, LinkAllLinksEveryAnimatedViewAtTheFirstViewsTime)
{
    // The command starts out checked although the views' own lists are still empty, as the cancel
    // test shows. The first trigger therefore unlinks, and it is the second that fills the lists
    // and moves C from 30 to 10.
    QAction* linkAll = controller->GetAction("Time-synchronize all views");
    ASSERT_TRUE(linkAll->isChecked());
    EXPECT_TRUE(controller->AreAllViewsLinked());
    EXPECT_EQ(controller->GetFirstAnimatedViewTime(), 10);
    linkAll->trigger(); // unlink
    EXPECT_FALSE(controller->AreAllViewsLinked());
    EXPECT_TRUE(a->GetTimeSyncWindows().isEmpty());
    linkAll->trigger(); // link
    EXPECT_TRUE(controller->AreAllViewsLinked());
    EXPECT_EQ(a->GetTimeSyncWindows(), (QList<int> { b->GetViewId(), c->GetViewId() }));
    EXPECT_EQ(b->GetTimeSyncWindows(), (QList<int> { a->GetViewId(), c->GetViewId() }));
    EXPECT_EQ(c->time, 10);
    EXPECT_TRUE(controller->IsProjectDirty());

    // With no animated view open the command only keeps its state.
    for (QWidget* view : controller->GetViews().values())
        delete view->parentWidget();
    // The views went with their parent windows, so a, b and c must not be used from here on.
    controller->MarkProjectClean();
    Add<StandInGraph>(QStringLiteral("G"), 0);
    controller->MarkProjectClean();
    linkAll->trigger();
    EXPECT_FALSE(controller->AreAllViewsLinked());
    EXPECT_FALSE(controller->IsProjectDirty());
    // The graph's own time is 0, so -1 can't have come from it.
    EXPECT_EQ(controller->GetFirstAnimatedViewTime(), -1);
}

} // namespace
