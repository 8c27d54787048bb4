// The update check and the About box as the user meets them. The update file is worked by hand
// from the six-line format for the running version 4.0.21 (400021); no test leaves this machine:
// answers come from an injected fetcher or from a server on 127.0.0.1.

#include "ModalAnswerer.h"
#include "ShellApplication.h"
#include "ShellFixture.h"
#include "VersionNumbers.h"
#include "shell/CheckForUpdatesDlg.h"
#include "shell/UpdateCheck.h"
#include "shell/UpdateFile.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace {

// Registered through a static initialiser, as the environment has to be known before the tests
// run; GoogleTest deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// Builds the exact markup of a link label, which the tests compare character by character. Nothing
// is escaped here, so a row about special characters has to pass them already escaped, as "&amp;".
// A note that is not empty brings its own "<br>". The three texts go in with one arg call, so a
// percent sign in one of them is not taken for a placeholder.
QString Link(const char* address, const char* text, const char* note = "")
{
    return QStringLiteral("<html><head/><body><p><a href=\"%1\"><span style=\" text-decoration: underline; "
                          "color:#0000ff;\">%2</span></a>%3</p></body></html>")
        .arg(QString::fromUtf8(address), QString::fromUtf8(text), QString::fromUtf8(note));
}

// Must stay above fileCases: both are initialised at start-up in the order of their definition,
// and the table copies this text.
const QString noUpdate = QStringLiteral("No updates to Quorvanta are currently available.");

struct FileCase
{
    const char* name;
    // The lines are the version, the update's address, its note, the upgrade marker, the upgrade's
    // address and its note. Rows may stop early; the lines after the second may be missing.
    const char* file;
    // When false, the file is refused as a whole and the two texts below are not compared.
    bool read;
    QString update;
    // Empty when no upgrade is offered.
    QString upgrade;
};

// The upgrade's wording depends on the update: "is also available" appears only beside a newer
// version, as NewerWithUpgrade and SameVersion show. A version is compared by its number but shown
// as written: "4.1" counts as 4.1.0, which is newer than 4.0.21, yet the text says "Version 4.1".
// One bad address refuses the whole file, even if the other one is fine.
const FileCase fileCases[] = {
    { "SameVersion", "4.0.21\nhttps://pendlecott.test/u\n\nyes\nhttps://pendlecott.test/g\n", true, noUpdate,
      Link("https://pendlecott.test/g", "An upgrade is available for purchase from Pendlecott.") },
    { "NewerWithUpgrade", "4.1.0\nhttps://pendlecott.test/u\nFaster maps\nyes\nhttps://pendlecott.test/g\nHalf price",
      true, Link("https://pendlecott.test/u", "Version 4.1.0 is now available.", "<br>Faster maps"),
      Link("https://pendlecott.test/g", "An upgrade is also available for purchase from Pendlecott.",
           "<br>Half price") },
    { "TwoPartsCompareAsPatchZero", "4.1\nhttps://pendlecott.test/u\n", true,
      Link("https://pendlecott.test/u", "Version 4.1 is now available."), QString() },
    { "OlderVersion", "4.0.20\nhttps://pendlecott.test/u\n", true, noUpdate, QString() },
    { "EmptyMarkerHidesUpgrade", "4.0.21\nhttps://pendlecott.test/u\n\n\nhttps://pendlecott.test/g\n", true, noUpdate,
      QString() },
    { "EmptyUpgradeAddressHidesUpgrade", "4.0.21\nhttps://pendlecott.test/u\n\nyes\n\n", true, noUpdate, QString() },
    { "OneLine", "4.1.0\n", false, QString(), QString() },
    { "Empty", "", false, QString(), QString() },
    // Markup in the file is shown as text.
    { "MarkupIsText", "5.0.0<b>\nhttps://pendlecott.test/u?a=1&b=2\n<script>x</script>\n", true,
      Link("https://pendlecott.test/u?a=1&amp;b=2", "Version 5.0.0&lt;b&gt; is now available.",
           "<br>&lt;script&gt;x&lt;/script&gt;"),
      QString() },
    // Only https addresses become links.
    { "QuoteInLink", "4.1.0\nhttps://pendlecott.test/u\"onclick=\"x\n", false, QString(), QString() },
    { "HttpUpdateLink", "4.1.0\nhttp://pendlecott.test/u\n", false, QString(), QString() },
    { "ScriptUpgradeLink", "4.0.21\nhttps://pendlecott.test/u\n\nyes\njavascript:alert(1)\n", false, QString(),
      QString() },
    { "FileUpgradeLink", "4.0.21\nhttps://pendlecott.test/u\n\nyes\nfile:///bin/sh\n", false, QString(), QString() },
    // A minor part of 1000 would read as 5.0.0 if it spilled over; such a version counts 0.
    { "PartOutOfRange", "4.1000.0\nhttps://pendlecott.test/u\n", true, noUpdate, QString() },
    { "WindowsLineEnds", "4.1.0\r\nhttps://pendlecott.test/u\r\n\r\n", true,
      Link("https://pendlecott.test/u", "Version 4.1.0 is now available."), QString() },
};

// Needs no main window, since reading works on plain bytes.
class UpdateFileCases : public ::testing::TestWithParam<FileCase>
{
};

// A one-shot HTTP server on 127.0.0.1: answers every request with the body, or never answers.
class LoopbackServer : public QObject
{
public:
    LoopbackServer(QByteArray body, bool answer) : mBody(std::move(body)), mAnswer(answer)
    {
        // A constructor cannot use the ASSERT macros, which return from the function. No port is
        // given, so the system picks a free one and parallel runs don't collide.
        EXPECT_TRUE(mServer.listen(QHostAddress::LocalHost));
        QObject::connect(&mServer, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* socket = mServer.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                const QByteArray request = socket->readAll();
                // The path is the second word of the request: "GET /a HTTP/1.1" gives "/a". It is
                // recorded for a silent server too.
                paths.append(QString::fromLatin1(request.split(' ').value(1)));
                // Without an answer the connection simply stays open, so the client has to end the
                // wait by its own timeout.
                if (mAnswer)
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: "
                                  + QByteArray::number(mBody.size()) + "\r\nConnection: close\r\n\r\n" + mBody);
            });
        });
    }
    // The port is known only once the server listens, which the constructor has seen to.
    QString Address() const { return QStringLiteral("http://127.0.0.1:%1").arg(mServer.serverPort()); }
    QStringList paths;

private:
    QTcpServer mServer;
    QByteArray mBody;
    bool mAnswer;
};

class LinkCatcher : public QObject
{
    Q_OBJECT
public:
    // Covers https only; addresses of other schemes would not reach this list. As the slot is
    // looked up by name, Open must keep its name and stay a slot.
    LinkCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "Open"); }
    ~LinkCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QList<QUrl> urls;
public slots:
    void Open(const QUrl& url) { urls.append(url); }
};

} // namespace

TEST_P(UpdateFileCases, ReadForTheRunningVersion)
{
    // The expected texts are worked out for 4.0.21. After a change of the version this stops each
    // case at once, instead of letting the table fail in confusing ways.
    ASSERT_EQ(productVersionNumber, 400021);
    const FileCase& c = GetParam();
    UpdateFile::Texts texts;
    ASSERT_EQ(UpdateFile::Read(QByteArray(c.file), productVersionNumber, texts), c.read);
    // A refused file has no texts to compare.
    if (!c.read)
        return;
    EXPECT_EQ(texts.update, c.update);
    EXPECT_EQ(texts.upgrade, c.upgrade);
}

INSTANTIATE_TEST_SUITE_P(Table, UpdateFileCases, ::testing::ValuesIn(fileCases),
                         [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

TEST(UpdateAddress, OnlyHttpsServersOrThisMachine)
{
    // The folder carries the major version alone: 400021 divided by 100000 gives v4, and 1234567
    // gives v12.
    EXPECT_EQ(UpdateCheck::FileAddress(QStringLiteral("https://updates.pendlecott.test"), 400021),
              QUrl(QStringLiteral("https://updates.pendlecott.test/Quorvanta/updates/v4/QuorvantaUpdate.txt")));
    // Plain http is accepted for this machine. The port is kept, while the path, query and
    // fragment of the setting give way to the fixed path.
    EXPECT_EQ(UpdateCheck::FileAddress(QStringLiteral("http://127.0.0.1:8080/x?y#z"), 1234567),
              QUrl(QStringLiteral("http://127.0.0.1:8080/Quorvanta/updates/v12/QuorvantaUpdate.txt")));
    // A refusal is an empty address. The last two entries show that both a scheme and a host are
    // required.
    for (const char* refused : { "", "http://updates.pendlecott.test", "ftp://updates.pendlecott.test", "file:///etc",
                                 "updates.pendlecott.test", "https://" })
        EXPECT_TRUE(UpdateCheck::FileAddress(QString::fromLatin1(refused), 400021).isEmpty()) << refused;
}

class UpdateCommand : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        Start();
        // Saved before it is replaced, for TearDown to put back.
        mSavedWarning = Controller::warningBox;
        Controller::warningBox = [this](const QString& title, const QString& text) {
            warnings.append(title + ": " + text);
        };
    }

    void TearDown() override
    {
        // These are statics that outlive the fixture, and the replaced box holds a pointer to it,
        // so they are reset after every test, passed or failed. Without an injected fetcher the
        // check makes a real request, which the tests with LoopbackServer depend on.
        Controller::warningBox = mSavedWarning;
        UpdateCheck::fetcher = nullptr;
        UpdateCheck::timeout = 20000;
        ShellFixture::TearDown();
    }

    // Asks through the action and waits until the answer was shown; the dialog's labels are kept
    // and its OK button pressed.
    void Check()
    {
        ModalAnswerer answerer([this](QWidget* modal) {
            auto* dialog = qobject_cast<CheckForUpdatesDlg*>(modal);
            ASSERT_NE(dialog, nullptr);
            // The order is fixed, so each dialog adds exactly two entries to the list: the
            // update's text, then the upgrade's.
            for (const char* name : { "updateLabel", "upgradeLabel" }) {
                auto* label = dialog->findChild<QLabel*>(QString::fromLatin1(name));
                // Asks whether the label itself was hidden, independent of whether the dialog is
                // on screen at this moment.
                shown.append(label->isVisibleTo(dialog) ? label->text() : QStringLiteral("(hidden)"));
            }
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("pushButton")), Qt::LeftButton);
        });
        // An answer adds either a warning or labels, so growth of the sum means that one has
        // arrived, whichever it was.
        const int before = warnings.size() + shown.size();
        Action("Check for updates")->trigger();
        // The answer may come after trigger has returned, so the event loop is turned until it
        // does. A failure here leaves only Check; the calling test goes on to its own comparisons.
        ASSERT_TRUE(QTest::qWaitFor([&] { return warnings.size() + shown.size() > before; }, 10000));
    }

    // Both lists keep growing over several calls of Check in one test, so they also prove the
    // order of the answers.
    QStringList warnings;
    QStringList shown;
    Controller::WarningBox mSavedWarning;
};

// Title and text are joined in the way the replaced warning box in SetUp joins them.
const QString noConnection = QStringLiteral(
    "Connection error: An error was encountered checking for updates.  Make sure you're connected to the internet.");

TEST_F(UpdateCommand, WithoutAServerSettingItFailsAtOnceWithoutFetching)
{
    int fetches = 0;
    // Counts and never answers, so a request that did go out would also make Check run into its
    // time limit.
    UpdateCheck::fetcher = [&fetches](const QUrl&, int, const UpdateCheck::Answer&) { ++fetches; };
    // The last entry shows that the local address alone is not enough; the scheme has to fit as
    // well.
    for (const char* server : { "", "http://updates.pendlecott.test", "ftp://127.0.0.1" }) {
        OwnSettings().setValue(QStringLiteral("UpdateServer"), QString::fromLatin1(server));
        Check();
    }
    EXPECT_EQ(fetches, 0);
    // The extra parentheses keep the macro from splitting the list at its commas.
    EXPECT_EQ(warnings, (QStringList { noConnection, noConnection, noConnection }));
}

TEST_F(UpdateCommand, TheFetchedFileIsShownOrItsFaultReported)
{
    OwnSettings().setValue(QStringLiteral("UpdateServer"), QStringLiteral("https://updates.pendlecott.test"));
    QList<QUrl> asked;
    bool fetched = true;
    QByteArray file;
    UpdateCheck::fetcher = [&](const QUrl& address, int, const UpdateCheck::Answer& answer) {
        asked.append(address);
        // Answers later from the event loop, as a network would. The timer's lambda copies both
        // values, so the answer carries what was set when the request was made.
        QTimer::singleShot(10, [answer, fetched, file] { answer(fetched, file); });
    };
    file = "4.1.0\nhttps://pendlecott.test/u\n\nyes\nhttps://pendlecott.test/g\n";
    Check();
    // Fetched well but unreadable, for want of an address line.
    file = "4.1.0\n";
    Check();
    // Now the fetch itself fails; the content left over from the step before must not matter.
    fetched = false;
    Check();
    const QUrl file4(QStringLiteral("https://updates.pendlecott.test/Quorvanta/updates/v4/QuorvantaUpdate.txt"));
    EXPECT_EQ(asked, (QList<QUrl> { file4, file4, file4 }));
    // Only the first of the three checks shows the dialog, hence two texts and not six.
    EXPECT_EQ(shown, (QStringList { Link("https://pendlecott.test/u", "Version 4.1.0 is now available."),
                                    Link("https://pendlecott.test/g",
                                         "An upgrade is also available for purchase from Pendlecott.") }));
    // The two faults read differently: only the failed fetch advises looking at the internet
    // connection.
    EXPECT_EQ(warnings,
              (QStringList { QStringLiteral("Connection error: An error was encountered checking for updates"),
                             noConnection }));
}

TEST_F(UpdateCommand, NoUpgradeHidesItsLine)
{
    OwnSettings().setValue(QStringLiteral("UpdateServer"), QStringLiteral("https://updates.pendlecott.test"));
    UpdateCheck::fetcher = [](const QUrl&, int, const UpdateCheck::Answer& answer) {
        QTimer::singleShot(0, [answer] { answer(true, "4.0.21\nhttps://pendlecott.test/u\n"); });
    };
    Check();
    // The upgrade label is hidden, not shown empty.
    EXPECT_EQ(shown, (QStringList { noUpdate, QStringLiteral("(hidden)") }));
}

TEST_F(UpdateCommand, AServerOnThisMachineIsAskedForTheMajorVersionsFile)
{
    // No fetcher is set in this test, so the request really goes over a socket. The server has to
    // live until Check has returned.
    LoopbackServer server("4.2.3\nhttps://pendlecott.test/u\n", true);
    OwnSettings().setValue(QStringLiteral("UpdateServer"), server.Address());
    Check();
    // The comparison of the whole list also proves that the file was asked for just once.
    EXPECT_EQ(server.paths, QStringList { QStringLiteral("/Quorvanta/updates/v4/QuorvantaUpdate.txt") });
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join('\n'));
    EXPECT_EQ(shown.value(0), Link("https://pendlecott.test/u", "Version 4.2.3 is now available."));
}

TEST_F(UpdateCommand, ASilentOrAbsentServerEndsInTheConnectionErrorWhileTheWindowKeepsWorking)
{
    UpdateCheck::timeout = 500;
    LoopbackServer silent("", false);
    quint16 closedPort = 0;
    {
        // Finds a free port and gives it up again at the end of the block, so that connecting to
        // it is refused.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    for (const QString& address : { silent.Address(), QStringLiteral("http://127.0.0.1:%1").arg(closedPort) }) {
        OwnSettings().setValue(QStringLiteral("UpdateServer"), address);
        // Counts timer events during the check, as proof that the window's event loop is not
        // blocked.
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start(20);
        QElapsedTimer clock;
        clock.start();
        Check();
        // Far below the usual limit of 20000, so the shortened one must have taken effect.
        EXPECT_LT(clock.elapsed(), 5000) << qPrintable(address);
        // A refused connection can end before many ticks have passed, so only the silent server is
        // a fair measure: 500 ms at one tick every 20 ms gives about 25, which leaves room above
        // 10 on a slow machine.
        if (address == silent.Address()) {
            EXPECT_GT(ticks, 10); // the event loop turned while the request waited
        }
    }
    EXPECT_EQ(warnings, (QStringList { noConnection, noConnection }));
}

TEST(UpdateDialog, ItsLinksOpenInTheBrowser)
{
    LinkCatcher catcher;
    // The upgrade text comes first and the update text second, the reverse of the order in which
    // the labels are clicked below.
    CheckForUpdatesDlg dialog(Link("https://pendlecott.test/g", "An upgrade"),
                              Link("https://pendlecott.test/u", "Version 4.1.0 is now available."));
    dialog.show();
    // The labels need their final layout before a click position can be worked out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    for (const char* name : { "updateLabel", "upgradeLabel" }) {
        auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
        // One letter's width from the left edge and at half height the click lands inside the
        // first word, which is part of the link in both texts.
        const QPoint onLink(label->fontMetrics().horizontalAdvance(QStringLiteral("V")), label->height() / 2);
        QTest::mouseClick(label, Qt::LeftButton, {}, onLink);
    }
    EXPECT_EQ(catcher.urls, (QList<QUrl> { QUrl(QStringLiteral("https://pendlecott.test/u")),
                                           QUrl(QStringLiteral("https://pendlecott.test/g")) }));
    // Following a link must not close the dialog.
    EXPECT_TRUE(dialog.isVisible());
}

class AboutCommand : public ShellFixture
{
};

TEST_F(AboutCommand, ShowsThePictureAndTheVersionAndCloses)
{
    Start();
    QString title;
    QString version;
    bool picture = false;
    ModalAnswerer answerer([&](QWidget* modal) {
        title = modal->windowTitle();
        version = modal->findChild<QLabel*>(QStringLiteral("versionLabel"))->text();
        // This overload returns the pixmap itself instead of a pointer into the label.
        const QPixmap pixmap = modal->findChild<QLabel*>(QStringLiteral("pictureLabel"))->pixmap(Qt::ReturnByValue);
        picture = !pixmap.isNull();
        // Closes the box from the keyboard.
        QTest::keyClick(modal, Qt::Key_Return);
    });
    ASSERT_TRUE(Action("About")->isEnabled());
    Action("About")->trigger();
    // Read without waiting, so the box must have been opened and closed before trigger returned.
    EXPECT_EQ(answerer.Count(), 1);
    EXPECT_EQ(title, QStringLiteral("About Quorvanta"));
    EXPECT_EQ(version, QStringLiteral("Version 4.0.21"));
    EXPECT_TRUE(picture);
}

#include "UpdateCheckTest.moc"
