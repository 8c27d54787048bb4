// The plug-in section of the project file: each loaded plug-in's state framed by its length, read
// back by the plug-in that wrote it and stepped over when the plug-in is gone or reads wrongly.

#include "ModalAnswerer.h"
#include "RecordingController.h"
#include "ShellApplication.h"
#include "TestPaths.h"
#include "methods/MethodsInterface.h"

#include <QBuffer>
#include <QDataStream>
#include <QLibrary>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

QStringList* PluginCalls(QLibrary* library)
{
    using CallsFunction = QStringList* (*)();
    return reinterpret_cast<CallsFunction>(library->resolve("TestPluginCalls"))();
}

class PluginState : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ModalAnswerer answerer([](QWidget* modal) { modal->close(); });
        host.ScanPlugins(TestPaths::TestPluginFolder());
        for (const char* name : { "Good", "alphaClash", "NoMethods" })
            PluginCalls(host.GetStatsModules().value(name))->clear();
        controller.log.clear();
    }

    RecordingController controller;
    MethodsInterface host { &controller };
};

} // namespace

TEST_F(PluginState, EveryPluginsStateIsFramedByItsLengthInBaseNameOrder)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        host.SaveDLLStates(out);
        out << qint32(0x5eed); // what the project writes next
    }
    QDataStream in(bytes);
    qint32 count = 0;
    in >> count;
    EXPECT_EQ(count, 5);
    // Base name, then the length of the payload alone.
    const QList<QPair<QString, qint32>> expected {
        { "BetaClash", 0 }, { "Good", 12 }, { "MissingExport", 0 }, { "NoMethods", 0 }, { "alphaClash", 4 }
    };
    for (const auto& entry : expected) {
        QString name;
        qint32 length = -1;
        in >> name >> length;
        EXPECT_EQ(name, entry.first);
        EXPECT_EQ(length, entry.second) << qPrintable(name);
        in.skipRawData(length);
    }
    qint32 next = 0;
    in >> next;
    EXPECT_EQ(next, 0x5eed);
    EXPECT_TRUE(in.atEnd());
}

TEST_F(PluginState, ReadingGoesOnAfterEachPayloadWhateverThePluginReads)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << qint32(4);
        // A plug-in that is not loaded: skipped by its length.
        out << QStringLiteral("Gone") << qint32(5);
        out.writeRawData("12345", 5);
        // Reads eight bytes of four.
        out << QStringLiteral("alphaClash") << qint32(4) << qint32(7);
        out << QStringLiteral("Good") << qint32(12) << qint32(4) << qint32(5) << qint32(6);
        // Wrote nothing: not called.
        out << QStringLiteral("NoMethods") << qint32(0);
        out << qint32(0x5eed);
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    host.RestoreDLLStates(in, 150000);
    EXPECT_EQ(in.status(), QDataStream::Ok);
    qint32 next = 0;
    in >> next;
    EXPECT_EQ(next, 0x5eed);
    EXPECT_EQ(*PluginCalls(host.GetStatsModules().value("Good")), QStringList { "RestoreDLLState 4 5 6 150000" });
    EXPECT_EQ(*PluginCalls(host.GetStatsModules().value("alphaClash")), QStringList { "RestoreDLLState" });
    EXPECT_TRUE(PluginCalls(host.GetStatsModules().value("NoMethods"))->isEmpty());
    EXPECT_EQ(controller.log, QStringList { "<b>Warning:</b> The method library alphaClash read 8 bytes of its saved "
                                            "state of 4 bytes; the project goes on after the saved state." });
}

TEST_F(PluginState, FilesWithoutASectionReadNothingAndOldRecordsAreSteppedOver)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << qint32(0x5eed);
    }
    QDataStream none(bytes);
    host.RestoreDLLStates(none, 119999);
    qint32 next = 0;
    none >> next;
    EXPECT_EQ(next, 0x5eed);

    // One old method record of a 1.04 file: id, scope, key, name, an int, two parameter lists (one
    // parameter with an interval, a filter and an index; then none) and two value lists.
    QByteArray old;
    {
        QDataStream out(&old, QIODevice::WriteOnly);
        out << qint32(1);
        out << qint32(3) << QStringLiteral("") << QStringLiteral("Key") << QStringLiteral("Name") << qint32(0);
        out << qint32(1) << QStringLiteral("Par") << qint32(2);
        out << qint32(1) << qint8(1) << 0.0 << qint8(0) << 1.0;
        out << qint32(1) << qint32(1) << QStringLiteral("f") << qint32(257) << 0.5 << qint64(9) << QStringLiteral("v")
            << qint32(0) << qint32(1) << qint32(3);
        out << qint32(1) << qint32(4);
        out << qint32(0);
        out << qint32(1) << qint32(2) << 1.5 << qint64(3) << QStringLiteral("t");
        for (int i = 0; i < 6; ++i)
            out << qint32(i);
        out << qint8(1);
        out << qint32(0);
        out << qint32(0x5eed);
    }
    QDataStream in(old);
    host.RestoreDLLStates(in, 104000);
    EXPECT_EQ(in.status(), QDataStream::Ok);
    next = 0;
    in >> next;
    EXPECT_EQ(next, 0x5eed);
}

TEST_F(PluginState, ALengthBeyondTheEndFailsTheStream)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << qint32(1) << QStringLiteral("Gone") << qint32(1000000);
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    host.RestoreDLLStates(in, 150000);
    EXPECT_NE(in.status(), QDataStream::Ok);
}
