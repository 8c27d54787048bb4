#pragma once
// The program as a new user meets it: started with its welcome dialog, driven through its menus,
// dialogs and method panel, with the message boxes it raises recorded and answered. The reference
// figures come from R spdep (tests/data/localstats/columbus.R).

#include "../importdialogs/ImportDialogFixture.h"
#include "../parameters/ChooseItem.h"

#include "BoolParameter.h"
#include "DatasetParameter.h"
#include "HilbertTreeRecordLoader.h"
#include "ArtefactPicture.h"
#include "MapSettled.h"
#include "PolygonOfObject.h"
#include "KRObjectChain.h"
#include "KRPolygon.h"
#include "Kestrels.h"
#include "legend/LegendItem.h"
#include "legend/MListPane.h"
#include "map/MMapCanvas.h"
#include "layers/MMapLayer.h"
#include "layers/MMapPolygon.h"
#include "map/MMapWindow.h"
#include "methods/MTaskManagerView.h"
#include "methods/MethodWidget.h"
#include "SpatialWeightSetParameter.h"
#include "TableWindowChecks.h"
#include "methods/TaskTab.h"
#include "TestPaths.h"
#include "TitleBarClose.h"
#include "shell/WelcomeDlg.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTreeWidget>
#include <QTabWidget>
#include <QTextStream>

#include <cmath>
#include <functional>

// The path is walked in a main window of the size given, as on a screen of that size.
class FirstHourFixture : public ImportDialogFixture, public ::testing::WithParamInterface<QSize>
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        StartAfterWelcome();
        ProcessValues::lastFolder = folder.path();
    }

    // The program started as a user starts it, the welcome dialog closed with its Close button; the
    // main window takes the keyboard back by itself.
    void StartAfterWelcome()
    {
        welcomeShown = false;
        welcomeHeldKeyboard = false;
        script.On("WelcomeDlg", [this](QWidget* modal) {
            welcomeShown = true;
            welcomeHeldKeyboard = HoldsKeyboard(modal);
            DialogScript::Click(modal, "cancelButton");
        });
        Start({}, true);
        controller->resize(GetParam());
        // Started under the sanitizers beside a whole test run, the program can take a while to show it.
        ASSERT_TRUE(QTest::qWaitFor([this] { return welcomeShown; }, 20000));
        ASSERT_TRUE(welcomeHeldKeyboard) << "the welcome dialog did not take the keyboard";
        ASSERT_TRUE(QTest::qWaitForWindowActive(controller.get(), 20000))
            << "the main window did not take the keyboard back";
    }

    // Waits until the dialog has the keyboard, where a user's click reaches it: once the window
    // manager has mapped it and given it the keyboard. Qt counts a dialog as active while the main
    // window it is transient for has the keyboard, so the answerer's wait can end before then; a
    // dialog closed that early was never focused, the window manager leaves the keyboard where it
    // was, and the main window, asked to take what it already holds, is never told it has it.
    static bool HoldsKeyboard(QWidget* dialog)
    {
        return QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; }, 20000);
    }

    // "1024x768" and the like, for the names of pictures.
    static QString SizeName() { return QStringLiteral("%1x%2").arg(GetParam().width()).arg(GetParam().height()); }

    // A window manager gives the keyboard back to the main window when a dialog or pop-up over it
    // closes; the offscreen platform does not.
    void BackToMainWindow() const { QApplication::setActiveWindow(controller.get()); }

    // The keys pressed where the keyboard is, as the user types them.
    static void Type(const QKeySequence& keys)
    {
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        ASSERT_TRUE(focus) << "no window has the keyboard";
        QTest::keySequence(focus, keys);
    }

    // The entry chosen with the mouse: the menu's title in the main window's menu bar clicked, then
    // the entry in the menu that drops down.
    void ChooseFromMenuBar(const QString& title, const QString& entry) const
    {
        QMenu* menu = nullptr;
        ASSERT_NO_FATAL_FAILURE(menu = DropDown(title));
        ASSERT_NO_FATAL_FAILURE(ClickEntry(menu, entry, false));
        // The offscreen platform hands the keyboard to a pop-up once it has shown, even after it
        // has closed again.
        QCoreApplication::processEvents();
        BackToMainWindow();
    }

    // The project saved to the file with File > Save as, the program closed and started again, and
    // File > Open project chosen; answer readies the file dialog of each command for the file.
    void SaveCloseAndOpen(const QString& project, const std::function<void()>& answer)
    {
        answer();
        BackToMainWindow();
        ChooseFromMenuBar(QStringLiteral("File"), QStringLiteral("Save as"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(project); }, 20000));
        EXPECT_TRUE(controller->close());
        controller.reset();
        StartAfterWelcome();
        if (HasFatalFailure())
            return;
        answer();
        BackToMainWindow();
        ChooseFromMenuBar(QStringLiteral("File"), QStringLiteral("Open project"));
    }

    // The entry of a submenu chosen with the mouse: the menu dropped down, the submenu's entry
    // clicked, which opens it, then the entry clicked there.
    void ChooseFromSubmenu(const QString& title, const QString& submenu, const QString& entry) const
    {
        QMenu* menu = nullptr;
        ASSERT_NO_FATAL_FAILURE(menu = DropDown(title));
        QAction* opener = nullptr;
        for (QAction* action : menu->actions())
            if (action->menu() && action->text().remove(QLatin1Char('&')) == submenu)
                opener = action;
        if (!opener)
            menu->close();
        ASSERT_TRUE(opener) << submenu.toStdString();
        QTest::mouseMove(menu, menu->actionGeometry(opener).center());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(opener).center());
        QMenu* inner = opener->menu();
        ASSERT_TRUE(QTest::qWaitFor([inner] { return QApplication::activePopupWidget() == inner; }, 2000))
            << submenu.toStdString() << " did not open";
        ASSERT_NO_FATAL_FAILURE(ClickEntry(inner, entry, true));
        QCoreApplication::processEvents();
        BackToMainWindow();
    }

    // The menu of the menu bar's title, dropped down by a click on the title.
    QMenu* DropDown(const QString& title) const
    {
        QMenuBar* bar = controller->menuBar();
        QMenu* menu = nullptr;
        for (QAction* action : bar->actions())
            if (action->menu() && action->text().remove(QLatin1Char('&')) == title)
                menu = action->menu();
        EXPECT_TRUE(menu) << title.toStdString();
        if (!menu)
            return nullptr;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        EXPECT_TRUE(QTest::qWaitFor([menu] { return QApplication::activePopupWidget() == menu; }, 2000))
            << title.toStdString();
        return menu;
    }

    // A click on the open menu's entry; a missing or disabled entry closes the menus (all of them
    // when the menu is a submenu) and fails.
    static void ClickEntry(QMenu* menu, const QString& entry, bool submenu)
    {
        ASSERT_TRUE(menu);
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == entry)
                chosen = action;
        if (!chosen || !chosen->isEnabled()) {
            while (submenu && QApplication::activePopupWidget())
                QApplication::activePopupWidget()->close();
            menu->close();
        }
        ASSERT_TRUE(chosen) << entry.toStdString();
        ASSERT_TRUE(chosen->isEnabled()) << entry.toStdString();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
    }

    // Imports the shapefile as the user does: Browse, its name typed, OK with the default stamp.
    MGeoVectorData* ImportShapefile(const QString& subfolder, const QString& name)
    {
        const QString path = Fixture(subfolder, name, QStringLiteral(".shp"));
        RunImportCommand([&](QWidget* dialog) {
            EXPECT_TRUE(HoldsKeyboard(dialog)) << "the import dialog did not take the keyboard";
            Browse(dialog, path);
            Press(dialog, "OKButton");
        });
        return Geography(name);
    }

    // Answers the dialog of File > Export > Geography when it opens: the proposed format is the
    // shapefile, `look` sees the dialog, then OK and the path typed into the save dialog.
    void AnswerShapefileExport(const QString& target, bool& shown, std::function<void(QWidget*)> look = {})
    {
        script.On("ExportGeographyDlg", [this, target, &shown, look](QWidget* dialog) {
            shown = true;
            DialogScript::Later(dialog, [this, target, dialog, look] {
                EXPECT_EQ(dialog->findChild<QComboBox*>(QStringLiteral("exportFormatComboBox"))->currentText(),
                          QStringLiteral("Shapefile"));
                if (look)
                    look(dialog);
                script.On("QFileDialog", DialogScript::TypePath(target));
                Press(dialog, "OKButton");
            });
        });
    }

    // One row of the R reference per polygon, in the shapefile's order.
    struct SpdepRow
    {
        double z = 0;
        double lag = 0;
        double ii = 0;
        double expectedIi = 0;
        double varianceIi = 0;
        // The normal approximation of the local test: far from the cut-off either way, the
        // permutation test comes to the same decision.
        double Deviate() const { return (ii - expectedIi) / std::sqrt(varianceIi); }
    };

    static QVector<SpdepRow> SpdepLocalMoran()
    {
        QFile file(TestPaths::Data(QStringLiteral("localstats/columbus_local.csv")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QTextStream in(&file);
        const QStringList header = in.readLine().split(QLatin1Char(','));
        const int z = header.indexOf(QStringLiteral("z")), lag = header.indexOf(QStringLiteral("lag")),
                  ii = header.indexOf(QStringLiteral("Ii")), e = header.indexOf(QStringLiteral("EIi")),
                  v = header.indexOf(QStringLiteral("VarIi"));
        QVector<SpdepRow> rows;
        while (!in.atEnd()) {
            const QStringList cells = in.readLine().split(QLatin1Char(','));
            if (cells.size() < header.size())
                continue;
            SpdepRow row;
            row.z = cells[z].trimmed().toDouble();
            row.lag = cells[lag].trimmed().toDouble();
            row.ii = cells[ii].trimmed().toDouble();
            row.expectedIi = cells[e].trimmed().toDouble();
            row.varianceIi = cells[v].trimmed().toDouble();
            rows.append(row);
        }
        return rows;
    }

    // The Methods menu's entry of the method.
    QAction* MethodEntry(const QString& name) const
    {
        for (QAction* action : controller->findChildren<QAction*>())
            if (action->text() == name && action->data().isValid())
                return action;
        return nullptr;
    }

    // The views of the workspace of one kind, in view-id order.
    template <class View>
    QList<View*> ViewsOf() const
    {
        QList<View*> views;
        for (QWidget* view : controller->GetViews())
            if (auto* kind = qobject_cast<View*>(view))
                views << kind;
        return views;
    }

    QList<MAbstractTableView*> Tables() const { return ViewsOf<MAbstractTableView>(); }

    // Runs the command; the one view it opened within 20 seconds, or null.
    QWidget* ViewOpenedBy(const std::function<void()>& command) const
    {
        const QList<int> before = controller->GetViews().keys();
        command();
        QWidget* view = nullptr;
        const bool opened = QTest::qWaitFor(
            [&] {
            for (int id : controller->GetViews().keys())
                if (!before.contains(id))
                    view = controller->GetViews().value(id);
            return view != nullptr;
            },
            20000);
        return opened ? view : nullptr;
    }

    // The table the entry opened, the one table of the workspace: shown at once in a frame of its
    // full size, with its menu, and the headers and first rows of AREA and PERIMETER read in the
    // grabbed grid as ogrinfo reads them from the shapefile.
    MAbstractTableView* CheckOpenedTable(const TableWindowChecks::Features& features, const QString& entry)
    {
        EXPECT_EQ(Tables().size(), 1) << entry.toStdString();
        if (Tables().size() != 1)
            return nullptr;
        MAbstractTableView* table = Tables().front();
        auto* frame = qobject_cast<QMdiSubWindow*>(table->parentWidget());
        EXPECT_TRUE(frame && frame->isVisible()) << entry.toStdString();
        EXPECT_TRUE(table->isVisible()) << entry.toStdString() << ": the table's frame shows an empty window";
        if (!frame || !table->isVisible())
            return table;
        // The frame holds the window at its own size, not a title bar alone.
        EXPECT_GE(frame->height(), table->minimumSizeHint().height()) << entry.toStdString();
        EXPECT_GE(table->height(), 250) << entry.toStdString();
        EXPECT_TRUE(table->menuBar()->isVisible()) << entry.toStdString();
        // The grid fills its cells right after it is painted.
        QString unread;
        const bool read = QTest::qWaitFor(
            [&] {
            unread = TableWindowChecks::UnreadOfFirstRows(table->GetTable()->GetWidget(), features,
                                                          { QStringLiteral("AREA"), QStringLiteral("PERIMETER") });
            return unread.isEmpty();
            },
            3000);
        EXPECT_TRUE(read) << entry.toStdString() << ": the grabbed table does not show " << unread.toStdString();
        KeepScreenshot(controller->grab().toImage(), QStringLiteral("table-") + entry);
        return table;
    }

    // The table closed as a user closes a window of the workspace, with the close button of its
    // frame's title bar.
    void CloseTable(MAbstractTableView* table) const
    {
        QPointer<MAbstractTableView> closing(table);
        ASSERT_NO_FATAL_FAILURE(ClickTitleBarClose(qobject_cast<QMdiSubWindow*>(table->parentWidget())));
        ASSERT_TRUE(QTest::qWaitFor([&closing] { return closing.isNull(); }, 5000)) << "the table stays open";
    }

    MTaskManagerView* TaskManager() const { return controller->GetTaskManager(); }

    MethodWidget* CurrentPanel() const
    {
        auto* tab = qobject_cast<TaskTab*>(TaskManager()->tabWidget()->currentWidget());
        return tab ? tab->findChild<MethodWidget*>() : nullptr;
    }

    template <class Parameter>
    Parameter* FirstParameter() const
    {
        MethodWidget* panel = CurrentPanel();
        return panel ? panel->findChild<Parameter*>() : nullptr;
    }

    // Next until the review page, as a user looks at every page before Run.
    void VisitEveryPage() const
    {
        for (int guard = 0; guard < 20 && TaskManager()->nextButton()->isEnabled(); ++guard)
            QTest::mouseClick(TaskManager()->nextButton(), Qt::LeftButton);
    }

    QList<MMapWindow*> MapWindows() const { return ViewsOf<MMapWindow>(); }

    static bool Settled(MMapWindow* map) { return MapSettled(map); }

    static QImage Grab(MMapWindow* map) { return map->GetMapCanvas()->viewport()->grab().toImage(); }

    // Keeps a checked picture under the build's artefacts, named after the platform it came from
    // and the size of the main window.
    static void KeepScreenshot(const QImage& image, const QString& name)
    {
        KeepArtefactPicture(image, QStringLiteral("firsthour"), name + QLatin1Char('-') + SizeName());
    }

    // The rows of the map's legend, one line each, indented by depth; layer rows with their check.
    static QStringList LegendRows(MMapWindow* map)
    {
        QStringList rows;
        std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* row, int depth) {
            QString line = QString(depth * 2, QLatin1Char(' ')) + row->text(0);
            if (row->flags() & Qt::ItemIsUserCheckable)
                line += row->checkState(0) == Qt::Checked ? QStringLiteral(" [x]") : QStringLiteral(" [ ]");
            rows << line;
            for (int i = 0; i < row->childCount(); ++i)
                walk(row->child(i), depth + 1);
        };
        MListPane* pane = map->GetLegendPane();
        for (int i = 0; pane && i < pane->topLevelItemCount(); ++i)
            walk(pane->topLevelItem(i), 0);
        return rows;
    }

    // The legend entries of the layer row's fill colours by their texts.
    static QMap<QString, LegendItem*> FillEntries(QTreeWidgetItem* layerRow)
    {
        QMap<QString, LegendItem*> entries;
        std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* row) {
            for (int i = 0; i < row->childCount(); ++i) {
                if (auto* entry = dynamic_cast<LegendItem*>(row->child(i)); entry && entry->GetIndex() >= 0)
                    entries.insert(entry->text(0), entry);
                walk(row->child(i));
            }
        };
        for (int i = 0; i < layerRow->childCount(); ++i)
            if (layerRow->child(i)->text(0) == QStringLiteral("Fill color/pattern"))
                walk(layerRow->child(i));
        return entries;
    }

    // Whether the grabbed legend shows at least the 14 x 14 inside of a swatch of the colour in the
    // entry's row.
    static bool SwatchShown(MListPane* pane, QTreeWidgetItem* entry, const QColor& colour)
    {
        pane->scrollToItem(entry);
        const QImage image = pane->viewport()->grab().toImage();
        const QRect row = pane->visualItemRect(entry).intersected(image.rect());
        int count = 0;
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left(); x <= row.right(); ++x)
                count += image.pixelColor(x, y) == colour;
        return count >= 14 * 14;
    }

    static QColor ColorAt(MMapWindow* map, const QImage& image, const QPointF& world)
    {
        return image.pixelColor(map->GetMapCanvas()->mapFromScene(world));
    }

    // The centroid of the object's first observation when it lies inside the polygon.
    static bool InteriorCentroid(MGeoVectorData* geography, unsigned object, QPointF& centroid)
    {
        return PolygonOfObject::InteriorCentroid(geography, object, centroid);
    }

    QTemporaryDir projects;
    bool welcomeShown = false;
    bool welcomeHeldKeyboard = false;
};
