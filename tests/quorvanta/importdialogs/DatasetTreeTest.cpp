// The dataset tree of the group-datasets dialog: filling and reading back, grouping with its name
// proposal, moving, copying and pasting stamps, and drags, which only this tree may start.

#include "DialogScript.h"
#include "ShellApplication.h"
#include "dialogs/DBFDatasetView.h"
#include "dialogs/DatasetItem.h"
#include "dialogs/GroupDatasetsDlg.h"
#include "dialogs/ImportTimeFormat.h"

#include <QDrag>
#include <QInputDialog>
#include <QMimeData>
#include <QTimer>

namespace {

// Registered while statics are initialised, so before the tests run. GoogleTest takes ownership of
// the environment and deletes it at the end; nothing here may delete it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// The two flags of a stamp say whether its start and its end belong to it, so the default one
// reads [1, 2] in the tree. The type matters to grouping, which refuses a mix of types.
ImportField Column(const QString& name, int column, int type = 1, TimeStamp stamp = TimeStamp(1, 2, true, true))
{
    return ImportField { name, column, type, stamp };
}

// A group of one field appears as a plain top-level row. Group and field start with the same name
// but hold it separately: renaming the row changes the group's name and leaves the field's.
DatasetGroup Single(const QString& name, int column, int type = 1)
{
    return DatasetGroup { name, { Column(name, column, type) } };
}

// The dialog is never run modally here: the tests call the tree's methods or send it events
// directly, and the script answers the prompts and boxes that open meanwhile.
class DatasetTree : public ::testing::Test
{
protected:
    // Adds to the rows already in the tree instead of replacing them; a test that needs a fresh
    // start clears the tree first.
    void Fill(const QList<DatasetGroup>& groups) { dialog.SetDatasetGroups(groups, PlainNumber); }

    // Searches members as well as top-level rows, so a name must be unique in the whole tree. A
    // missing row is reported and comes back as null.
    QTreeWidgetItem* Row(const QString& name) const
    {
        const QList<QTreeWidgetItem*> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        EXPECT_EQ(found.size(), 1) << name.toStdString();
        return found.value(0);
    }

    // Rows are selected one by one in the order of the names, which may differ from their order on
    // screen; grouping uses this order for the new group's members.
    void Select(const QStringList& names)
    {
        tree->clearSelection();
        for (const QString& name : names)
            Row(name)->setSelected(true);
    }

    // The rows top to bottom, members indented by a blank.
    QStringList Shown() const
    {
        QStringList rows;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            rows.append(tree->topLevelItem(i)->text(0));
            for (int k = 0; k < tree->topLevelItem(i)->childCount(); ++k)
                rows.append(QStringLiteral(" ") + tree->topLevelItem(i)->child(k)->text(0));
        }
        return rows;
    }

    QList<DatasetGroup> Accepted()
    {
        dialog.accept();
        return dialog.GetDatasetGroups();
    }

    // Answers the name prompt with the text, remembering the proposal.
    void AnswerName(const QString& text)
    {
        // One call answers one prompt, and further calls queue up for the prompts after it. The
        // class name is the key, which is what makes the static cast below valid.
        script.On("QInputDialog", [this, text](QWidget* modal) {
            auto* input = static_cast<QInputDialog*>(modal);
            proposals.append(input->textValue());
            input->setTextValue(text);
            // Queued, so that the prompt closes from its own event loop after the step has
            // returned.
            QMetaObject::invokeMethod(input, &QDialog::accept, Qt::QueuedConnection);
        });
    }

    // Declared before the tree pointer, whose initialiser searches this dialog; members are
    // destroyed in reverse, so it also outlives the script.
    GroupDatasetsDlg dialog;
    DBFDatasetView* tree = dialog.findChild<DBFDatasetView*>(QStringLiteral("mDatasetListView"));
    DialogScript script;
    QStringList proposals;
};

} // namespace

TEST_F(DatasetTree, SinglesComeFirstAndGroupsShowTheirColumnsReversed)
{
    Fill({ Single("a", 0), DatasetGroup { "b", { Column("b1", 1), Column("b2", 2), Column("b3", 3) } },
           Single("c", 4) });
    EXPECT_EQ(Shown(), (QStringList { "a", "c", "b", " b3", " b2", " b1" }));
    EXPECT_FALSE(Row("a")->icon(0).isNull());
    Row("a")->setText(0, QStringLiteral("alpha"));
    // Reading back follows the rows as shown, so b's columns 1, 2, 3 return as 3, 2, 1 and the
    // single c comes before b.
    const QList<DatasetGroup> groups = Accepted();
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].name, QStringLiteral("alpha"));
    EXPECT_EQ(groups[0].fields.front().name, QStringLiteral("a"));
    EXPECT_EQ(groups[1].name, QStringLiteral("c"));
    EXPECT_EQ(groups[2].name, QStringLiteral("b"));
    ASSERT_EQ(groups[2].fields.size(), 3);
    EXPECT_EQ(groups[2].fields[0].column, 3);
    EXPECT_EQ(groups[2].fields[2].column, 1);

    // A second dialog without groups: there is nothing to import, so OK must be disabled.
    GroupDatasetsDlg empty;
    empty.SetDatasetGroups({}, DateOnly);
    EXPECT_FALSE(empty.findChild<QPushButton*>(QStringLiteral("OKButton"))->isEnabled());
}

TEST_F(DatasetTree, GroupProposesTheCommonPrefixAndAFreeName)
{
    struct Case
    {
        QStringList rows;
        QStringList selected;
        QString proposal;
    };
    // Both names share "pop_", which is proposed while it is free. If a row has that name, a
    // number from 2 upwards is appended: "pop_2", then "pop_3" when that is taken too. Without a
    // common prefix the proposal is empty.
    const Case cases[] = { { { "pop_1990", "pop_2000" }, { "pop_1990", "pop_2000" }, "pop_" },
                           { { "pop_1990", "pop_2000", "pop_" }, { "pop_1990", "pop_2000" }, "pop_2" },
                           { { "pop_1990", "pop_2000", "pop_", "pop_2" }, { "pop_1990", "pop_2000" }, "pop_3" },
                           { { "abc", "xyz" }, { "abc", "xyz" }, "" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows.join(",").toStdString());
        tree->clear();
        QList<DatasetGroup> groups;
        for (int i = 0; i < c.rows.size(); ++i)
            groups.append(Single(c.rows[i], i));
        Fill(groups);
        proposals.clear();
        AnswerName(QString()); // an empty name makes no group
        Select(c.selected);
        // Returns only after the prompt has been answered in its nested event loop, so the
        // proposal is already recorded on the next line.
        tree->Group();
        EXPECT_EQ(proposals, QStringList { c.proposal });
        EXPECT_EQ(tree->topLevelItemCount(), c.rows.size());
    }

    tree->clear();
    // Types 1 and 2 differ, so the refusal has to come before any prompt, and no name is queued.
    // The whole list of boxes is compared, which also shows that the empty names above raised no
    // message.
    Fill({ Single("d1", 0, 1), Single("d2", 1, 2) });
    Select({ "d1", "d2" });
    tree->Group();
    EXPECT_EQ(script.boxes,
              QStringList { "Quorvanta: These datasets can't be grouped because they're not all the same data type" });
    EXPECT_EQ(tree->topLevelItemCount(), 2);
}

TEST_F(DatasetTree, GroupingAGroupsMembersReplacesItAndUngroupRestoresThem)
{
    Fill({ Single("x", 0), DatasetGroup { "old", { Column("m1", 1), Column("m2", 2) } } });
    AnswerName(QStringLiteral("new"));
    // The group shows m2 above m1 at this point, as filling reverses the columns. Taking both out
    // leaves "old" without members, and it disappears.
    Select({ "m1", "m2" });
    tree->Group();
    // Members join in the order they were selected.
    EXPECT_EQ(Shown(), (QStringList { "x", "new", " m1", " m2" }));
    // A taken name is refused and asked again.
    AnswerName(QStringLiteral("x"));
    // Serves the second prompt, the one that follows the refusal of "x".
    AnswerName(QStringLiteral("other"));
    Select({ "m1", "m2" });
    tree->Group();
    EXPECT_EQ(script.boxes.last(), QStringLiteral("Quorvanta: That name is already used by another dataset or group"));
    EXPECT_EQ(Shown(), (QStringList { "x", "other", " m1", " m2" }));
    Select({ "other" });
    tree->Ungroup();
    EXPECT_EQ(Shown(), (QStringList { "x", "m1", "m2" }));
}

TEST_F(DatasetTree, AnEdgeRowHoldsBackTheOtherRowsOfItsParent)
{
    // Columns are given backwards because filling reverses them.
    Fill({ Single("a", 0), Single("b", 1),
           DatasetGroup { "g", { Column("g3", 3), Column("g2", 2), Column("g1", 1) } } });
    // Shown: a, b, g with g1, g2, g3.
    Select({ "g1", "g3", "b" });
    // Each parent is judged by itself. g1 is already first in g, so g3 stays as well, while b at
    // the top level is free to pass a.
    tree->MoveItemUp();
    EXPECT_EQ(Shown(), (QStringList { "b", "a", "g", " g1", " g2", " g3" }));
    // g is the last top-level row and can't go down, so a stays too, although it has room.
    Select({ "a", "g" });
    tree->MoveItemDown();
    EXPECT_EQ(Shown(), (QStringList { "b", "a", "g", " g1", " g2", " g3" }));
    Select({ "b" });
    tree->MoveItemDown();
    EXPECT_EQ(Shown(), (QStringList { "a", "b", "g", " g1", " g2", " g3" }));
}

TEST_F(DatasetTree, PastedStampsAreTheCopiedRowsStampsAtPasteTime)
{
    QList<ImportField> members;
    for (int i = 0; i < 5; ++i)
        members.append(Column(QStringLiteral("m%1").arg(i), i));
    Fill({ Single("s1", 10), Single("s2", 11), DatasetGroup { "g", members } });
    // The cast relies on the tree making its rows as DatasetItem, which is needed to set a stamp
    // directly.
    auto* s1 = static_cast<DatasetItem*>(Row("s1"));
    auto* s2 = static_cast<DatasetItem*>(Row("s2"));
    s1->SetTimeStamp(TimeStamp(10, 20, true, false), PlainNumber);
    Select({ "s1", "s2" });
    QTest::keyClick(tree, Qt::Key_C, Qt::ControlModifier);
    // Changed between copy and paste: the paste must show [30, 40], so copying remembers the rows
    // and not their stamps.
    s2->SetTimeStamp(TimeStamp(30, 40, true, true), PlainNumber);
    // With the group's own row selected, the paste goes to its members.
    Select({ "g" });
    QTest::keyClick(tree, Qt::Key_V, Qt::ControlModifier);
    // Shown members are m4 .. m0: the first takes s1's stamp, the rest repeat s2's changed one.
    const QTreeWidgetItem* group = Row("g");
    EXPECT_EQ(group->child(0)->text(1), QStringLiteral("[10, 20)"));
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(group->child(i)->text(1), QStringLiteral("[30, 40]")) << i;

    // Plain V pastes nothing; Ctrl+C over two groups remembers nothing.
    s1->SetTimeStamp(TimeStamp(1, 2, true, true), PlainNumber);
    Select({ "s1" });
    QTest::keyClick(tree, Qt::Key_V);
    EXPECT_EQ(s1->text(1), QStringLiteral("[1, 2]"));
    Fill({ DatasetGroup { "h", { Column("h1", 20), Column("h2", 21) } } });
    Select({ "g", "h" });
    QTest::keyClick(tree, Qt::Key_C, Qt::ControlModifier);
    Select({ "s1" });
    QTest::keyClick(tree, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(s1->text(1), QStringLiteral("[1, 2]"));
}

TEST_F(DatasetTree, ADropFromOutsideTheTreeIsRefused)
{
    Fill({ Single("a", 0), Single("b", 1), DatasetGroup { "g", { Column("g1", 2), Column("g2", 3) } } });
    dialog.show();
    // A payload naming rows of this tree, but not dragged from it (as another program could offer).
    QByteArray payload;
    QDataStream stream(&payload, QIODevice::WriteOnly);
    // QDataStream writes big-endian unless told otherwise; the payload uses the machine's own
    // order.
    stream.setByteOrder(QSysInfo::ByteOrder == QSysInfo::BigEndian ? QDataStream::BigEndian
                                                                   : QDataStream::LittleEndian);
    // The address is that of a live row of this tree, so the refusal can't be put down to an
    // unknown row.
    stream << qint32(1) << quint64(reinterpret_cast<quintptr>(Row("a")));
    QMimeData data;
    data.setData(QString::fromLatin1(DBFDatasetView::mimeType), payload);
    const QPoint target = tree->visualItemRect(Row("g1")).center();
    QDragEnterEvent enter(target, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    // Sent although the enter event was refused: the drop has to be turned down as well, and the
    // rows must stay as they were.
    QDropEvent drop(target, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_EQ(Shown(), (QStringList { "a", "b", "g", " g2", " g1" }));
}
