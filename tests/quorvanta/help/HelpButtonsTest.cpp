// Help as the user meets it in the running program: Help > Help and every method's Help button in
// the task manager open the installed page, and a page that is not installed is reported in a
// message box over the window that asked, naming the page, instead of nothing happening.

#include "../layerproperties/OpenedHelpPages.h"
#include "InstalledHelp.h"

#include "ModalAnswerer.h"
#include "ShellApplication.h"
#include "ShellFixture.h"
#include "StatsMethodInfo.h"
#include "base/DesktopOpener.h"
#include "base/HelpPages.h"
#include "methods/MTaskManagerView.h"
#include "methods/MethodsInterface.h"

#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QDesktopServices>
#include <QFile>
#include <QTemporaryDir>

#include <set>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// The boxes a run raised: their text and the window they were shown over.
struct ShownBox
{
    QString text;
    QWidget* parent = nullptr;
};

class HelpButtons : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        Start();
        ASSERT_TRUE(QTest::qWaitForWindowActive(controller.get()));
    }

    // Every modal window that comes up: message boxes are recorded and closed, the information
    // dialog of a method without a page of its own is closed; anything else fails the test.
    std::unique_ptr<ModalAnswerer> AnswerBoxes()
    {
        return std::make_unique<ModalAnswerer>([this](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                boxes.push_back({ box->text(), box->parentWidget() });
                box->close();
            } else if (modal->inherits("MethodInfoDlg")) {
                modal->close();
            } else {
                ADD_FAILURE() << "unexpected window " << modal->metaObject()->className() << " \""
                              << modal->windowTitle().toStdString() << "\"";
                modal->close();
            }
        });
    }

    // The Methods menu's entries that open a method, by the method's effective id.
    QMap<int, QAction*> MethodEntries() const
    {
        QMap<int, QAction*> entries;
        for (QAction* top : controller->menuBar()->actions())
            if (top->menu() && top->text().remove(QLatin1Char('&')) == QLatin1String("Methods"))
                for (QAction* action : top->menu()->findChildren<QAction*>())
                    if (action->data().isValid() && !action->menu())
                        entries.insert(action->data().toInt(), action);
        return entries;
    }

    std::vector<ShownBox> boxes;
};

TEST_F(HelpButtons, HelpOpensTheInstalledWelcomePage)
{
    OpenedHelpPages pages;
    const auto answerer = AnswerBoxes();
    Action("Help")->trigger();
    ASSERT_EQ(pages.urls.size(), 1);
    EXPECT_TRUE(QFileInfo(pages.urls.front().toLocalFile()).isFile()) << pages.urls.front().toString().toStdString();
    EXPECT_EQ(pages.urls.front().toLocalFile(),
              InstalledHelp::Folder() + QStringLiteral("/Welcome_to_Quorvanta_4.0.htm"));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(HelpButtons, AMissingPageIsNamedInABoxOverTheMainWindowAndNothingIsOpened)
{
    OpenedHelpPages pages;
    QTemporaryDir empty;
    ProcessValues::helpFolder = empty.path();
    const auto answerer = AnswerBoxes();
    Action("Help")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !boxes.empty(); }, 5000));
    EXPECT_TRUE(pages.urls.isEmpty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.front().parent, controller.get());
    EXPECT_EQ(boxes.front().text.toStdString(),
              QStringLiteral("The help page \"Welcome_to_Quorvanta_4.0.htm\" is not installed in the help folder %1.")
                  .arg(QDir::toNativeSeparators(empty.path()))
                  .toStdString());
}

// The program's own opener, as the program installs it: a desktop whose opener finds no program
// for the page, and a desktop with no opener at all, each give a box over the main window that
// names the page, where the opener alone said something only on the terminal.
TEST_F(HelpButtons, APageTheDesktopCannotOpenIsNamedInABoxOverTheMainWindow)
{
    const QByteArray path = qgetenv("PATH");
    QTemporaryDir bin;
    struct Desktop
    {
        const char* kind;
        bool withOpener;
    };
    for (const Desktop desktop : { Desktop { "opener without a browser", true }, Desktop { "no opener", false } }) {
        SCOPED_TRACE(desktop.kind);
        QFile script(bin.filePath(QStringLiteral("xdg-open")));
        if (desktop.withOpener) {
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\necho 'xdg-open: no method available for opening' \"$1\" >&2\nexit 3\n");
            script.close();
            script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        } else {
            script.remove();
        }
        qputenv("PATH", bin.path().toLocal8Bit());
        DesktopOpener::Install();
        boxes.clear();
        const auto answerer = AnswerBoxes();
        Action("Help")->trigger();
        const bool shown = QTest::qWaitFor([this] { return !boxes.empty(); }, 10000);
        qputenv("PATH", path);
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        ASSERT_TRUE(shown);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes.front().parent, controller.get());
        EXPECT_EQ(boxes.front().text.toStdString(),
                  QStringLiteral("The page %1/Welcome_to_Quorvanta_4.0.htm could not be opened: this desktop has no "
                                 "program set to open it.")
                      .arg(InstalledHelp::Folder())
                      .toStdString());
    }
}

// Each method of the shipped plug-ins, opened from the Methods menu, and its tab's Help button.
TEST_F(HelpButtons, EveryMethodsHelpButtonOpensItsInstalledPage)
{
    MethodsInterface* host = controller->GetMethodsInterface();
    const QStringList shipped = { "Ambrel",   "Gradwell",   "Hotspar", "Ratewick", "Regression",
                                  "TolvernQ", "Transforms", "Varigon", "Zodederoz" };
    for (const QString& plugin : shipped)
        EXPECT_TRUE(host->GetStatsModules().contains(plugin)) << plugin.toStdString();

    // The methods that have no page of their own: the two simulations, which run only from other
    // windows and are in no menu.
    std::set<std::string> withoutPage;
    for (const StatsMethodInfo& method : host->GetMethods())
        if (method.helpPath.isEmpty())
            withoutPage.insert(method.key.toStdString());
    EXPECT_EQ(withoutPage, (std::set<std::string> { "PField", "SGS" }));

    const QMap<int, QAction*> entries = MethodEntries();
    EXPECT_GE(entries.size(), 20);
    const auto answerer = AnswerBoxes();
    MTaskManagerView* manager = controller->GetTaskManager();
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        const StatsMethodInfo method = host->GetMethodInfo(it.key());
        SCOPED_TRACE(method.key.toStdString());
        const int tabs = manager->tabWidget()->count();
        it.value()->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return manager->tabWidget()->count() == tabs + 1; }, 5000));
        OpenedHelpPages pages;
        QTest::mouseClick(manager->helpButton(), Qt::LeftButton);
        if (method.helpPath.isEmpty()) {
            EXPECT_TRUE(pages.urls.isEmpty());
            continue;
        }
        ASSERT_EQ(pages.urls.size(), 1);
        EXPECT_EQ(pages.urls.front(), HelpPages::PageUrl(method.helpPath.toLocal8Bit().constData()));
        EXPECT_EQ(InstalledHelp::Unresolved(InstalledHelp::Folder(), method.helpPath).toStdString(), "");
    }
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
}

// The task manager asks for the page through the program's help service, as the plug-ins do; the
// box goes over the window that has the keyboard, here the main window that holds the task manager.
TEST_F(HelpButtons, AMethodsMissingPageIsNamedOverTheActiveWindow)
{
    const QMap<int, QAction*> entries = MethodEntries();
    QAction* moran = nullptr;
    for (QAction* action : entries)
        if (action->text() == QLatin1String("Univariate local Moran"))
            moran = action;
    ASSERT_TRUE(moran);
    moran->trigger();
    OpenedHelpPages pages;
    QTemporaryDir empty;
    ProcessValues::helpFolder = empty.path();
    const auto answerer = AnswerBoxes();
    QTest::mouseClick(controller->GetTaskManager()->helpButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !boxes.empty(); }, 5000));
    EXPECT_TRUE(pages.urls.isEmpty());
    EXPECT_EQ(boxes.front().parent, controller.get());
    EXPECT_TRUE(
        boxes.front().text.contains(QStringLiteral("\"Statistics/LM/Calculate_Univariate_Moran_Statistics.htm\"")))
        << boxes.front().text.toStdString();
}

TEST(HelpPageAddress, AnAnchorBecomesTheFragmentOfTheLocalFileAddress)
{
    ProcessValues::helpFolder = QStringLiteral("/opt/quorvanta/Help");
    const QUrl url = HelpPages::PageUrl(
        "Statistics/Multivariate_Modeling/Regression/Perform_Mixed_Model_Regression.htm#Define_model");
    EXPECT_EQ(url.toLocalFile(), QStringLiteral("/opt/quorvanta/Help/Statistics/Multivariate_Modeling/Regression/"
                                                "Perform_Mixed_Model_Regression.htm"));
    EXPECT_EQ(url.fragment(), QStringLiteral("Define_model"));
    EXPECT_EQ(HelpPages::PageUrl("interface/Views/Table.htm"),
              QUrl::fromLocalFile(QStringLiteral("/opt/quorvanta/Help/interface/Views/Table.htm")));
}

} // namespace
