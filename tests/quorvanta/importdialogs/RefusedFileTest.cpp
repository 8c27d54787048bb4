// A file the importer refuses is not proposed again: neither the import dialog nor the file dialog
// of its Browse button shows the refused file's name, in the same import dialog or the next one.

#include "ImportDialogFixture.h"

#include <QFileDialog>
#include <QLineEdit>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

class RefusedFile : public ImportDialogFixture
{
protected:
    // What the file dialog proposes as it comes up: its name field and its selection; then it is
    // left with Escape.
    DialogScript::Step LookAndLeave(QStringList& proposed)
    {
        return [&proposed](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_TRUE(dialog);
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(edit);
            DialogScript::Later(dialog, [&proposed, dialog, edit] {
                proposed << edit->text() << dialog->selectedFiles();
                dialog->reject();
            });
        };
    }

    // The texts of the import dialog a user reads a file name in.
    static QStringList Shown(QWidget* dialog)
    {
        QStringList texts;
        for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
            texts << edit->text();
        return texts;
    }
};

// "The file must contain at least two data fields." is the GEO-EAS reader's refusal of a CSV file,
// whose first line it takes for a title and whose second for a count of fields.
TEST_F(RefusedFile, IsNotProposedAgain)
{
    const QString refused = Write(QStringLiteral("refused.csv"), "name,x,y\nA,1,2\nB,3,4\n");
    QStringList sameDialog, nextDialog, shownAfter, shownNext;
    RunImportCommand([&](QWidget* dialog) {
        Browse(dialog, refused);
        shownAfter = Shown(dialog);
        script.On("QFileDialog", LookAndLeave(sameDialog));
        Press(dialog, "filenameButton");
        Press(dialog, "cancelButton");
    });
    ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 10000));
    ASSERT_EQ(script.boxes.size(), 1);
    EXPECT_EQ(script.boxes.front(), QStringLiteral("Import canceled: The file must contain at least two data fields."));

    RunImportCommand([&](QWidget* dialog) {
        shownNext = Shown(dialog);
        script.On("QFileDialog", LookAndLeave(nextDialog));
        Press(dialog, "filenameButton");
        Press(dialog, "cancelButton");
    });
    ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 10000));

    const QString name = QStringLiteral("refused");
    for (const auto& texts : { std::make_pair("the import dialog after the refusal", shownAfter),
                               std::make_pair("the file dialog of the same import dialog", sameDialog),
                               std::make_pair("the next import dialog", shownNext),
                               std::make_pair("the file dialog of the next import dialog", nextDialog) })
        for (const QString& text : texts.second)
            EXPECT_FALSE(text.contains(name)) << texts.first << " shows " << text.toStdString();
    EXPECT_EQ(ProcessValues::lastFolder, folder.path()) << "a cancelled dialog changed the last folder";
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
}

} // namespace

namespace {

// The path typed into the import dialog's file field and Return pressed, as a user opens a file
// without browsing.
void TypeAndReturn(QWidget* dialog, const QString& path)
{
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("filenameLineEdit"));
    ASSERT_TRUE(field);
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, path);
    QTest::keyClick(field, Qt::Key_Return);
}

} // namespace

// A refused file that the user mends is opened when its path is typed again: the dialog holds no
// file after the refusal, so the same path is a new one to it.
TEST_F(RefusedFile, MendedAndTypedAgainOpens)
{
    // A GEO-EAS table of one field, then of two (x, y): the first is refused, the second opens.
    const QString path = Write(QStringLiteral("wells.txt"), "wells\n1\nx\n1\n2\n");
    QString shownAfterRefusal, shownAfterMending;
    bool okAfterMending = false;
    RunImportCommand([&](QWidget* dialog) {
        TypeAndReturn(dialog, path);
        shownAfterRefusal = dialog->findChild<QLineEdit*>(QStringLiteral("filenameLineEdit"))->text();
        Write(QStringLiteral("wells.txt"), "wells\n2\nx\ny\n1 2\n3 4\n");
        TypeAndReturn(dialog, path);
        shownAfterMending = dialog->findChild<QLineEdit*>(QStringLiteral("filenameLineEdit"))->text();
        okAfterMending = dialog->findChild<QAbstractButton*>(QStringLiteral("OKButton"))->isEnabled();
        Press(dialog, "cancelButton");
    });
    ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 10000));
    ASSERT_EQ(script.boxes.size(), 1) << script.boxes.join("\n").toStdString();
    EXPECT_TRUE(script.boxes.front().startsWith(QStringLiteral("Import canceled: ")))
        << script.boxes.front().toStdString();
    EXPECT_EQ(shownAfterRefusal, QString());
    EXPECT_EQ(shownAfterMending, path);
    EXPECT_TRUE(okAfterMending);
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
}

// The geography name proposed from an open file goes when a refusal closes that file; a name the
// user typed stays.
TEST_F(RefusedFile, TheNameProposedFromAClosedFileGoesWithIt)
{
    const QString wells = Write(QStringLiteral("wells.txt"), "wells\n2\nx\ny\n1 2\n3 4\n");
    const QString broken = Write(QStringLiteral("broken.txt"), "broken\n1\nx\n1\n2\n");
    QString proposed, afterRefusal, typedAfterRefusal;
    RunImportCommand([&](QWidget* dialog) {
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("geographyNameLineEdit"));
        TypeAndReturn(dialog, wells);
        proposed = name->text();
        TypeAndReturn(dialog, broken);
        afterRefusal = name->text();
        TypeAndReturn(dialog, wells);
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Deep wells"));
        TypeAndReturn(dialog, broken);
        typedAfterRefusal = name->text();
        Press(dialog, "cancelButton");
    });
    ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 10000));
    ASSERT_EQ(script.boxes.size(), 2) << script.boxes.join("\n").toStdString();
    EXPECT_EQ(proposed, QStringLiteral("wells"));
    EXPECT_EQ(afterRefusal, QString());
    EXPECT_EQ(typedAfterRefusal, QStringLiteral("Deep wells"));
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
}

// A refusal gives back the name the user had before the closed file's proposal, never one the user
// has since cleared.
TEST_F(RefusedFile, ANameTheUserClearedIsNotGivenBack)
{
    const QString wells = Write(QStringLiteral("wells.txt"), "wells\n2\nx\ny\n1 2\n3 4\n");
    const QString broken = Write(QStringLiteral("broken.txt"), "broken\n1\nx\n1\n2\n");
    QString firstRefusal, secondRefusal;
    RunImportCommand([&](QWidget* dialog) {
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("geographyNameLineEdit"));
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("Mine"));
        TypeAndReturn(dialog, wells);
        TypeAndReturn(dialog, broken);
        firstRefusal = name->text();
        name->setFocus();
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Backspace);
        TypeAndReturn(dialog, wells);
        TypeAndReturn(dialog, broken);
        secondRefusal = name->text();
        Press(dialog, "cancelButton");
    });
    ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 10000));
    ASSERT_EQ(script.boxes.size(), 2) << script.boxes.join("\n").toStdString();
    EXPECT_EQ(firstRefusal, QStringLiteral("Mine"));
    EXPECT_EQ(secondRefusal, QString());
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
}
