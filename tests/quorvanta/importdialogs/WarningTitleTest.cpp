// The import dialog's warning of a failed import is wide enough for its whole title, the program's
// name after it as a window manager shows it: offscreen against the title's width in the
// application's bold font, and on an X display under openbox (quorvanta.importdialogs.openbox)
// against the window manager's own frame and title font.

#include "../firsthour/WindowManagerChecks.h"
#include "ApplicationNames.h"
#include "ImportDialogFixture.h"
#include "RecordingImporter.h"
#include "UserKeys.h"
#include "dialogs/ImportFileDlg.h"

#include <QFontMetrics>
#include <QMessageBox>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// Room a title bar takes beside its text: the window's icon and three buttons, about 20 pixels each.
constexpr int titleBarRoom = 80;

class WarningTitle : public ImportDialogFixture
{
protected:
    void SetUp() override
    {
        ImportDialogFixture::SetUp();
        // The program names itself to the window system, which puts the name after every title.
        QApplication::setApplicationDisplayName(applicationName);
        mSavedFactory = ImportFileDlg::importerFactory;
        ImportFileDlg::importerFactory = [this](const QString&) {
            return std::make_unique<RecordingImporter>(record, QStringList { "x", "y" }, QVector<int> { 1, 1 }, false,
                                                       1, false, QStringLiteral("Bad rows."));
        };
    }
    void TearDown() override
    {
        ImportFileDlg::importerFactory = mSavedFactory;
        QApplication::setApplicationDisplayName(QString());
        ImportDialogFixture::TearDown();
    }

    // Opens a table, presses OK and hands the import's warning box to `look` before closing it.
    void FailAnImport(const std::function<void(QMessageBox*)>& look)
    {
        const QString path = Write(QStringLiteral("table.txt"), "any\n");
        script.On("QMessageBox", [look](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_TRUE(box);
            DialogScript::Later(box, [box, look] {
                look(box);
                QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
            });
        });
        RunImportCommand([&](QWidget* dialog) {
            UserKeys::Type(dialog->findChild<QLineEdit*>(QStringLiteral("filenameLineEdit")), path);
            Press(dialog, "OKButton");
            EXPECT_TRUE(dialog->isVisible());
            Press(dialog, "cancelButton");
        });
        ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 10000));
        EXPECT_EQ(script.boxes, QStringList { QStringLiteral("Import error: Bad rows.") });
        EXPECT_EQ(record.calls, 1);
    }

    RecordingImporter::Record record;

private:
    ImportFileDlg::ImporterFactory mSavedFactory;
};

} // namespace

TEST_F(WarningTitle, TheBoxIsWiderThanItsTitle)
{
    int width = 0;
    int needed = 0;
    FailAnImport([&](QMessageBox* box) {
        QFont bold = box->font();
        bold.setBold(true);
        width = box->width();
        needed = QFontMetrics(bold).horizontalAdvance(QString::fromUtf8("Import error \xe2\x80\x94 Quorvanta"))
                 + titleBarRoom;
    });
    EXPECT_GE(width, needed);
}

TEST_F(WarningTitle, OpenboxShowsTheWholeTitle)
{
    using namespace WindowManagerChecks;
    if (!WindowManagerRuns())
        GTEST_SKIP() << "no window manager on this display";
    QString name;
    QList<int> extents;
    int width = 0;
    FailAnImport([&](QMessageBox* box) {
        const QString window = QString::number(box->winId());
        width = box->width();
        // The frame the window manager put around the box, left, right, top and bottom.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
            const QString text = WindowManagerChecks::Run(
                QStringLiteral("xprop"), { QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS") });
            extents.clear();
            for (const QString& part : text.section(QLatin1Char('='), 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
                extents << part.trimmed().toInt();
            return extents.size() == 4 && extents[2] > 0;
            },
            10000));
        // xprop writes the UTF-8 name as it is.
        name = QString::fromUtf8(WindowManagerChecks::Run(QStringLiteral("xprop"), { QStringLiteral("-id"), window,
                                                                                     QStringLiteral("_NET_WM_NAME") })
                                     .section(QLatin1Char('"'), 1, -2)
                                     .toLatin1());
    });
    ASSERT_EQ(extents.size(), 4);
    EXPECT_EQ(name, QString::fromUtf8("Import error \xe2\x80\x94 Quorvanta"));
    // Openbox's title font as its configuration gives it (sans, 8 points, bold), at 96 dots per inch;
    // beside the text the bar holds the icon and three buttons, each as wide as the bar is high,
    // with 3 pixels between them.
    QFont titleFont(QStringLiteral("sans"));
    titleFont.setPixelSize(11);
    titleFont.setBold(true);
    const int titleBar = extents[2];
    const int frame = width + extents[0] + extents[1];
    EXPECT_GE(frame, QFontMetrics(titleFont).horizontalAdvance(name) + 4 * titleBar + 6 * 3)
        << "frame " << frame << ", title bar " << titleBar;
}
