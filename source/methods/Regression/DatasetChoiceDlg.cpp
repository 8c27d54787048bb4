/*
 * Builds a dialog with a model name and two dataset lists, and moves datasets between the lists
 * until the user accepts. The chosen list holds the model order, while mChosenDatasetIds mirrors
 * its ids so that the available list can leave them out. Moves change those two first; the
 * handlers then call FillAvailableDatasets and ApplyOkRule to bring the rest of the form in line.
 * A subclass decides through IsOffered, CheckAtOk and ApplyOkRule what is offered and when OK
 * works, and calls Start once its own widgets exist.
 */
#include "DatasetChoiceDlg.h"

#include "ApplicationAPI.h"
#include "DialogForm.h"
#include "MListBox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QListWidgetItem* Entry(const QString& name, int id)
{
    auto* item = new QListWidgetItem(name);
    // The id travels with the entry, so two datasets of the same name stay distinct; IdOf reads it
    // back.
    item->setData(Qt::UserRole, id);
    return item;
}

int IdOf(const QListWidgetItem* item) { return item->data(Qt::UserRole).toInt(); }

QPushButton* Arrow(QWidget* parent, const char* objectName, const char* icon)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setIcon(QIcon(QString::fromLatin1(icon)));
    button->setIconSize(QSize(47, 20));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in the name
    // field could then press an arrow.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// Only lays out and connects the widgets. The lists stay empty here, because filling them calls
// the pure virtual IsOffered, which a base class constructor cannot dispatch to the subclass.
DatasetChoiceDlg::DatasetChoiceDlg(int geographyId, const char* formName, const char* title, const char* nameLabel,
                                   const char* chosenName, const char* chosenLabel, const char* helpTopic,
                                   int minimumChosen, const char* collectError)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint),
      mGeographyId(geographyId), mData(geographyId), mHelpTopic(QString::fromLatin1(helpTopic)),
      mMinimumChosen(minimumChosen), mCollectError(QString::fromLatin1(collectError))
{
    setObjectName(QString::fromLatin1(formName));
    setWindowTitle(QString::fromLatin1(title));
    setWindowIcon(QIcon(QStringLiteral(":/application.png")));
    resize(448, 449);
    setMinimumSize(16, 165);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);
    mHeaderLayout = new QGridLayout();
    mHeaderLayout->addWidget(new QLabel(QStringLiteral("Geography name:"), this), 0, 0);
    mGeographyLineEdit = new QLineEdit(this);
    mGeographyLineEdit->setObjectName(QStringLiteral("mGeographyLineEdit"));
    mGeographyLineEdit->setReadOnly(true);
    mGeographyLineEdit->setLayoutDirection(Qt::LeftToRight);
    mHeaderLayout->addWidget(mGeographyLineEdit, 0, 1);
    mHeaderLayout->addWidget(new QLabel(QString::fromLatin1(nameLabel), this), 1, 0);
    mModelNameLineEdit = new QLineEdit(this);
    mModelNameLineEdit->setObjectName(QStringLiteral("mModelNameLineEdit"));
    mHeaderLayout->addWidget(mModelNameLineEdit, 1, 1);
    layout->addLayout(mHeaderLayout);
    layout->addSpacing(16);

    auto* group = new QGroupBox(QStringLiteral("Dataset selection"), this);
    group->setObjectName(QStringLiteral("groupBox_2"));
    group->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    group->setMinimumSize(16, 100);
    auto* lists = new QGridLayout(group);
    lists->setSpacing(6);
    lists->setContentsMargins(11, 11, 11, 11);
    lists->addWidget(new QLabel(QStringLiteral("Available datasets"), group), 0, 0);
    lists->addWidget(new QLabel(QString::fromLatin1(chosenLabel), group), 0, 2);
    mAvailableVarsListBox = new MListBox(group);
    mAvailableVarsListBox->setObjectName(QStringLiteral("mAvailableVarsListBox"));
    mAvailableVarsListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    mAvailableVarsListBox->setMinimumHeight(50);
    // Removing from the available list means taking the entries into the model.
    mAvailableVarsListBox->menuText = QStringLiteral("Add");
    lists->addWidget(mAvailableVarsListBox, 1, 0);
    auto* arrows = new QVBoxLayout();
    auto* right = Arrow(group, "rightArrowButton", ":/rightarrow.png");
    auto* left = Arrow(group, "leftArrowButton", ":/leftarrow.png");
    arrows->addWidget(right);
    arrows->addWidget(left);
    arrows->addStretch();
    lists->addLayout(arrows, 1, 1);
    mChosenListBox = new MListBox(group);
    mChosenListBox->setObjectName(QString::fromLatin1(chosenName));
    mChosenListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lists->addWidget(mChosenListBox, 1, 2);
    layout->addWidget(group, 1);
    layout->addSpacing(16);

    const DialogForm::Buttons buttons = DialogForm::AddButtonRow(this, layout);
    OKButton = buttons.ok;

    connect(OKButton, &QPushButton::clicked, this, &DatasetChoiceDlg::accept);
    connect(buttons.help, &QPushButton::clicked, this, [this] { VELT_ShowHelpTopic(mHelpTopic.toUtf8().constData()); });
    connect(right, &QPushButton::clicked, this, &DatasetChoiceDlg::ChooseSelected);
    connect(left, &QPushButton::clicked, this, &DatasetChoiceDlg::UnchooseSelected);
    // Choose deletes the clicked item, so the pointer is dead after that call and nothing below it
    // may use it.
    connect(mAvailableVarsListBox, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        Choose(item);
        FillAvailableDatasets();
        ApplyOkRule();
    });
    connect(mChosenListBox, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        Unchoose(item);
        FillAvailableDatasets();
        ApplyOkRule();
    });
    // Each pointer in the list is dead once Choose has taken it; refilling and the OK rule run
    // once, after the whole selection has moved.
    connect(mAvailableVarsListBox, &MListBox::removeItems, this, [this](QList<QListWidgetItem*>& items) {
        for (QListWidgetItem* item : items)
            Choose(item);
        FillAvailableDatasets();
        ApplyOkRule();
    });
    connect(mChosenListBox, &MListBox::removeItems, this, [this](QList<QListWidgetItem*>& items) {
        for (QListWidgetItem* item : items)
            Unchoose(item);
        FillAvailableDatasets();
        ApplyOkRule();
    });
}

// Must be called from the subclass constructor or later, since FillAvailableDatasets asks the
// subclass's IsOffered. The first available entry is selected so that the right arrow has
// something to move at once.
void DatasetChoiceDlg::Start(const QString& proposedName)
{
    mGeographyLineEdit->setText(mData.GeographyName());
    mModelNameLineEdit->setText(proposedName);
    OKButton->setEnabled(false);
    FillAvailableDatasets();
    if (mAvailableVarsListBox->count() > 0)
        mAvailableVarsListBox->item(0)->setSelected(true);
}

QString DatasetChoiceDlg::ModelName() const { return mModelNameLineEdit->text(); }

void DatasetChoiceDlg::FillAvailableDatasets()
{
    // Clearing deletes the list's items, so no item pointer of the available list may be kept
    // across this call; the selection is lost as well.
    mAvailableVarsListBox->clear();
    for (int id : mData.DatasetIds()) {
        if (mChosenDatasetIds.contains(id))
            continue;
        const DatasetProps props = DefinitionData::Props(id);
        // A negative id in the properties is taken as a dataset that does not exist, and it is
        // left out before the subclass is asked.
        if (props.id >= 0 && IsOffered(props))
            mAvailableVarsListBox->addItem(Entry(props.name, props.id));
    }
}

void DatasetChoiceDlg::ApplyOkRule() { OKButton->setEnabled(mChosenListBox->count() >= mMinimumChosen); }

// Adds a new entry at the bottom of the chosen list, so the model order is the order of choosing.
// Text and id must be read before the delete, which also takes the item out of its own list.
void DatasetChoiceDlg::Choose(QListWidgetItem* item)
{
    mChosenListBox->addItem(Entry(item->text(), IdOf(item)));
    mChosenDatasetIds.insert(IdOf(item));
    delete item;
}

// Does not put the entry back into the available list; it reappears there when the caller runs
// FillAvailableDatasets, provided that IsOffered accepts it.
void DatasetChoiceDlg::Unchoose(QListWidgetItem* item)
{
    mChosenDatasetIds.remove(IdOf(item));
    delete item;
}

void DatasetChoiceDlg::ChooseSelected()
{
    // The row advances only past an unselected item. Taking an item moves the later ones up: with
    // A and B selected in A, B, C, taking A puts B at row 0, which a plain increment would skip.
    for (int row = 0; row < mAvailableVarsListBox->count();) {
        QListWidgetItem* item = mAvailableVarsListBox->item(row);
        if (item->isSelected())
            Choose(item);
        else
            ++row;
    }
    FillAvailableDatasets();
    ApplyOkRule();
}

void DatasetChoiceDlg::UnchooseSelected()
{
    // As in ChooseSelected, a removed item's successor slides into the same row, so the row stays
    // put after Unchoose.
    for (int row = 0; row < mChosenListBox->count();) {
        QListWidgetItem* item = mChosenListBox->item(row);
        if (item->isSelected())
            Unchoose(item);
        else
            ++row;
    }
    FillAvailableDatasets();
    ApplyOkRule();
}

// Appends to the chosen list without clearing it and leaves the available list and the OK button
// as they were, so the caller must run FillAvailableDatasets and ApplyOkRule afterwards. Datasets
// that are gone or already chosen are skipped, which keeps the list and the id set in step.
void DatasetChoiceDlg::LoadChosen(int geographyId, const QString& name, const QList<int>& variableIds)
{
    mGeographyId = geographyId;
    mData.SetGeography(geographyId);
    mGeographyLineEdit->setText(mData.GeographyName());
    mModelNameLineEdit->setText(name);
    for (int id : variableIds) {
        const DatasetProps props = DefinitionData::Props(id);
        if (props.id < 0 || mChosenDatasetIds.contains(id))
            continue;
        mChosenListBox->addItem(Entry(props.name, id));
        mChosenDatasetIds.insert(id);
    }
}

// The result list is written only here, from the chosen list's rows, so VariableIds is empty
// before the first accepted OK. A failed check or an exception returns before QDialog::accept, and
// the dialog stays open.
void DatasetChoiceDlg::accept()
{
    try {
        if (!CheckAtOk())
            return;
        mModelVariableIds.clear();
        for (int row = 0; row < mChosenListBox->count(); ++row)
            mModelVariableIds.append(IdOf(mChosenListBox->item(row)));
    } catch (...) {
        QMessageBox::warning(this, QStringLiteral("Application error"), mCollectError);
        return;
    }
    QDialog::accept();
}
