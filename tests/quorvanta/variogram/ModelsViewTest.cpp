// The variogram models view as a user meets it in the dock: the geographies with their datasets
// that hold models, each model by its name; Rename typed into its box, Duplicate adding "... copy",
// the Delete key removing the selected models; the tree written into a project and read back with
// the same entries and expansion, an entry of a geography the project lacks left out with a line in
// the log; a geography of too few objects refused; defining a model offered only with its dialog.

#include "../mapcanvas/MapFixture.h"

#include "base/ProgramServices.h"
#include "variogram/MVariogramModelsView.h"
#include "variogram/VariogramModelItem.h"

#include "MDataSource.h"

#include <QAction>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

#include "QtWaitsFailTests.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// The tree as text: one line per item, indented by depth, "+" for an expanded item.
QStringList Lines(const QTreeWidget& view)
{
    QStringList lines;
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
        if (item->isHidden())
            return;
        lines << QString(depth * 2, QLatin1Char(' ')) + (item->isExpanded() ? "+" : "") + item->text(0);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < view.topLevelItemCount(); ++i)
        walk(view.topLevelItem(i), 0);
    return lines;
}

} // namespace

class ModelsViewTest : public MapFixture
{
protected:
    void SetUp() override
    {
        MapFixture::SetUp();
        ProgramServices::warningBox = [this](const QString& title, const QString& text) {
            warnings << title + ": " + text;
        };
        VELTBuilder builder(RectInT(Rect2D { 0, 30, 0, 20 }, timeRange(0, 100, true, true)), nullptr, nullptr);
        for (int i = 0; i < 4; ++i)
            builder.CreateChain({ new KRPoint(i * 10, (i % 2) * 20) }, { Range("[0,100]") }, i);
        meuse = Register(builder, QStringLiteral("meuse"));
        ASSERT_TRUE(meuse);
        MVectorDataSource* source = meuse->GetVectorDataSource();
        copper = DataId(
            source->NewVectorDataset(QStringLiteral("copper"), DataTypeCode::Decimal, MVectorDataset::TimeSlice, 1));
        zinc = DataId(
            source->NewVectorDataset(QStringLiteral("zinc"), DataTypeCode::Decimal, MVectorDataset::TimeSlice, 1));
        for (const DataId& id : { copper, zinc })
            ASSERT_TRUE(source->AddTimeSliceValues(id, 0, TimeStamp(0, 100, true, true), QVector<double> { 1, 2, 3, 4 },
                                                   {}, true, true));
        for (const char* name : { "Spherical", "Exponential" }) {
            VariogramModel model;
            model.name = QString::fromLatin1(name);
            model.datasetId = zinc;
            ASSERT_TRUE(source->AddVariogramModel(zinc, model));
        }
        view.resize(300, 400);
        for (MGeoData* geography : controller.GetGeoData())
            view.NewGeographyCreatedSlot(geography);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    void TearDown() override
    {
        ProgramServices::warningBox = nullptr;
        // The menus and boxes the tests opened leave the view the active window: the tests after
        // these find the keyboard and tool tips where a fresh start leaves them.
        view.close();
        QApplication::setActiveWindow(nullptr);
        QCoreApplication::processEvents();
        MapFixture::TearDown();
    }

    QTreeWidgetItem* Item(const QString& text) const
    {
        const QList<QTreeWidgetItem*> found = view.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    // A right click on the item, then the entry of its menu chosen with the keyboard; run then
    // answers whatever modal box the entry opens.
    void Choose(const QString& item, const QString& entry, const std::function<void()>& run = {})
    {
        QTreeWidgetItem* target = Item(item);
        ASSERT_TRUE(target) << item.toStdString();
        view.setCurrentItem(target);
        const QPoint at = view.visualItemRect(target).center();
        bool chosen = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || chosen)
                return;
            chosen = true;
            QAction* wanted = nullptr;
            for (QAction* action : menu->actions()) {
                offered << action->text() + (action->isEnabled() ? "" : " (off)");
                if (action->text() == entry && action->isEnabled())
                    wanted = action;
            }
            menu->close();
            if (!wanted)
                return;
            QTimer::singleShot(0, [run] {
                if (run)
                    run();
            });
            wanted->trigger();
        });
        poll.start(10);
        offered.clear();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
        QApplication::sendEvent(view.viewport(), &event);
        ASSERT_TRUE(chosen);
    }

    QStringList warnings;
    QStringList offered;
    MGeoVectorData* meuse = nullptr;
    DataId copper;
    DataId zinc;
    MVariogramModelsView view;
};

TEST_F(ModelsViewTest, ModelsByGeographyAndDatasetRenamedDuplicatedAndDeleted)
{
    // The squares are polygons and the wells points, both without models; copper has none either.
    EXPECT_EQ(Lines(view),
              (QStringList { "+squares", "+wells", "+meuse", "  zinc", "    Spherical", "    Exponential" }));
    EXPECT_EQ(Item(QStringLiteral("Spherical"))->toolTip(0), QStringLiteral("Spherical"));

    // Without the model dialog, defining and viewing are offered switched off.
    Choose(QStringLiteral("Spherical"), QStringLiteral("Rename"), [] {
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QInputDialog*>(QApplication::activeModalWidget()), 5000);
        auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Model name"));
        EXPECT_EQ(box->labelText(), QStringLiteral("New model name:"));
        QLineEdit* field = box->findChild<QLineEdit*>();
        ASSERT_TRUE(field);
        EXPECT_EQ(field->text(), QStringLiteral("Spherical"));
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("Zinc nugget"));
        QTest::keyClick(field, Qt::Key_Enter);
    });
    EXPECT_EQ(offered, (QStringList { "View (off)", "Rename", "Duplicate", "Remove" }));
    // The model was shown to be clicked: its dataset is open now.
    EXPECT_EQ(Lines(view),
              (QStringList { "+squares", "+wells", "+meuse", "  +zinc", "    Zinc nugget", "    Exponential" }));
    QList<QString> names;
    meuse->GetDataSource()->GetVariogramModelNames(zinc, names);
    EXPECT_EQ(names, (QList<QString> { "Zinc nugget", "Exponential" }));

    Choose(QStringLiteral("Exponential"), QStringLiteral("Duplicate"));
    EXPECT_EQ(Lines(view), (QStringList { "+squares", "+wells", "+meuse", "  +zinc", "    Zinc nugget",
                                          "    Exponential", "    Exponential copy" }));
    Choose(QStringLiteral("meuse"), QStringLiteral("Define new variogram model"));
    EXPECT_EQ(offered, QStringList { "Define new variogram model (off)" });

    // Delete with the geography and two models selected removes the two models only.
    view.clearSelection();
    for (const char* text : { "meuse", "Zinc nugget", "Exponential copy" })
        Item(QString::fromLatin1(text))->setSelected(true);
    const int marks = controller.dirtyMarks;
    QTest::keyClick(&view, Qt::Key_Delete);
    EXPECT_EQ(Lines(view), (QStringList { "+squares", "+wells", "+meuse", "  +zinc", "    Exponential" }));
    EXPECT_GT(controller.dirtyMarks, marks);
    // The last model of a dataset takes its entry with it; the geography stays.
    view.clearSelection();
    Item(QStringLiteral("Exponential"))->setSelected(true);
    QTest::keyClick(&view, Qt::Key_Delete);
    EXPECT_EQ(Lines(view), (QStringList { "+squares", "+wells", "+meuse" }));
    // A key with nothing selected does nothing.
    view.clearSelection();
    view.setCurrentItem(nullptr);
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(view.currentItem(), nullptr);
}

TEST_F(ModelsViewTest, TheTreeComesBackFromTheProjectWithoutGeographiesItLacks)
{
    Item(QStringLiteral("wells"))->setExpanded(false);
    Item(QStringLiteral("zinc"))->setExpanded(true);
    QByteArray bytes;
    const int lostId = controller.GetGeoData().lastKey() + 1;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        view.SaveTree(out);
        // A geography the project does not have, with a model of its own. Ids count on over the
        // tests of the program, so it is the one after the project's last.
        QTreeWidget scratch;
        QTreeWidgetItem lost(&scratch, QStringList { QStringLiteral("gone") });
        lost.write(out);
        out << qint8(1) << qint32(VariogramModelItem::Geography) << qint32(lostId) << DataId(lostId << 16) << qint32(-1)
            << qint32(0);
    }
    // The count of top-level items names one more.
    {
        QDataStream patch(&bytes, QIODevice::ReadWrite);
        patch << qint32(view.topLevelItemCount() + 1);
    }
    MVariogramModelsView read;
    read.resize(300, 400);
    read.show();
    QDataStream in(bytes);
    ASSERT_TRUE(read.Rebuild(in));
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(Lines(read),
              (QStringList { "+squares", "wells", "+meuse", "  +zinc", "    Spherical", "    Exponential" }));
    EXPECT_TRUE(controller.log.join(QLatin1Char('\n')).contains(QStringLiteral("geography %1").arg(lostId)));
    // The pictures follow the kinds again; the record keeps none.
    for (const char* text : { "meuse", "zinc", "Spherical" })
        EXPECT_FALSE(
            read.findItems(QString::fromLatin1(text), Qt::MatchExactly | Qt::MatchRecursive).first()->icon(0).isNull())
            << text;
    // The read tree follows the data source as the first did, once per announcement.
    VariogramModel model;
    model.name = QStringLiteral("Gaussian");
    model.datasetId = copper;
    ASSERT_TRUE(meuse->GetDataSource()->AddVariogramModel(copper, model));
    EXPECT_EQ(Lines(read), (QStringList { "+squares", "wells", "+meuse", "  +zinc", "    Spherical", "    Exponential",
                                          "  +copper", "    Gaussian" }));

    // A record cut short is damage.
    MVariogramModelsView damaged;
    QDataStream cut(bytes.left(bytes.size() / 2));
    EXPECT_FALSE(damaged.Rebuild(cut));
}

// A dataset's entry shows the dataset's name of now: a rename reaches it, and a tree written while
// the dataset had its old name reads back with the new one.
TEST_F(ModelsViewTest, DatasetEntriesShowTheNameTheDatasetHasNow)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        view.SaveTree(out);
    }
    ASSERT_TRUE(meuse->GetDataSource()->SetDisplayName(zinc, "zinc ppm"));
    const QStringList renamed { "+squares", "+wells", "+meuse", "  zinc ppm", "    Spherical", "    Exponential" };
    EXPECT_EQ(Lines(view), renamed);
    MVariogramModelsView read;
    QDataStream in(bytes);
    ASSERT_TRUE(read.Rebuild(in));
    EXPECT_EQ(Lines(read), renamed);
}

TEST_F(ModelsViewTest, DefiningAModelNeedsThreeObjectsAndStoresWhatTheDialogMade)
{
    int asked = 0;
    view.SetModelDialog([&]() -> MVariogramModelsView::ModelDialog {
        return [&](MGeoData& geography, const VariogramModel* preset, const DataId& dataset,
                   QWidget*) -> std::optional<VariogramModel> {
            ++asked;
            VariogramModel made;
            made.name = QStringLiteral("Made for ") + geography.GetName();
            made.datasetId = preset ? preset->datasetId : dataset.isValid() ? dataset : copper;
            return made;
        };
    });
    // The wells are two points.
    Choose(QStringLiteral("wells"), QStringLiteral("Define new variogram model"));
    EXPECT_EQ(warnings,
              QStringList { "Invalid geography: There are too few objects in the selected geography to create a "
                            "variogram model" });
    EXPECT_EQ(asked, 0);
    Choose(QStringLiteral("zinc"), QStringLiteral("Define new variogram model"));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Lines(view), (QStringList { "+squares", "+wells", "+meuse", "  +zinc", "    Spherical", "    Exponential",
                                          "    Made for meuse" }));
}
