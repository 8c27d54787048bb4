// The dialogs that the main window's menus open over a project with a point and a polygon
// geography, each one's Help button pressed as the user presses it: every page it opens is
// installed, and no dialog reports a missing page. Every menu path a page names is in the menus.

#include "../layerproperties/OpenedHelpPages.h"
#include "InstalledHelp.h"

#include "ModalAnswerer.h"
#include "ProgramGeographies.h"
#include "ShellFixture.h"

#include <QDirIterator>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// Both tests work on a running main window with the geographies "wells" and "tracts" loaded, which
// SetUp puts in place. The first test triggers menu actions by title and text; a modal handler
// records each dialog, clicks its Help button and closes it, and the test then resolves the opened
// URL against the help folder. The second test opens no dialog: it strips the installed pages to
// plain text and walks every arrow path through the live QAction tree. Both gather complaints in
// string lists and compare the joined list with "", so a failure prints all of them at once.
class MenuDialogsHelp : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        Start();
        // The names matter: the entry table below looks up "wells" and "tracts" as menu entries,
        // so both must be loaded before a test body runs.
        ASSERT_GE(geographies.AddVector(*controller, ProgramGeographies::Points, QStringLiteral("wells")), 0);
        ASSERT_GE(geographies.AddVector(*controller, ProgramGeographies::Polygons, QStringLiteral("tracts")), 0);
        ASSERT_TRUE(QTest::qWaitForWindowActive(controller.get()));
    }

    QMenu* Menu(const QString& title) const
    {
        // findChildren descends through nested menus, so a submenu's title is found as well as a
        // top menu's; the first match wins.
        for (QMenu* menu : controller->menuBar()->findChildren<QMenu*>())
            if (menu->title().remove(QLatin1Char('&')) == title)
                return menu;
        return nullptr;
    }

    static QPushButton* HelpButton(QWidget* dialog)
    {
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text().remove(QLatin1Char('&')) == QLatin1String("Help"))
                return button;
        return nullptr;
    }

    ProgramGeographies geographies;
};

struct Entry
{
    const char* menu;
    const char* entry;
};

// A dialog must open exactly one page. The sizes of both lists are noted before the trigger, so
// whatever is appended afterwards belongs to this entry.
TEST_F(MenuDialogsHelp, EachDialogsHelpButtonOpensAnInstalledPage)
{
    // Entries whose dialogs need no datasets; the graph dialogs that do are walked with their data
    // by the workspace tests.
    const Entry entries[] = {
        { "Import", "Geography/data file" },
        { "Import", "Esri geodatabase" },
        { "Import", "Quorvanta 1.x file" },
        { "Import", "Spatial weight set" },
        { "Export", "Geography" },
        { "Export", "Datasets" },
        { "Graphics", "Map" },
        { "Graphics", "Table" },
        { "Tools", "Derive new dataset" },
        { "Tools", "Create matching grid" },
        { "Tools", "Create matching raster" },
        { "Tools", "Create centroid geography" },
        { "Create spatial weight set", "wells" },
        { "Create spatial weight set", "tracts" },
        { "Window", "Time-synchronize views" },
    };
    OpenedHelpPages pages;
    QStringList dialogs, boxes, withoutHelp;
    // The lists are declared before the handler, which holds references to them, so they outlive
    // it. A message box is recorded apart and never counts as a dialog, so an entry that shows
    // only a box fails the wait below.
    const ModalAnswerer answerer([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes << box->text();
            box->close();
            return;
        }
        dialogs << QString::fromLatin1(modal->metaObject()->className());
        if (QPushButton* help = HelpButton(modal))
            QTest::mouseClick(help, Qt::LeftButton);
        else
            withoutHelp << dialogs.back();
        modal->close();
    });
    for (const Entry& entry : entries) {
        SCOPED_TRACE(std::string(entry.menu) + " > " + entry.entry);
        QMenu* menu = Menu(QString::fromLatin1(entry.menu));
        ASSERT_TRUE(menu);
        QAction* action = nullptr;
        // Entry text is compared as it stands, with no "&" removed, so the table must hold it
        // exactly.
        for (QAction* candidate : menu->actions())
            if (candidate->text() == QLatin1String(entry.entry))
                action = candidate;
        ASSERT_TRUE(action);
        const int before = dialogs.size();
        const int opened = pages.urls.size();
        action->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.size() > before; }, 5000));
        // This must stay fatal: urls.back() below relies on a page having been opened.
        ASSERT_EQ(pages.urls.size(), opened + 1) << dialogs.back().toStdString();
        const QString topic = QDir(InstalledHelp::Folder()).relativeFilePath(pages.urls.back().toLocalFile());
        EXPECT_EQ(InstalledHelp::Unresolved(InstalledHelp::Folder(), topic).toStdString(), "")
            << dialogs.back().toStdString();
    }
    EXPECT_EQ(boxes.join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_EQ(withoutHelp.join(QLatin1Char(' ')).toStdString(), "");
}

// A page names a menu entry as "Menu → Submenu → Entry" inside its sentences: from each top menu's
// name before an arrow, every step takes the longest entry whose text begins the rest of the
// sentence, and the path ends where no arrow follows.
TEST_F(MenuDialogsHelp, EveryMenuPathThatAPageNamesIsInTheMenus)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    const QString arrow = QStringLiteral(" \u2192 ");
    const auto plain = [](QAction* action) { return action->text().remove(QLatin1Char('&')); };
    const QDir folder(InstalledHelp::Folder());
    QDirIterator pages(folder.path(), { QStringLiteral("*.htm") }, QDir::Files, QDirIterator::Subdirectories);
    int paths = 0;
    QStringList missing;
    while (pages.hasNext()) {
        const QString path = pages.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        // Tags go first, while "<" can only be markup; decoding "&lt;" earlier would let the tag
        // pattern swallow text. "&amp;" is decoded after the others, so "&amp;lt;" ends as "&lt;"
        // and not "<". Collapsing white space lets a path broken across source lines still match
        // the arrow with its single spaces.
        QString text = QString::fromUtf8(file.readAll()).remove(tags);
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&")).replace(spaces, QStringLiteral(" "));
        for (QAction* top : controller->menuBar()->actions()) {
            const QString title = plain(top);
            // An empty title would match every arrow in the text.
            if (!top->menu() || title.isEmpty())
                continue;
            for (int at = text.indexOf(title + arrow); at >= 0; at = text.indexOf(title + arrow, at + 1)) {
                // Skips a title that is only the tail of a longer word.
                if (at > 0 && text[at - 1].isLetterOrNumber())
                    continue;
                ++paths;
                QMenu* menu = top->menu();
                QString walked = title;
                // For "Tools → Create matching grid" found at 0, the title takes 5 characters and
                // the arrow with its spaces 3, so rest starts at 8 with "Create matching grid".
                QString rest = text.mid(at + title.size() + arrow.size());
                for (;;) {
                    QAction* step = nullptr;
                    QString stepText;
                    for (QAction* action : menu->actions()) {
                        const QString entry = plain(action);
                        // The character after the entry must not continue a word, so "Map" does
                        // not match "Maps". Keeping the longest match stops a short entry from
                        // hiding a longer one that begins alike.
                        if (!entry.isEmpty() && entry.size() > stepText.size() && rest.startsWith(entry)
                            && (rest.size() == entry.size() || !rest[entry.size()].isLetterOrNumber())) {
                            step = action;
                            stepText = entry;
                        }
                    }
                    if (!step) {
                        missing << folder.relativeFilePath(path) + QStringLiteral(": ") + walked + arrow
                                       + rest.left(40);
                        break;
                    }
                    walked += arrow + stepText;
                    rest = rest.mid(stepText.size());
                    if (!rest.startsWith(arrow))
                        break;
                    // Another arrow follows, so the step has to be a submenu; without this check
                    // the next round would use a null menu.
                    if (!step->menu()) {
                        missing << folder.relativeFilePath(path) + QStringLiteral(": ") + walked
                                       + QStringLiteral(" is no menu");
                        break;
                    }
                    menu = step->menu();
                    rest = rest.mid(arrow.size());
                }
            }
        }
    }
    // A scan that finds next to nothing has lost its way: the pages name some forty paths.
    EXPECT_GE(paths, 40);
    EXPECT_EQ(missing.join(QLatin1Char('\n')).toStdString(), "");
}

} // namespace
