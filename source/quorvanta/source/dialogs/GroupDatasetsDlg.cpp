/*
 * Lets the user combine datasets into time-dynamic groups by editing a two-level tree.
 * SetDatasetGroups fills the tree, the buttons work on the view directly, and accept reads the
 * tree back into mGroups. The class of a top-level row tells its kind: a DatasetItem is a single
 * dataset, and a plain tree item is a group with DatasetItem children. SetDatasetGroups and
 * ReadTree both depend on that rule.
 */
#include "dialogs/GroupDatasetsDlg.h"

#include "DialogButtonRow.h"
#include "base/ErrorReporting.h"
#include "base/HelpPages.h"
#include "dialogs/DBFDatasetView.h"
#include "dialogs/DatasetItem.h"
#include "velt_error.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A code not listed gives an empty icon, so the row shows its text alone.
QIcon DataTypeIcon(int dataType)
{
    switch (dataType) {
    case 4: return QIcon(QStringLiteral(":/data view images/stringdata.png"));
    case 2: return QIcon(QStringLiteral(":/data view images/integerdata.png"));
    case 1: return QIcon(QStringLiteral(":/data view images/decimaldata.png"));
    default: return QIcon();
    }
}

// Qt makes push buttons in a dialog auto-default, so Enter could press one of them. Both settings
// are turned off here, and in the constructor for the Help, OK and Cancel buttons too.
QPushButton* Button(const char* name, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

GroupDatasetsDlg::GroupDatasetsDlg()
    : QDialog(nullptr, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint),
      mDatasetListView(new DBFDatasetView(this))
{
    setObjectName(QStringLiteral("groupdatasetsdlgbase"));
    setWindowTitle(tr("Set dataset time stamps"));
    setWindowIcon(QIcon(QStringLiteral(":/application.png")));
    resize(394, 450);
    mDatasetListView->setObjectName(QStringLiteral("mDatasetListView"));
    mDatasetListView->setHeaderLabels({ tr("Dataset"), tr("Time stamp") });

    auto* group = Button("mGroupButton", tr("Group"), this);
    auto* up = Button("mUpButton", QString(), this);
    auto* down = Button("mDownButton", QString(), this);
    auto* ungroup = Button("mUngroupButton", tr("Ungroup"), this);
    up->setIcon(QIcon(QStringLiteral(":/dialog images/uparrow.png")));
    down->setIcon(QIcon(QStringLiteral(":/dialog images/downarrow.png")));
    up->setIconSize(QSize(40, 20));
    down->setIconSize(QSize(40, 20));
    // The four buttons call the view's own slots; the dialog keeps no copy of the grouping and
    // learns of changes only when ReadTree runs.
    connect(group, &QPushButton::clicked, mDatasetListView, &DBFDatasetView::Group);
    connect(ungroup, &QPushButton::clicked, mDatasetListView, &DBFDatasetView::Ungroup);
    connect(up, &QPushButton::clicked, mDatasetListView, &DBFDatasetView::MoveItemUp);
    connect(down, &QPushButton::clicked, mDatasetListView, &DBFDatasetView::MoveItemDown);

    auto* label = new QLabel(tr("To combine datasets into a single, time-dynamic dataset shift-select them from the "
                                "list and press the group button.  Time stamps can be copied and pasted, and changed "
                                "by double-clicking them."),
                             this);
    label->setObjectName(QStringLiteral("textLabel2"));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(0);
    buttonRow->addWidget(group);
    buttonRow->addStretch();
    buttonRow->addWidget(up);
    buttonRow->addStretch();
    buttonRow->addWidget(down);
    buttonRow->addStretch();
    buttonRow->addWidget(ungroup);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(mDatasetListView);
    layout->addLayout(buttonRow);
    layout->addSpacing(10);
    layout->addWidget(label);
    layout->addSpacing(10);
    layout->addSpacing(20);
    const DialogButtonRow buttons(layout);
    // Kept as a member because SetDatasetGroups switches it on or off later.
    OKButton = buttons.ok;
    OKButton->setObjectName(QStringLiteral("OKButton"));
    for (QPushButton* button : { buttons.help, buttons.ok, buttons.cancel }) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(OKButton, &QPushButton::clicked, this, &GroupDatasetsDlg::accept);
    connect(buttons.cancel, &QPushButton::clicked, this, &GroupDatasetsDlg::reject);
    connect(buttons.help, &QPushButton::clicked, this, &GroupDatasetsDlg::on_helpButton_clicked);
}

// Adds to whatever rows the tree already has; nothing is cleared first.
void GroupDatasetsDlg::SetDatasetGroups(const QList<DatasetGroup>& groups, TimeFormat format)
{
    mDatasetListView->mTimeFormat = format;
    // Counts the single datasets, which are inserted ahead of the groups. Given A with one field,
    // B with three and C with one, the tree shows A, C, B, and ReadTree returns that order rather
    // than the one passed in.
    int singles = 0;
    for (const DatasetGroup& pair : groups) {
        // An entry with exactly one field becomes a row of its own under the entry's name, while
        // members of a group go by their field's name. An entry with no fields takes the other
        // path and becomes a group without children.
        if (pair.fields.size() == 1) {
            auto* row = new DatasetItem(pair.fields.front(), pair.name, format);
            row->setIcon(0, DataTypeIcon(pair.fields.front().dataType));
            row->setFlags(DBFDatasetView::rowFlags);
            mDatasetListView->insertTopLevelItem(singles++, row);
            continue;
        }
        auto* group = new QTreeWidgetItem;
        group->setText(0, pair.name);
        group->setFlags(DBFDatasetView::rowFlags);
        mDatasetListView->addTopLevelItem(group);
        for (int i = pair.fields.size() - 1; i >= 0; --i)
            group->addChild(new DatasetItem(pair.fields[i], pair.fields[i].name, format));
    }
    // An empty tree leaves nothing to accept. This is decided once, after filling.
    OKButton->setEnabled(mDatasetListView->topLevelItemCount() > 0);
}

// Builds one entry for each top-level row, from top to bottom, with the row's current text as its
// name. A group without children gives an entry with an empty field list.
QList<DatasetGroup> GroupDatasetsDlg::ReadTree() const
{
    QList<DatasetGroup> groups;
    for (int i = 0; i < mDatasetListView->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = mDatasetListView->topLevelItem(i);
        DatasetGroup pair { row->text(0), {} };
        if (auto* dataset = dynamic_cast<DatasetItem*>(row)) {
            pair.fields.append(dataset->mColumn);
        } else {
            for (int k = 0; k < row->childCount(); ++k) {
                auto* member = dynamic_cast<DatasetItem*>(row->child(k));
                // A group may hold DatasetItem rows only. Anything else stops the reading, so no
                // partial list is returned.
                if (!member)
                    ThrowAssertion("dsitem", "Source\\GroupDatasetsDlg", __LINE__);
                pair.fields.append(member->mColumn);
            }
        }
        groups.append(pair);
    }
    return groups;
}

void GroupDatasetsDlg::accept()
{
    bool read = false;
    ErrorReporting::RunCommand(tr("in the dataset groups dialog"), [this, &read] {
        // ReadTree finishes before anything is appended, so a failed reading leaves mGroups as it
        // was. The new entries go after those already in the list.
        mGroups.append(ReadTree());
        read = true;
    });
    // The flag is set as the last step of the command, so the dialog stays open unless the whole
    // tree was read.
    if (read)
        QDialog::accept();
}

void GroupDatasetsDlg::on_helpButton_clicked()
{
    HelpPages::OpenHelpPage("Data_Preparation/import/time_stamp/Group_datasets.htm", this);
}
