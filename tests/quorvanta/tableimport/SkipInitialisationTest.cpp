#include "TableImportFixture.h"
#include "VELT_Progress.h"
#include "importers/GeoEasImporter.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// While a new geography is initialised the progress box's button reads "Skip": pressing it leaves
// out the optional default weight set, and the import goes on to the end.

namespace {
class SkipInitialisationTest : public TableImportFixture
{
protected:
    // Six points with a value each, imported as a new geography that asks for the default weight set
    // under a progress box, as the import dialog runs it. With `pressSkip` the user presses the
    // box's button as soon as it reads "Skip". The labels the button showed are collected.
    bool ImportWithProgress(bool pressSkip, QString& message)
    {
        GeoEasImporter importer(
            Write(QStringLiteral("six.txt"), "six\n3\nx\ny\nv\n0,0,1\n1,0,2\n2,0,3\n0,1,4\n1,1,5\n2,1,6\n"));
        if (!importer.Open(message))
            return false;
        ImportOptions options = NewPoints(0, 1);
        options.createDefaultWeightSet = true;
        VELT_Progress box("Import", "Importing file...", "Cancel");
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            QProgressDialog* dialog = VELT_Progress::Dialog();
            QPushButton* button = dialog ? dialog->findChild<QPushButton*>() : nullptr;
            if (!button)
                return;
            if (labels.isEmpty() || labels.last() != button->text())
                labels.append(button->text());
            if (pressSkip && button->text() == QStringLiteral("Skip") && !pressed) {
                pressed = true;
                dialog->show(); // the box is on screen by the time a user can press it
                QTest::mouseClick(button, Qt::LeftButton);
            }
        });
        user.start(0);
        const bool imported = Import(importer, options, message);
        cancelledAfterwards = VELT_Progress::ProgressBarCanceled();
        return imported;
    }

    QStringList labels;
    bool pressed = false;
    bool cancelledAfterwards = false;
};

TEST_F(SkipInitialisationTest, WithoutAPressTheDefaultWeightSetIsMade)
{
    QString message;
    ASSERT_TRUE(ImportWithProgress(false, message)) << message.toStdString();
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(labels.contains(QStringLiteral("Skip"))) << labels.join("|").toStdString();
    ASSERT_EQ(created->GetSpatialWeightsIds().size(), 1);
    EXPECT_EQ(created->GetSpatialWeightsNames(), (QList<QString> { QStringLiteral("Nearest 5 neighbors") }));
}

TEST_F(SkipInitialisationTest, PressingSkipLeavesTheWeightSetOutAndImportsTheRest)
{
    QString message;
    ASSERT_TRUE(ImportWithProgress(true, message)) << message.toStdString();
    EXPECT_TRUE(pressed);
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->GetSpatialWeightsIds().isEmpty());
    // The import went on after the skipped step: the geography is in the project with all its values.
    EXPECT_EQ(controller->GetVectorGeographies().size(), 1);
    ASSERT_EQ(created->GetObjectCount(), 6u);
    const int v = Dataset(created, "v");
    ASSERT_GE(v, 0);
    for (int o = 0; o < 6; ++o)
        EXPECT_EQ(ValueAt(created, v, o, 0).toDouble(), o + 1.0);
    // The button reads "Cancel" again for the rest, and a press of "Skip" is not taken as a cancel.
    EXPECT_EQ(labels.last(), QStringLiteral("Cancel")) << labels.join("|").toStdString();
    EXPECT_FALSE(cancelledAfterwards);
}
} // namespace
