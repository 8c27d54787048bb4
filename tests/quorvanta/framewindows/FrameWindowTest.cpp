// The frame of every view: view ids, the "&Toolbars" menu, the geography listeners, the frame's
// state signals, showing a restored view, and the frame-window record with its older layouts.

#include "ExactRecordRead.h"
#include "LoadingVersionScope.h"
#include "ModalAnswerer.h"
#include "ProgramGeographies.h"
#include "ShellApplication.h"
#include "ShellFixture.h"
#include "StreamBytes.h"

#include "MGeoData.h"
#include "VersionNumbers.h"
#include "frames/MFrameWindow.h"
#include "velt_error.h"

#include <QBuffer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// A view that writes nothing of its own and counts the geography messages it hears.
class CountingView : public MFrameWindow
{
public:
    int GetSerialId() const override { return Tag("tfrm"); }
    void GeographyNameChangedSlot(MGeoData*, const char* name) override { names << QString::fromLocal8Bit(name); }
    QStringList names;
};

QByteArray Record(MFrameWindow& window)
{
    return StreamBytes([&](QDataStream& out) { window.Save(out); });
}

// Reads the bytes into the window at the version; the stream's status after the read.
QDataStream::Status Read(MFrameWindow& window, const QByteArray& bytes, int version)
{
    LoadingVersionScope scope(version);
    QDataStream in(bytes);
    window.Restore(in);
    return in.status();
}

QPixmap SmallIcon()
{
    QPixmap icon(16, 16);
    icon.fill(QColor(10, 200, 30));
    return icon;
}

class FrameWindowTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        Start();
        // A project without geographies is never marked modified.
        geographies.AddVector(*controller, ProgramGeographies::Points, QStringLiteral("base"));
    }

    // A view in the workspace as the controller adds new ones.
    CountingView* AddView(const QString& title)
    {
        auto* view = new CountingView;
        controller->AddView(view);
        view->parentWidget()->setWindowTitle(title);
        return view;
    }

    QMenu* ToolbarsMenu(MFrameWindow& window)
    {
        for (QAction* action : window.menuBar()->actions())
            if (action->text() == QStringLiteral("&Toolbars"))
                return action->menu();
        return nullptr;
    }

    // Opens the menu as a click on its menu-bar entry does, and closes it again.
    void OpenAndClose(MFrameWindow& window, QMenu* menu)
    {
        window.show();
        QMenuBar* bar = window.menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 5000));
        menu->close();
    }

    ProgramGeographies geographies;
    // The windows the state signals named.
    QList<MFrameWindow*> maximized, normal;
};

TEST_F(FrameWindowTest, NewWindowsTakeConsecutiveIdsFromTheCounter)
{
    const int next = MFrameWindow::NextViewId();
    CountingView first;
    CountingView second;
    EXPECT_EQ(first.GetViewId(), next);
    EXPECT_EQ(second.GetViewId(), next + 1);
    EXPECT_EQ(MFrameWindow::NextViewId(), next + 2);
    EXPECT_TRUE(first.testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_TRUE(first.GetName().isEmpty());
    auto* toolbar = first.findChild<QToolBar*>(QStringLiteral("MFrameWindow toolbar"));
    ASSERT_NE(toolbar, nullptr);
    EXPECT_TRUE(toolbar->isHidden());
    EXPECT_EQ(first.iconSize(), QSize(16, 16));
}

TEST_F(FrameWindowTest, TheToolbarEntryShowsAndHidesTheViewToolbarAndFollowsIt)
{
    CountingView* view = AddView(QStringLiteral("View"));
    QMenu* menu = ToolbarsMenu(*view);
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->actions().isEmpty());
    QAction* entry = menu->actions().first();
    EXPECT_EQ(entry->text(), QStringLiteral("Toolbar"));
    EXPECT_TRUE(entry->isCheckable());
    controller->MarkProjectClean();

    entry->trigger();
    QToolBar* toolbar = view->GetViewToolBar();
    EXPECT_FALSE(toolbar->isHidden());
    EXPECT_TRUE(controller->IsProjectDirty());
    entry->setChecked(false);
    OpenAndClose(*view, menu);
    EXPECT_TRUE(entry->isChecked()) << "the mark follows the toolbar when the menu opens";

    entry->trigger();
    EXPECT_TRUE(toolbar->isHidden());
    OpenAndClose(*view, menu);
    EXPECT_FALSE(entry->isChecked());

    // Without its toolbar the menu loses the entry and opening it marks nothing.
    view->RemoveToolBar();
    EXPECT_EQ(view->GetViewToolBar(), nullptr);
    EXPECT_FALSE(menu->actions().contains(entry));
    QAction* other = menu->addAction(QStringLiteral("Other"));
    other->setCheckable(true);
    OpenAndClose(*view, menu);
    EXPECT_FALSE(other->isChecked());
}

TEST_F(FrameWindowTest, EveryGeographyOldAndNewTalksToTheWindow)
{
    const int before = geographies.AddVector(*controller, ProgramGeographies::Points, QStringLiteral("wells"));
    CountingView view;
    const int after = geographies.AddVector(*controller, ProgramGeographies::Polygons, QStringLiteral("parcels"));
    controller->GetGeography(before)->SetName(QStringLiteral("springs"));
    controller->GetGeography(after)->SetName(QStringLiteral("plots"));
    EXPECT_EQ(view.names, (QStringList { QStringLiteral("springs"), QStringLiteral("plots") }));
}

TEST_F(FrameWindowTest, TheFrameReportsMovesResizesAndItsState)
{
    CountingView* view = AddView(QStringLiteral("View"));
    QWidget* frame = view->parentWidget();
    QObject::connect(view, &MFrameWindow::ShowViewMaximizedSignal, view,
                     [&](MFrameWindow* window) { maximized << window; });
    QObject::connect(view, &MFrameWindow::ShowViewNormalSignal, view, [&](MFrameWindow* window) { normal << window; });
    controller->MarkProjectClean();
    frame->move(frame->pos() + QPoint(13, 7));
    EXPECT_TRUE(controller->IsProjectDirty());
    controller->MarkProjectClean();
    frame->resize(frame->size() + QSize(21, 9));
    EXPECT_TRUE(controller->IsProjectDirty());

    frame->showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !maximized.isEmpty(); }, 5000));
    EXPECT_EQ(maximized.first(), view);
    const int maximizedCount = maximized.size();
    normal.clear();
    frame->showNormal();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !normal.isEmpty(); }, 5000));
    EXPECT_EQ(normal.last(), view);
    EXPECT_EQ(maximized.size(), maximizedCount) << "back to normal is not maximized";
}

TEST_F(FrameWindowTest, TheRecordComesBackWithTheFrameStateAndIds)
{
    CountingView* view = AddView(QStringLiteral("Map: wells"));
    view->SetCreationFlag(true);
    view->setWindowIcon(QIcon(SmallIcon()));
    QWidget* frame = view->parentWidget();
    frame->move(31, 17);
    frame->resize(260, 190);
    const int id = view->GetViewId();
    const QByteArray bytes = Record(*view);

    CountingView read;
    ASSERT_EQ(Read(read, bytes, serializationVersionNumber), QDataStream::Ok);
    EXPECT_EQ(read.GetName(), QStringLiteral("Map: wells"));
    EXPECT_EQ(read.windowTitle(), QStringLiteral("Map: wells"));
    EXPECT_TRUE(read.GetCreationFlag());
    EXPECT_EQ(read.GetViewId(), id);
    EXPECT_FALSE(read.IsRestoredMaximized());
    EXPECT_EQ(read.windowIcon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(10, 200, 30));

    // Shown in a frame of the workspace: where and as large as it was.
    auto* restored = new CountingView;
    ASSERT_EQ(Read(*restored, bytes, serializationVersionNumber), QDataStream::Ok);
    controller->AddRestoredView(restored->GetViewId() + 100, restored, false);
    controller->FinishRestoringViews();
    EXPECT_EQ(restored->parentWidget()->pos(), QPoint(31, 17));
    EXPECT_EQ(restored->parentWidget()->size(), QSize(260, 190));
    EXPECT_TRUE(restored->isVisible());
}

TEST_F(FrameWindowTest, AMaximizedViewComesBackMaximizedWhateverItsStoredPlace)
{
    CountingView* view = AddView(QStringLiteral("Big"));
    view->parentWidget()->showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->parentWidget()->isMaximized(); }, 5000));
    const QByteArray big = Record(*view);
    CountingView* small = AddView(QStringLiteral("Small"));
    small->parentWidget()->showNormal();
    small->parentWidget()->setGeometry(40, 30, 200, 150);
    view->parentWidget()->showNormal();
    const QByteArray normal = Record(*small);
    for (QWidget* open : controller->GetViews().values())
        delete open->parentWidget();

    auto* first = new CountingView;
    auto* second = new CountingView;
    ASSERT_EQ(Read(*first, big, serializationVersionNumber), QDataStream::Ok);
    ASSERT_EQ(Read(*second, normal, serializationVersionNumber), QDataStream::Ok);
    EXPECT_TRUE(first->IsRestoredMaximized());
    controller->AddRestoredView(first->GetViewId(), first, false);
    controller->AddRestoredView(second->GetViewId(), second, false);
    controller->FinishRestoringViews();
    EXPECT_TRUE(first->parentWidget()->isMaximized());
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
}

TEST_F(FrameWindowTest, ShowingAViewWithoutFrameIsAnInternalError)
{
    CountingView alone;
    try {
        alone.ShowView();
        FAIL() << "no error";
    } catch (const velt_error& error) {
        EXPECT_NE(std::string(error.what()).find("parentWidget()"), std::string::npos) << error.what();
    }
}

TEST_F(FrameWindowTest, ARestoredCounterNeverGoesBack)
{
    // Views opened before a project's views are read keep ids no restored view can take.
    CountingView opened;
    const int next = MFrameWindow::NextViewId();
    const QByteArray low = StreamBytes([](QDataStream& out) {
        out << QStringLiteral("Old") << qint8(0) << QPixmap() << QPoint(0, 0) << QSize(100, 80) << qint8(0) << qint8(0)
            << qint32(2) << qint32(1);
    });
    CountingView read;
    ASSERT_EQ(Read(read, low, serializationVersionNumber), QDataStream::Ok);
    EXPECT_EQ(read.GetViewId(), 1);
    EXPECT_GE(MFrameWindow::NextViewId(), next);
    CountingView later;
    EXPECT_GT(later.GetViewId(), opened.GetViewId());

    // A stored counter above ours is taken.
    const QByteArray high = StreamBytes([&](QDataStream& out) {
        out << QStringLiteral("New") << qint8(0) << QPixmap() << QPoint(0, 0) << QSize(100, 80) << qint8(0) << qint8(0)
            << qint32(next + 50) << qint32(next + 40);
    });
    ASSERT_EQ(Read(read, high, serializationVersionNumber), QDataStream::Ok);
    EXPECT_EQ(read.GetViewId(), next + 40);
    CountingView after;
    EXPECT_EQ(after.GetViewId(), next + 50);
}

// Older layouts, written field by field as those versions wrote them.
TEST_F(FrameWindowTest, OlderLayoutsReadTheFieldsOfTheirVersion)
{
    struct Layout
    {
        int version;
        bool creationByte;
        bool minimizedByte;
        bool toolbarBlock;
    } layouts[] = {
        { 400021, true, true, false },   { 170002, true, true, false },  { 170001, false, true, false },
        { 120000, false, true, false },  { 119999, false, false, true }, { 110000, false, false, true },
        { 109999, false, false, false },
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.version);
        const QByteArray bytes = StreamBytes([&](QDataStream& out) {
            out << QStringLiteral("Table: wells");
            if (layout.creationByte)
                out << qint8(1);
            out << SmallIcon() << QPoint(5, 6) << QSize(300, 200) << qint8(0);
            if (layout.minimizedByte)
                out << qint8(1);
            out << qint32(900) << qint32(899);
            if (layout.toolbarBlock)
                out << QRect(0, 0, 50, 20) << qint32(3) << qint32(0) << qint8(0) << qint32(0) << qint8(1);
            out << kRecordEndMarker;
        });
        CountingView read;
        ExpectExactRead(read, bytes, layout.version);
        EXPECT_EQ(read.GetName(), QStringLiteral("Table: wells"));
        EXPECT_EQ(read.GetCreationFlag(), layout.creationByte);
        EXPECT_EQ(read.GetViewId(), 899);
        if (layout.toolbarBlock) {
            EXPECT_EQ(read.toolBarArea(read.GetViewToolBar()), Qt::BottomToolBarArea);
            EXPECT_FALSE(read.GetViewToolBar()->isHidden());
        } else {
            EXPECT_EQ(read.toolBarArea(read.GetViewToolBar()), Qt::TopToolBarArea);
            EXPECT_TRUE(read.GetViewToolBar()->isHidden());
        }
    }
}

TEST_F(FrameWindowTest, AnOldToolbarBlockWithAnUnknownDockIsDamaged)
{
    const QByteArray bytes = StreamBytes([](QDataStream& out) {
        out << QStringLiteral("T") << QPixmap() << QPoint() << QSize(10, 10) << qint8(0) << qint32(5) << qint32(4)
            << QRect() << qint32(6) << qint32(0) << qint8(0) << qint32(0) << qint8(1);
    });
    CountingView read;
    EXPECT_EQ(Read(read, bytes, 115000), QDataStream::ReadCorruptData);
}

TEST_F(FrameWindowTest, DamagedRecordsLeaveTheWindowAsItWas)
{
    CountingView source;
    source.setWindowIcon(QIcon(SmallIcon()));
    const QByteArray whole = Record(source);
    // A PNG whose header claims a picture of 60000 x 60000 pixels stands in for the icon.
    QByteArray bomb = StreamBytes([](QDataStream& out) { out << QStringLiteral("Bomb") << qint8(0) << qint32(1); });
    const char png[] = "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\xea\x60\0\0\xea\x60\x08\x06\0\0\0";
    bomb.append(png, sizeof(png) - 1);
    bomb.append(QByteArray(64, '\0'));

    const QList<QByteArray> damaged = { whole.left(whole.size() - 3), whole.left(10), bomb, QByteArray() };
    for (const QByteArray& bytes : damaged) {
        CountingView read;
        const int id = read.GetViewId();
        EXPECT_NE(Read(read, bytes, serializationVersionNumber), QDataStream::Ok) << bytes.size();
        EXPECT_EQ(read.GetViewId(), id);
        EXPECT_TRUE(read.GetName().isEmpty());
    }
}

} // namespace
