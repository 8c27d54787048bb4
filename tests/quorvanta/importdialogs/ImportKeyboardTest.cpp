// File > Import > Geography/data file from the keyboard: the file name field has the focus and
// takes a typed or pasted path, Tab walks the form from there, Return after Browse presses OK, and
// a file that is no shapefile although named so is refused with its reason, in the box and in the
// log, leaving a saved project unmodified; so does an import that fails at OK.

#include "ImportDialogFixture.h"

#include "ArtefactPicture.h"
#include "ProgramGeographies.h"
#include "frames/MLogView.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QScopeGuard>

#include "QtWaitsFailTests.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

class ImportKeyboard : public ImportDialogFixture
{
protected:
    static QLineEdit* FileName(QWidget* dialog)
    {
        return dialog->findChild<QLineEdit*>(QStringLiteral("filenameLineEdit"));
    }

    static QPushButton* Ok(QWidget* dialog) { return dialog->findChild<QPushButton*>(QStringLiteral("OKButton")); }

    // Closes the dialog when a step of the test gave up on it, so that the command ends.
    static auto Closing(QWidget* dialog)
    {
        return qScopeGuard([dialog] {
            if (dialog->isVisible())
                static_cast<QDialog*>(dialog)->reject();
        });
    }

    // The project with one geography, saved through File > Save as.
    void SavedProject()
    {
        geographies.AddVector(*controller, ProgramGeographies::Points, QStringLiteral("wells"));
        const QString project = folder.filePath(QStringLiteral("saved.qzp"));
        script.On("QFileDialog", DialogScript::TypePath(project));
        Action("Save as")->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(project) && !controller->IsProjectDirty(); }, 20000));
        ASSERT_FALSE(controller->isWindowModified());
    }

    QString Log() const { return controller->GetLogView()->toPlainText(); }

    ProgramGeographies geographies;
};

} // namespace

TEST_F(ImportKeyboard, TheFileNameFieldHasTheFocusAndTakesATypedPath)
{
    const QString path = Fixture(QStringLiteral("spdata"), QStringLiteral("columbus"), QStringLiteral(".shp"));
    bool stayedOpen = false;
    RunImportCommand([&](QWidget* dialog) {
        const auto closing = Closing(dialog);
        QLineEdit* name = FileName(dialog);
        ASSERT_TRUE(name);
        EXPECT_EQ(QApplication::focusWidget(), name);
        QTest::keyClicks(name, path);
        // Return opens the typed file and stays in the dialog, with its choices filled.
        QTest::keyClick(name, Qt::Key_Return);
        stayedOpen = dialog->isVisible();
        EXPECT_EQ(name->text(), path);
        EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("geographyNameLineEdit"))->text(),
                  QStringLiteral("columbus"));
        EXPECT_TRUE(Ok(dialog)->isEnabled());
        KeepArtefactPicture(dialog->grab().toImage(), QStringLiteral("importdialogs"),
                            QStringLiteral("typed-path-opened"));
        // Return again, on the open file's path, presses OK.
        QTest::keyClick(name, Qt::Key_Return);
    });
    EXPECT_TRUE(stayedOpen);
    MGeoVectorData* columbus = Geography(QStringLiteral("columbus"));
    ASSERT_TRUE(columbus);
    EXPECT_EQ(columbus->GetObjectCount(), 49u);
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
}

TEST_F(ImportKeyboard, APastedBareNameIsLookedForInTheLastFolderAndTabOpensIt)
{
    Fixture(QStringLiteral("spdata"), QStringLiteral("columbus"), QStringLiteral(".shp"));
    RunImportCommand([&](QWidget* dialog) {
        const auto closing = Closing(dialog);
        QLineEdit* name = FileName(dialog);
        QApplication::clipboard()->setText(QStringLiteral("columbus.shp"));
        QTest::keySequence(name, QKeySequence::Paste);
        QTest::keyClick(name, Qt::Key_Tab);
        EXPECT_EQ(name->text(), folder.filePath(QStringLiteral("columbus.shp")));
        EXPECT_TRUE(Ok(dialog)->isEnabled());
        Press(dialog, "cancelButton");
    });
    EXPECT_TRUE(script.boxes.isEmpty()) << script.boxes.join("\n").toStdString();
}

TEST_F(ImportKeyboard, ReturnAfterBrowsePressesOk)
{
    const QString path = Fixture(QStringLiteral("spdata"), QStringLiteral("columbus"), QStringLiteral(".shp"));
    // A file chooser beyond the one Browse opens is noted and closed.
    int choosersAgain = 0;
    script.Always("QFileDialog", [&choosersAgain](QWidget* chooser) {
        ++choosersAgain;
        DialogScript::Later(chooser, [chooser] { static_cast<QDialog*>(chooser)->reject(); });
    });
    RunImportCommand([&](QWidget* dialog) {
        const auto closing = Closing(dialog);
        Browse(dialog, path);
        ASSERT_TRUE(Ok(dialog)->isEnabled());
        EXPECT_TRUE(Ok(dialog)->isDefault());
        // The window manager makes the dialog active again once the file chooser has gone; the
        // offscreen platform leaves that to the test.
        dialog->activateWindow();
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::focusWidget() != nullptr, 5000);
        QWidget* focus = QApplication::focusWidget();
        EXPECT_EQ(focus->objectName(), QStringLiteral("filenameButton"));
        QTest::keyClick(focus, Qt::Key_Return);
    });
    EXPECT_EQ(choosersAgain, 0) << "Return opened the file chooser again";
    EXPECT_TRUE(Geography(QStringLiteral("columbus")));
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
}

// A typed path to no file is refused once per Return: the box that says so takes the keyboard from
// the field, and neither that nor Tab out of the field afterwards tries the same path again. Return
// tries it again, and opens it once the file is there.
TEST_F(ImportKeyboard, AMissingTypedFileIsRefusedOncePerReturn)
{
    const QString path = folder.filePath(QStringLiteral("wells.txt"));
    QStringList afterReturn, afterTab, afterSecondReturn;
    bool okWhenThere = false;
    RunImportCommand([&](QWidget* dialog) {
        const auto closing = Closing(dialog);
        QLineEdit* name = FileName(dialog);
        // The window manager gives the keyboard back to the dialog once a box has gone; the
        // offscreen platform leaves that to the test.
        const auto backToTheDialog = [dialog] {
            dialog->activateWindow();
            QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeWindow() == dialog, 5000);
        };
        QTest::keyClicks(name, path);
        QTest::keyClick(name, Qt::Key_Return);
        afterReturn = script.boxes;
        backToTheDialog();
        name->setFocus();
        QTest::keyClick(name, Qt::Key_Tab);
        afterTab = script.boxes;
        backToTheDialog();
        ASSERT_EQ(dialog->focusWidget(), dialog->findChild<QWidget*>(QStringLiteral("filenameButton")));
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Backtab);
        ASSERT_EQ(dialog->focusWidget(), name);
        QTest::keyClick(name, Qt::Key_Return);
        afterSecondReturn = script.boxes;
        Write(QStringLiteral("wells.txt"), "wells\n2\nx\ny\n1 2\n3 4\n");
        backToTheDialog();
        name->setFocus();
        QTest::keyClick(name, Qt::Key_Return);
        okWhenThere = Ok(dialog)->isEnabled();
        Press(dialog, "cancelButton");
    });
    const auto shown = [](const QStringList& boxes) { return boxes.join(QStringLiteral(" | ")).toStdString(); };
    const std::string refusal = "Quorvanta: Couldn't open file";
    EXPECT_EQ(shown(afterReturn), refusal);
    EXPECT_EQ(shown(afterTab), refusal);
    EXPECT_EQ(shown(afterSecondReturn), refusal + " | " + refusal);
    EXPECT_EQ(shown(script.boxes), refusal + " | " + refusal);
    EXPECT_TRUE(okWhenThere);
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
}

// A path typed again after Browse opened another file opens on leaving the field, as it did the
// first time: the field never shows one file while the dialog holds another.
TEST_F(ImportKeyboard, APathTypedAgainAfterBrowseOpensOnLeaving)
{
    const QString columbus = Fixture(QStringLiteral("spdata"), QStringLiteral("columbus"), QStringLiteral(".shp"));
    const QString sids = Fixture(QStringLiteral("spdata"), QStringLiteral("sids"), QStringLiteral(".shp"));
    QString proposedFirst, proposedAfterBrowse, proposedAfterRetyping, shownAfterRetyping;
    RunImportCommand([&](QWidget* dialog) {
        const auto closing = Closing(dialog);
        QLineEdit* name = FileName(dialog);
        auto* geography = dialog->findChild<QLineEdit*>(QStringLiteral("geographyNameLineEdit"));
        // A field is left only in the active window: a window manager may not yet have made the
        // dialog active as it comes up, and offscreen nothing makes it active after the chooser.
        const auto backToTheDialog = [dialog] {
            dialog->activateWindow();
            QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeWindow() == dialog, 5000);
        };
        backToTheDialog();
        QTest::keyClicks(name, columbus);
        QTest::keyClick(name, Qt::Key_Tab);
        proposedFirst = geography->text();
        Browse(dialog, sids);
        proposedAfterBrowse = geography->text();
        backToTheDialog();
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, columbus);
        QTest::keyClick(name, Qt::Key_Tab);
        proposedAfterRetyping = geography->text();
        shownAfterRetyping = name->text();
        Press(dialog, "cancelButton");
    });
    EXPECT_EQ(proposedFirst.toStdString(), "columbus");
    EXPECT_EQ(proposedAfterBrowse.toStdString(), "sids");
    EXPECT_EQ(proposedAfterRetyping.toStdString(), "columbus");
    EXPECT_EQ(shownAfterRetyping.toStdString(), columbus.toStdString());
    EXPECT_TRUE(script.boxes.isEmpty()) << script.boxes.join("\n").toStdString();
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
}

TEST_F(ImportKeyboard, TabWalksTheFormFromTheFileNameDownThenOkCancelAndHelp)
{
    const QString path = Fixture(QStringLiteral("spdata"), QStringLiteral("columbus"), QStringLiteral(".dbf"));
    QStringList order;
    RunImportCommand([&](QWidget* dialog) {
        const auto closing = Closing(dialog);
        QLineEdit* name = FileName(dialog);
        QTest::keyClicks(name, path);
        QTest::keyClick(name, Qt::Key_Return);
        ASSERT_TRUE(Ok(dialog)->isEnabled());
        for (int guard = 0; guard < 40; ++guard) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_TRUE(focus);
            if (!order.isEmpty() && focus == name)
                break;
            order << focus->objectName();
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        Press(dialog, "cancelButton");
    });
    ASSERT_GE(order.size(), 6) << order.join(" ").toStdString();
    EXPECT_EQ(order.mid(0, 2), (QStringList { "filenameLineEdit", "filenameButton" })) << order.join(" ").toStdString();
    EXPECT_EQ(order.mid(order.size() - 3), (QStringList { "OKButton", "cancelButton", "helpButton" }))
        << order.join(" ").toStdString();
    // The form in between, top to bottom.
    // (Show advanced options stays disabled for a new geography and a time slice.)
    const QStringList form { "importMethodComboBox", "geographyNameLineEdit", "newXDatasetComboBox",
                             "newYDatasetComboBox",  "timeModeComboBox",      "timeFormatComboBox" };
    int previous = 1;
    for (const QString& widget : form) {
        const int at = order.indexOf(widget);
        EXPECT_GT(at, previous) << widget.toStdString() << " in " << order.join(" ").toStdString();
        previous = qMax(previous, at);
    }
}

TEST_F(ImportKeyboard, ATextFileNamedShpIsRefusedWithItsReasonAndTheProjectStaysSaved)
{
    SavedProject();
    // A text table renamed .shp, beside a genuine table of the same name.
    QByteArray table("id,value,comment\n");
    for (int row = 1; row <= 20; ++row)
        table += QByteArray::number(row) + ',' + QByteArray::number(row * 3) + ",measured in the field\n";
    const QString notes = Write(QStringLiteral("notes.shp"), table);
    QFile::copy(TestPaths::Data(QStringLiteral("spdata/columbus.dbf")), folder.filePath(QStringLiteral("notes.dbf")));
    const QString reason =
        QStringLiteral("notes.shp is not a shapefile: it does not begin with the shapefile file code 9994.");
    RunImportCommand([&](QWidget* dialog) {
        const auto closing = Closing(dialog);
        QLineEdit* name = FileName(dialog);
        QTest::keyClicks(name, notes);
        QTest::keyClick(name, Qt::Key_Return);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(Ok(dialog)->isEnabled());
        KeepArtefactPicture(dialog->grab().toImage(), QStringLiteral("importdialogs"),
                            QStringLiteral("text-file-named-shp-refused"));
        Press(dialog, "cancelButton");
    });
    EXPECT_EQ(script.boxes, QStringList { QStringLiteral("Import canceled: Couldn't open shapefile\n") + reason });
    EXPECT_TRUE(Log().contains(notes)) << Log().toStdString();
    EXPECT_TRUE(Log().contains(reason)) << Log().toStdString();
    EXPECT_FALSE(controller->IsProjectDirty());
    EXPECT_FALSE(controller->isWindowModified());
    EXPECT_EQ(controller->GetVectorGeographies().size(), 1);
}

TEST_F(ImportKeyboard, AnImportThatFailsAtOkLeavesTheProjectSaved)
{
    SavedProject();
    // columbus whose index points past the end of its shapes: it opens, and the import fails.
    const QString path = Fixture(QStringLiteral("spdata"), QStringLiteral("columbus"), QStringLiteral(".shp"));
    {
        QFile index(folder.filePath(QStringLiteral("columbus.shx")));
        ASSERT_TRUE(index.open(QIODevice::ReadWrite));
        QByteArray bytes = index.readAll();
        for (int record = 0; record < 49; ++record)
            bytes[100 + record * 8] = char(0x7f);
        index.seek(0);
        index.write(bytes);
    }
    RunImportCommand([&](QWidget* dialog) {
        const auto closing = Closing(dialog);
        Browse(dialog, path);
        ASSERT_TRUE(Ok(dialog)->isEnabled());
        Press(dialog, "OKButton");
        EXPECT_TRUE(dialog->isVisible());
        Press(dialog, "cancelButton");
    });
    ASSERT_EQ(script.boxes.size(), 1);
    EXPECT_TRUE(script.boxes.front().startsWith(QStringLiteral("Import error: ")))
        << script.boxes.front().toStdString();
    EXPECT_TRUE(Log().contains(path)) << Log().toStdString();
    EXPECT_FALSE(controller->IsProjectDirty());
    EXPECT_FALSE(controller->isWindowModified());
    EXPECT_EQ(controller->GetVectorGeographies().size(), 1);
}
