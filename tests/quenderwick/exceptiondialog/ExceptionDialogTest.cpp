// The application-error dialog: its texts, its buttons, and the report it hands to the mail program.
#include "ApplicationAPI.h"
#include "VELTExceptionDlg.h"
#include "WidgetApplication.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

// Font configuration keeps a cache for the life of the process that it never frees.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

// Takes the URLs that the dialog asks the desktop to open, in place of a mail program.
class MailCatcher : public QObject
{
    Q_OBJECT

public:
    // Kept in order of arrival. GoogleTest builds a new fixture, and with it a new catcher, for
    // each test, so the list starts empty every time.
    QList<QUrl> urls;

public slots:
    // Has to stay a slot with this name and a QUrl argument: QDesktopServices finds it at run time
    // through the meta-object by the string "open" given in SetUp, so the compiler would not
    // notice a rename.
    void open(const QUrl& url) { urls.append(url); }
};

namespace {

// The initializer runs before main, so the environment is registered before any test starts.
// GoogleTest takes ownership of the object and deletes it, so nothing here may do so.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new WidgetApplication);

class ExceptionDialog : public ::testing::Test
{
protected:
    // The handler is registered for the whole process while the catcher lives for one test.
    // TearDown runs before the fixture's members are destroyed, so no mailto URL can be sent to a
    // catcher that is gone.
    void SetUp() override { QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open"); }
    void TearDown() override { QDesktopServices::unsetUrlHandler(QStringLiteral("mailto")); }

    // Searches the whole tree of children, by object name and by class: a child with the right
    // name but another class counts as not found. That is recorded as a failure under the
    // looked-for name, and null is returned.
    template <class T>
    static T* Child(const QDialog& dialog, const char* name)
    {
        T* child = dialog.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(nullptr, child) << name;
        return child;
    }

    MailCatcher catcher;
};

// The raw (still escaped) value of one field of a mailto query.
QString RawField(const QUrl& url, const QString& field)
{
    // Splitting the encoded form keeps an "&" inside a value out of the way:
    // "subject=a%26b&body=x" gives two pairs, whereas the decoded text would give three.
    const QStringList pairs = url.query(QUrl::FullyEncoded).split(QLatin1Char('&'));
    for (const QString& pair : pairs) {
        // The "=" belongs to the comparison so that a longer field name with the same beginning
        // does not match.
        if (pair.startsWith(field + QLatin1Char('=')))
            return pair.mid(field.size() + 1);
    }
    // A field that is present but has no value gives an empty string, so an absent one needs a
    // text of its own.
    return QStringLiteral("<no field>");
}

// Ends in five line feeds, matching the five "%0A" of rawLeadIn below; the two texts must change
// together.
const QString kLeadIn =
    QStringLiteral("If possible please describe what steps led up to the exception you observed:\n\n\n\n\n");

} // namespace

TEST_F(ExceptionDialog, ShowsTheFormWithTheGivenTexts)
{
    const QString details = QStringLiteral("Index out of range\n\nCall stack:\n  f+0x10 in a.cpp(3)\n");
    VELTExceptionDlg dialog(QStringLiteral("Quorvanta encountered an illegal internal condition"),
                            QStringLiteral("Index out of range"), details);

    EXPECT_EQ(nullptr, dialog.parentWidget());
    EXPECT_EQ(QStringLiteral("VELTExceptionDlgBase"), dialog.objectName());
    EXPECT_EQ(QStringLiteral("Application error"), dialog.windowTitle());
    EXPECT_EQ(QSize(450, 343), dialog.size());
    const Qt::WindowFlags flags = dialog.windowFlags();
    // Qt::Dialog includes the bit of Qt::Window, so the masked type is compared as a whole;
    // testing for a common bit would also pass for a plain window.
    EXPECT_EQ(Qt::Dialog, flags & Qt::WindowType_Mask);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowContextHelpButtonHint);
    // This hint joins the minimize and maximize bits, so the check fails if either one is set.
    EXPECT_FALSE(flags & Qt::WindowMinMaxButtonsHint);

    // The message replaces the label's text entirely.
    EXPECT_EQ(QStringLiteral("Quorvanta encountered an illegal internal condition"),
              Child<QLabel>(dialog, "errorLabel")->text());
    EXPECT_TRUE(Child<QLabel>(dialog, "errorLabel")->wordWrap());
    auto* link = Child<QLabel>(dialog, "linkLabel");
    // In a mailto URL the path is the recipient. Taking it from ReportUrl ties the address shown
    // in the label to the one the mail goes to.
    const QString address = VELTExceptionDlg::ReportUrl(QString(), QString()).path();
    EXPECT_FALSE(address.isEmpty());
    EXPECT_TRUE(link->text().contains(
        QStringLiteral("To help us fix this error you can have Quorvanta send us an auto-generated email "
                       "(or you can send the text below to ")
        + address + QStringLiteral(").")))
        << link->text().toStdString();
    EXPECT_TRUE(link->text().contains(QStringLiteral("font-size:8pt")));
    EXPECT_EQ(QStringLiteral("Error details:"), Child<QLabel>(dialog, "label_3")->text());

    auto* icon = Child<QLabel>(dialog, "errorIcon");
    EXPECT_FALSE(icon->pixmap(Qt::ReturnByValue).isNull());
    // Equal minimum and maximum sizes fix the icon's label at 40 by 40, whatever the layout does.
    EXPECT_EQ(QSize(40, 40), icon->minimumSize());
    EXPECT_EQ(QSize(40, 40), icon->maximumSize());

    auto* info = Child<QPlainTextEdit>(dialog, "infoTextEdit");
    EXPECT_EQ(details, info->toPlainText());
    EXPECT_TRUE(info->isReadOnly());
    EXPECT_FALSE(info->isUndoRedoEnabled());
    EXPECT_EQ(QPlainTextEdit::WidgetWidth, info->lineWrapMode());

    auto* send = Child<QPushButton>(dialog, "sendButton");
    auto* cancel = Child<QPushButton>(dialog, "cancelButton");
    EXPECT_EQ(QStringLiteral("Send email"), send->text());
    EXPECT_EQ(QStringLiteral("Cancel"), cancel->text());
    // The default button is the one Return presses, so a stray Return discards the report instead
    // of sending it.
    EXPECT_TRUE(cancel->isDefault());
    EXPECT_FALSE(send->isDefault());
}

TEST_F(ExceptionDialog, DetailsCannotBeEditedButCanBeCopied)
{
    const QString details = QStringLiteral("bad \"thing\"\n\nCall stack:\n  g in b.cpp(7)\n");
    VELTExceptionDlg dialog(QStringLiteral("m"), QStringLiteral("bad \"thing\""), details);
    dialog.show();
    auto* info = Child<QPlainTextEdit>(dialog, "infoTextEdit");
    info->setFocus();
    QTest::keyClicks(info, QStringLiteral("xyz"));
    QTest::keyClick(info, Qt::Key_Backspace);
    EXPECT_EQ(details, info->toPlainText());

    // Emptied first, so that text left from before cannot pass for the copy.
    QApplication::clipboard()->clear();
    info->selectAll();
    info->copy();
    EXPECT_EQ(details, QApplication::clipboard()->text());
}

// Expected escapes worked by hand from RFC 3986 percent-encoding of UTF-8 bytes: blank 0x20, double
// quote 0x22, line feed 0x0A, "&" 0x26, "#" 0x23, "%" 0x25, "?" 0x3F, "+" 0x2B, "é" C3 A9.
TEST_F(ExceptionDialog, ReportUrlEscapesSubjectAndBody)
{
    struct Case
    {
        QString error;
        QString details;
        QString rawSubjectTail; // after "Quorvanta(4.00.021)%20exception:%20"
        QString rawBodyTail;    // after the escaped lead-in
    };
    // The rows cover quotes and line feeds, an empty error, characters with a meaning in URLs, and
    // an empty details text with a two-byte letter. In the third, "50% ?q+1" becomes
    // "50%25%20%3Fq%2B1"; a bare "+" could be read back as a blank.
    const Case cases[] = {
        { QStringLiteral("bad thing"), QStringLiteral("a \"b\"\nc"), QStringLiteral("bad%20thing"),
          QStringLiteral("a%20%22b%22%0Ac") },
        { QString(), QStringLiteral("x"), QString(), QStringLiteral("x") },
        { QStringLiteral("a&b#c"), QStringLiteral("operator&(int) 50% ?q+1"), QStringLiteral("a%26b%23c"),
          QStringLiteral("operator%26%28int%29%2050%25%20%3Fq%2B1") },
        { QString::fromUtf8("caf\xc3\xa9"), QString(), QStringLiteral("caf%C3%A9"), QString() },
    };
    const QString rawLeadIn = QStringLiteral("If%20possible%20please%20describe%20what%20steps%20led%20up%20to%20the"
                                             "%20exception%20you%20observed:%0A%0A%0A%0A%0A");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error.toStdString() + " / " + c.details.toStdString());
        const QUrl url = VELTExceptionDlg::ReportUrl(c.error, c.details);
        ASSERT_TRUE(url.isValid()) << url.errorString().toStdString();
        EXPECT_EQ(QStringLiteral("mailto"), url.scheme());
        // The parentheses of the fixed prefix stand unescaped, while those that come from the
        // details are expected as %28 and %29.
        EXPECT_EQ(QStringLiteral("Quorvanta(4.00.021)%20exception:%20") + c.rawSubjectTail, RawField(url, "subject"));
        EXPECT_EQ(rawLeadIn + c.rawBodyTail, RawField(url, "body"));

        // A mail program decoding the query gets the texts back unchanged.
        const QUrlQuery query(url);
        EXPECT_EQ(QStringLiteral("Quorvanta(4.00.021) exception: ") + c.error,
                  query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded));
        EXPECT_EQ(kLeadIn + c.details, query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded));
        // An unescaped "&" in the error or details would add a third item here.
        EXPECT_EQ(2, query.queryItems().size());
    }
}

TEST_F(ExceptionDialog, SendOpensTheReportAndAccepts)
{
    const QString details = QStringLiteral("boom\n\nCall stack:\n  h in c.cpp(1)\n");
    VELTExceptionDlg dialog(QStringLiteral("message"), QStringLiteral("boom"), details);
    dialog.show();
    // click() runs the connected slots before it returns, so the result and the caught URL can be
    // checked without an event loop.
    Child<QPushButton>(dialog, "sendButton")->click();
    EXPECT_EQ(QDialog::Accepted, dialog.result());
    EXPECT_FALSE(dialog.isVisible());
    // Stops the test on a wrong count, because front() needs a list that is not empty.
    ASSERT_EQ(1, catcher.urls.size());
    EXPECT_EQ(VELTExceptionDlg::ReportUrl(QStringLiteral("boom"), details), catcher.urls.front());
    EXPECT_EQ(QStringLiteral("Quorvanta(4.00.021) exception: boom"),
              QUrlQuery(catcher.urls.front()).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded));
}

TEST_F(ExceptionDialog, ReturnCancelAndCloseRejectWithoutSending)
{
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        VELTExceptionDlg dialog(QStringLiteral("message"), QStringLiteral("e"), QStringLiteral("d"));
        // Rejected is 0, which is also the result of a new dialog. Starting from -1 shows that
        // each way really sets it.
        dialog.setResult(-1);
        dialog.show();
        if (way == 0) {
            auto* info = Child<QPlainTextEdit>(dialog, "infoTextEdit");
            info->setFocus();
            // The read-only editor does not use Return, so the key passes on to the dialog and
            // presses its default button, Cancel.
            QTest::keyClick(info, Qt::Key_Return);
        } else if (way == 1) {
            Child<QPushButton>(dialog, "cancelButton")->click();
        } else {
            dialog.close();
        }
        EXPECT_EQ(QDialog::Rejected, dialog.result());
        EXPECT_FALSE(dialog.isVisible());
    }
    // The catcher outlives all three dialogs, so one check after the loop covers every way.
    EXPECT_TRUE(catcher.urls.isEmpty());
}

TEST_F(ExceptionDialog, ShowRunsTheDialogModallyUntilItCloses)
{
    // Becomes null by itself when the widget is destroyed. It is null too if no dialog was found,
    // which is why wasModal is checked as well.
    QPointer<QWidget> seen;
    QString seenMessage;
    QString seenDetails;
    bool wasModal = false;
    // Queued before the call that blocks, this runs inside the dialog's own event loop. The click
    // on Cancel at its end closes the dialog and lets the call return.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        seen = modal;
        if (!modal)
            return;
        wasModal = modal->isModal();
        seenMessage = modal->findChild<QLabel*>(QStringLiteral("errorLabel"))->text();
        seenDetails = modal->findChild<QPlainTextEdit*>(QStringLiteral("infoTextEdit"))->toPlainText();
        modal->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    });
    VELT_ShowExceptionDialog(QStringLiteral("shown"), QStringLiteral("err"), QStringLiteral("details text"));
    EXPECT_TRUE(wasModal);
    EXPECT_EQ(QStringLiteral("shown"), seenMessage);
    EXPECT_EQ(QStringLiteral("details text"), seenDetails);
    // The dialog belongs to the call and is gone when it returns.
    EXPECT_TRUE(seen.isNull());
    EXPECT_TRUE(catcher.urls.isEmpty());
}

#include "ExceptionDialogTest.moc"
