// The dialogs that the main window's menus open over a project with a point and a polygon
// geography, each one's Help button pressed as the user presses it: every page it opens is
// installed, and no dialog reports a missing page.

#include "../layerproperties/OpenedHelpPages.h"
#include "InstalledHelp.h"

#include "ModalAnswerer.h"
#include "ProgramGeographies.h"
#include "ShellFixture.h"

#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>

namespace {

class MenuDialogsHelp : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        Start();
        ASSERT_GE(geographies.AddVector(*controller, ProgramGeographies::Points, QStringLiteral("wells")), 0);
        ASSERT_GE(geographies.AddVector(*controller, ProgramGeographies::Polygons, QStringLiteral("tracts")), 0);
        ASSERT_TRUE(QTest::qWaitForWindowActive(controller.get()));
    }

    QMenu* Menu(const QString& title) const
    {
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

TEST_F(MenuDialogsHelp, EachDialogsHelpButtonOpensAnInstalledPage)
{
    // Entries whose dialogs need no datasets; the graph dialogs that do are walked with their data
    // by the workspace tests.
    const Entry entries[] = {
        { "Import", "Geography/data file" }, { "Import", "Esri geodatabase" }, { "Import", "Quorvanta 1.x file" },
        { "Import", "Spatial weight set" },  { "Export", "Geography" },        { "Export", "Datasets" },
        { "Graphics", "Map" },               { "Graphics", "Table" },          { "Tools", "Derive new dataset" },
        { "Tools", "Create matching grid" }, { "Tools", "Create matching raster" },
        { "Tools", "Create centroid geography" }, { "Create spatial weight set", "wells" },
        { "Create spatial weight set", "tracts" }, { "Window", "Time-synchronize views" },
    };
    OpenedHelpPages pages;
    QStringList dialogs, boxes, withoutHelp;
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
        for (QAction* candidate : menu->actions())
            if (candidate->text() == QLatin1String(entry.entry))
                action = candidate;
        ASSERT_TRUE(action);
        const int before = dialogs.size();
        const int opened = pages.urls.size();
        action->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.size() > before; }, 5000));
        ASSERT_EQ(pages.urls.size(), opened + 1) << dialogs.back().toStdString();
        const QString topic = QDir(InstalledHelp::Folder()).relativeFilePath(pages.urls.back().toLocalFile());
        EXPECT_EQ(InstalledHelp::Unresolved(InstalledHelp::Folder(), topic).toStdString(), "")
            << dialogs.back().toStdString();
    }
    EXPECT_EQ(boxes.join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_EQ(withoutHelp.join(QLatin1Char(' ')).toStdString(), "");
}

} // namespace
