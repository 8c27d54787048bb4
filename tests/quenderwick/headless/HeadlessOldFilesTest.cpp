#include "HeadlessAPI.h"
#include "ProjectDataStore.h"
#include "VersionNumbers.h"

#include "InstalledController.h"

#include <QColor>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Files of older versions, built field by field as those versions wrote them, with no geography:
// what differs between them is which sections follow the geography count.

namespace {
class HeadlessOldFiles : public InstalledController
{
protected:
    void TearDown() override
    {
        VELT_UnloadProject();
        loadingVersionNumber = serializationVersionNumber;
        InstalledController::TearDown();
    }

    struct Layout
    {
        const char* text;
        int v;
        int stream;
        bool blocks;     // a block section follows the geographies
        bool compressed; // its blocks are compressed
        bool models;     // the variogram models close the file
    };

    // The file of a version: front, no geography, then the sections the layout names. The blocks
    // written are the ones the store holds when this is called.
    QByteArray File(const Layout& layout)
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(layout.stream);
        out << QString::fromLatin1(layout.text);
        if (layout.v >= 107000)
            out << QStringLiteral("Glimmerax VELT");
        out << QColor(255, 146, 0) << qint8(1) << qint8(1) << qint8(0) << qint8(0) << qint32(0) << qint32(0)
            << qint32(0);
        if (layout.v < 103000)
            out << qint32(0);
        out << qint32(0); // no geography
        if (layout.blocks) {
            EXPECT_TRUE(SaveProjectData(out, layout.compressed));
        }
        if (layout.models)
            controller.SaveNonconditionalVariogramModelsToStream(out);
        return bytes;
    }

    bool Load(const QByteArray& bytes)
    {
        const QString path = dir.filePath(QStringLiteral("old.qzp"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        return VELT_LoadProject(path);
    }

    QTemporaryDir dir;
};

TEST_F(HeadlessOldFiles, EachVersionReadsTheSectionsItWrote)
{
    // Sections by version: blocks from 1.80.05, compressed from 1.80.50; models from 1.50.
    const Layout layouts[] = {
        { "1.02.0", 102000, 6, false, false, false }, { "1.06.0", 106000, 6, false, false, false },
        { "1.40.0", 140000, 8, false, false, false }, { "1.60.0", 160000, 8, false, false, true },
        { "1.80.5", 180005, 8, true, false, true },   { "1.80.49", 180049, 10, true, false, true },
        { "1.80.50", 180050, 10, true, true, true },  { "4.00.021", 400021, 16, true, true, true },
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.text);
        ResetDataManager();
        const int first = SaveDataBlock(QByteArray("first block"));
        const int second = SaveDataBlock(QByteArray(300, 'x'));
        const QByteArray bytes = File(layout);
        ASSERT_TRUE(Load(bytes));
        EXPECT_EQ(layout.v, loadingVersionNumber);
        EXPECT_TRUE(controller.GetGeoData().isEmpty());
        // The load resets the store first; only a block section brings the blocks back.
        QByteArray block;
        EXPECT_EQ(layout.blocks, ReadDataBlock(first, block));
        if (layout.blocks) {
            EXPECT_EQ(QByteArray("first block"), block);
            ASSERT_TRUE(ReadDataBlock(second, block));
            EXPECT_EQ(QByteArray(300, 'x'), block);
        }
        // Every file that ends early is refused.
        if (layout.blocks || layout.models) {
            EXPECT_FALSE(Load(bytes.left(bytes.size() - 1)));
        }
    }

    // The section's form follows the version: compressed blocks in a 1.80.49 file do not come back.
    ResetDataManager();
    const int first = SaveDataBlock(QByteArray("first block"));
    const QByteArray mislabelled = File({ "1.80.49", 180049, 10, true, true, true });
    QByteArray block;
    EXPECT_FALSE(Load(mislabelled) && ReadDataBlock(first, block) && block == QByteArray("first block"));
}
} // namespace
