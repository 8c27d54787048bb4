// The built program as separate processes: instances sharing the cache folder, a crashed
// instance's leftovers, fatal signals, and failures inside the event loop.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include "TestPaths.h"

namespace {

// Generous: the sanitizer build starts slowly on a loaded machine, and only a failing test waits
// this long.
constexpr int startTimeout = 180000;

// A home folder of its own, whose settings turn the welcome dialog off unless asked for; the
// program keeps its data folder below it and its shared cache folder in that.
class ProgramHome
{
public:
    explicit ProgramHome(bool welcome = false)
    {
        QDir().mkpath(home.filePath(QStringLiteral(".config/Pendlecott")));
        QFile settings(home.filePath(QStringLiteral(".config/Pendlecott/Quorvanta.conf")));
        if (settings.open(QIODevice::WriteOnly))
            settings.write(welcome ? "[General]\n" : "[General]\nNoWelcome=true\n");
    }

    QString DataFolder() const { return home.filePath(QStringLiteral(".cache/Quorvanta")); }
    QString CacheFolder() const { return DataFolder() + QStringLiteral("/.cache"); }
    int BlockStores() const
    {
        return QDir(CacheFolder()).entryList({ QStringLiteral("DM*.tmp") }, QDir::Files | QDir::Hidden).size();
    }

    // With watch, the probe names the modal dialogs it sees and leaves them open.
    std::unique_ptr<QProcess> Start(const QString& program, const QString& fault = QString(),
                                    const QStringList& arguments = {}, bool watch = false) const
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : { "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_DIRS" })
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The program reports fatal signals itself; the leak check is the in-process tests' matter.
        environment.insert(
            QStringLiteral("ASAN_OPTIONS"),
            QStringLiteral("detect_leaks=0:handle_segv=0:allow_user_segv_handler=1:detect_odr_violation=0"));
        if (!fault.isEmpty())
            environment.insert(QStringLiteral("QV_PROBE_FAULT"), fault);
        if (watch)
            environment.insert(QStringLiteral("QV_PROBE_MODALS"), QStringLiteral("watch"));
        process->setProcessEnvironment(environment);
        process->start(program, arguments);
        process->waitForStarted();
        return process;
    }

    // Waits until the given number of instances have started their block stores.
    bool WaitForStores(int count) const
    {
        return QTest::qWaitFor([this, count] { return BlockStores() >= count; }, startTimeout);
    }

    QTemporaryDir home;
};

void Touch(const QString& path)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("x");
}

// Ends the process as the desktop ends it at logout (or Ctrl+C in its terminal); its exit code, or
// -1000 when it did not end.
int Terminate(QProcess& process, int signalNumber = SIGTERM)
{
    ::kill(pid_t(process.processId()), signalNumber);
    if (!process.waitForFinished(startTimeout))
        return -1000;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1000;
}

} // namespace

// The second instance finds the first one's lock: it deletes neither the first one's temporary
// files in the data folder nor anything in the shared cache folder, now or when it ends.
TEST(Instances, ASecondInstanceLeavesTheFirstOnesFilesAlone)
{
    ProgramHome home;
    auto first = home.Start(TestPaths::Program());
    ASSERT_TRUE(home.WaitForStores(1));
    Touch(home.CacheFolder() + QStringLiteral("/first.bin"));
    Touch(home.DataFolder() + QStringLiteral("/DMA123.TMP"));

    auto second = home.Start(TestPaths::Program());
    ASSERT_TRUE(home.WaitForStores(2));
    EXPECT_TRUE(QFile::exists(home.CacheFolder() + QStringLiteral("/first.bin")));
    EXPECT_TRUE(QFile::exists(home.DataFolder() + QStringLiteral("/DMA123.TMP")));

    EXPECT_EQ(Terminate(*second), 0);
    EXPECT_TRUE(QFile::exists(home.CacheFolder() + QStringLiteral("/first.bin")));
    EXPECT_EQ(home.BlockStores(), 1);

    EXPECT_EQ(Terminate(*first), 0);
    EXPECT_FALSE(QFileInfo::exists(home.CacheFolder()));
}

// A crashed instance holds no live lock: the next start empties the cache folder and sweeps the
// temporary files. Links are removed as links; what they point to stays.
TEST(Instances, ACrashedInstancesFilesGoAtTheNextStartButNotWhatLinksPointTo)
{
    ProgramHome home;
    QTemporaryDir outside;
    Touch(outside.filePath(QStringLiteral("keep.txt")));
    QDir().mkpath(outside.filePath(QStringLiteral("folder")));
    Touch(outside.filePath(QStringLiteral("folder/keep too.txt")));

    auto crashed = home.Start(TestPaths::Program());
    ASSERT_TRUE(home.WaitForStores(1));
    crashed->kill();
    crashed->waitForFinished();
    const QString cache = home.CacheFolder();
    QDir().mkpath(cache + QStringLiteral("/sub/deeper"));
    Touch(cache + QStringLiteral("/sub/deeper/left.bin"));
    Touch(home.DataFolder() + QStringLiteral("/old.TMP"));
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("folder")), cache + QStringLiteral("/folder link")));
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("keep.txt")), cache + QStringLiteral("/file link")));

    auto next = home.Start(TestPaths::Program());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !QFileInfo::exists(cache + QStringLiteral("/sub")) && home.BlockStores() == 1; }, startTimeout));
    EXPECT_FALSE(QFileInfo(cache + QStringLiteral("/folder link")).isSymLink());
    EXPECT_FALSE(QFileInfo(cache + QStringLiteral("/file link")).isSymLink());
    EXPECT_FALSE(QFile::exists(home.DataFolder() + QStringLiteral("/old.TMP")));
    EXPECT_TRUE(QFile::exists(outside.filePath(QStringLiteral("keep.txt"))));
    EXPECT_TRUE(QFile::exists(outside.filePath(QStringLiteral("folder/keep too.txt"))));

    EXPECT_EQ(Terminate(*next), 0);
    EXPECT_FALSE(QFileInfo::exists(cache));
    EXPECT_TRUE(QFile::exists(outside.filePath(QStringLiteral("folder/keep too.txt"))));
}

TEST(Instances, InterruptClosesTheWindowLikeItsCloseButton)
{
    ProgramHome home;
    auto program = home.Start(TestPaths::Program());
    ASSERT_TRUE(home.WaitForStores(1));
    EXPECT_EQ(Terminate(*program, SIGINT), 0);
    EXPECT_FALSE(QFileInfo::exists(home.CacheFolder()));
    // The last folder of the file dialogs is written back as the window goes.
    QSettings settings(home.home.filePath(QStringLiteral(".config/Pendlecott/Quorvanta.conf")), QSettings::IniFormat);
    EXPECT_TRUE(settings.contains(QStringLiteral("LastPath")));
}

// SIGTERM ends the program within 5 s with exit code 0 whatever it is doing: the welcome dialog
// at start, a message box (the warning about a damaged project named at start-up), a method run.
// Nobody can answer on the offscreen platform, so nothing is asked. The probe says when the program has come to each state; the program itself is ended once
// it has started its block store, just before its welcome dialog.
TEST(Instances, TerminateEndsTheProgramFromAModalDialogOrARun)
{
    const struct
    {
        const char* state;
        bool probe;
        bool welcome;
        bool damagedProject;
        const char* fault;
        const char* shown; // what the probe prints once the state is reached
    } cases[] = {
        { "welcome dialog", true, true, false, "", "MODAL WelcomeDlg" },
        { "message box", true, false, true, "", "MODAL QMessageBox" },
        { "method run", true, false, false, "run", "RUNNING" },
        { "welcome dialog of the program itself", false, true, false, "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        ProgramHome home(c.welcome);
        QStringList arguments;
        if (c.damagedProject) {
            // The version text "4.0.21", then a header whose length is more than the file holds.
            const QString path = home.home.filePath(QStringLiteral("damaged.qzp"));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray::fromHex("0000000c0034002e0030002e00320031") + QByteArray(7, '\x7f'));
            file.close();
            arguments.append(path);
        }
        auto program = c.probe ? home.Start(TestPaths::FaultProbe(), QString::fromLatin1(c.fault), arguments, true)
                               : home.Start(TestPaths::Program(), QString(), arguments);
        QByteArray output;
        if (c.probe) {
            // No event loop runs here to read the pipe: the process is waited on for its output.
            const bool reached = QTest::qWaitFor(
                [&] {
                program->waitForReadyRead(100);
                output += program->readAllStandardOutput();
                return output.contains(c.shown);
                },
                startTimeout);
            ASSERT_TRUE(reached) << output.constData();
        } else {
            ASSERT_TRUE(home.WaitForStores(1));
        }
        ::kill(pid_t(program->processId()), SIGTERM);
        const bool ended = program->waitForFinished(5000);
        EXPECT_TRUE(ended) << "still running 5 s after SIGTERM; it printed:\n" << output.constData();
        if (!ended) {
            program->kill();
            program->waitForFinished();
            continue;
        }
        EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program->exitCode(), 0) << (output + program->readAllStandardOutput()).constData();
        EXPECT_FALSE(QFileInfo::exists(home.CacheFolder()));
    }
}

TEST(FatalSignals, SegmentationFaultPrintsTheStackAndExitsWithMinusOne)
{
    ProgramHome home;
    auto program = home.Start(TestPaths::Program());
    ASSERT_TRUE(home.WaitForStores(1));
    ::kill(pid_t(program->processId()), SIGSEGV);
    ASSERT_TRUE(program->waitForFinished(startTimeout));
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), 255);
    const QString errors = QString::fromLocal8Bit(program->readAllStandardError());
    EXPECT_TRUE(errors.contains(QStringLiteral("Fatal signal SIGSEGV (11)\nCall stack:\n  "))) << qPrintable(errors);
    // The stack names the program's own functions.
    EXPECT_TRUE(errors.contains(QStringLiteral("QuorvantaMain"))) << qPrintable(errors);
}

namespace {

struct ProbeRun
{
    int exitCode = -1000;
    QString output;
    int dialogs = 0;
};

ProbeRun RunProbe(const QString& fault)
{
    ProgramHome home;
    auto probe = home.Start(TestPaths::FaultProbe(), fault);
    ProbeRun run;
    if (!probe->waitForFinished(startTimeout))
        return run;
    run.exitCode = probe->exitStatus() == QProcess::NormalExit ? probe->exitCode() : -1000;
    run.output = QString::fromLocal8Bit(probe->readAllStandardOutput());
    run.dialogs = run.output.count(QStringLiteral("DIALOG "));
    return run;
}

// The line of the probe's failing check, read from its source.
int AssertionLine()
{
    QFile source(TestPaths::Source(QStringLiteral("tests/probes/QuorvantaFaultProbe.cpp")));
    if (!source.open(QIODevice::ReadOnly))
        return -1;
    QTextStream in(&source);
    for (int line = 1; !in.atEnd(); ++line)
        if (in.readLine().trimmed() == QStringLiteral("VELT_ASSERT(probeCount < 0);"))
            return line;
    return -1;
}

} // namespace

TEST(EventLoopFailures, AnExceptionFromAnEventHandlerGivesOneBoxAndExitCodeMinusOne)
{
    const ProbeRun run = RunProbe(QStringLiteral("exception"));
    EXPECT_EQ(run.exitCode, 255);
    EXPECT_EQ(run.dialogs, 1) << qPrintable(run.output);
    EXPECT_TRUE(run.output.contains(QStringLiteral("DIALOG QMessageBox: Application error"))) << qPrintable(run.output);
    EXPECT_TRUE(
        run.output.contains(QStringLiteral("Quorvanta has encountered an illegal internal condition and must close "
                                           "immediately.  We apologize for any inconvenience.")))
        << qPrintable(run.output);
}

TEST(FatalSignals, AStackOverflowIsNamedAndEndsTheProgram)
{
    ProgramHome home;
    auto probe = home.Start(TestPaths::FaultProbe(), QStringLiteral("overflow"));
    ASSERT_TRUE(probe->waitForFinished(startTimeout));
    EXPECT_EQ(probe->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe->exitCode(), 255);
    const QString errors = QString::fromLocal8Bit(probe->readAllStandardError());
    EXPECT_TRUE(
        errors.contains(QStringLiteral("Fatal signal SIGSEGV (11): Stack overflow\nCall stack:\nStack overflow\n")))
        << qPrintable(errors.right(2000));
}

TEST(EventLoopFailures, AFailedCheckShowsItsConditionSourceAndLineInTheErrorDialog)
{
    const int line = AssertionLine();
    ASSERT_GT(line, 0);
    const ProbeRun run = RunProbe(QStringLiteral("assertion"));
    EXPECT_EQ(run.exitCode, 255);
    EXPECT_EQ(run.dialogs, 1) << qPrintable(run.output);
    EXPECT_TRUE(run.output.contains(QStringLiteral("DIALOG VELTExceptionDlg"))) << qPrintable(run.output);
    const QString expected =
        QStringLiteral("\"probeCount < 0\"\n(tests/probes/QuorvantaFaultProbe.cpp, line %1)\n\nCall stack:\n")
            .arg(line);
    EXPECT_TRUE(run.output.contains(expected)) << qPrintable(run.output);
}
