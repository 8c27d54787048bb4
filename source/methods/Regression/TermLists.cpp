/*
 * Builds the shared group of term controls and keeps the reference controls in step with the term
 * shown. Append turns datasets into a list item that carries its own reference choices; a click
 * runs Show, which loads the item into the combo box and radio buttons, and ReferenceChosen and
 * CodingChosen write changes back to the selected item. Collect finally reads the items of the
 * three lists into regression terms. The items are the only store of the terms, so an edit counts
 * once it has reached its item.
 */
#include "TermLists.h"

#include "MListBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

template <class Widget>
Widget* Named(Widget* widget, const char* objectName)
{
    widget->setObjectName(QString::fromLatin1(objectName));
    return widget;
}

} // namespace

MRegressionListBoxItem::MRegressionListBoxItem(const QList<int>& datasetIds, const QStringList& referenceValues,
                                               int parameterization, const QString& label,
                                               const QList<QStringList>& referenceChoices)
    : QListWidgetItem(label), mDatasetIds(datasetIds), mReferenceValues(referenceValues),
      mReferenceChoices(referenceChoices), mRefValueComboIndex(int(referenceChoices.indexOf(referenceValues))),
      mParameterization(parameterization)
{
}

// Gathers the distinct values of the categorical datasets and counts through their combinations.
// The number of choices is the product of the value counts, so datasets with 3 and 4 values give
// 12.
QList<QStringList> MakeReferenceChoices(const QList<int>& datasetIds, DefinitionData& data)
{
    QList<QStringList> contributed;
    for (int id : datasetIds)
        if (!DefinitionData::IsNumeric(DefinitionData::Props(id).dataType))
            contributed.append(data.DistinctValues(id));
    // Without this return the loop below would read the first value of an empty list.
    for (const QStringList& values : contributed)
        if (values.isEmpty())
            return { QStringList() }; // a categorical dataset without values leaves nothing to choose
    QList<QStringList> choices;
    QVector<int> position(contributed.size(), 0);
    for (;;) {
        QStringList choice;
        for (int k = 0; k < contributed.size(); ++k)
            choice.append(contributed[k][position[k]]);
        choices.append(choice);
        int k = 0;
        // Counts like an odometer with its fastest wheel first: a wheel that reaches its end
        // returns to 0 and moves the next. Values a, b and x, y give (a, x), (b, x), (a, y), (b,
        // y), after which k passes the last wheel. With no categorical dataset k equals the size
        // at once, leaving the single empty choice.
        while (k < contributed.size() && ++position[k] == contributed[k].size())
            position[k++] = 0;
        if (k == contributed.size())
            return choices;
    }
}

TermLists::TermLists(QWidget* dialog, DefinitionData& data) : QObject(dialog), mData(data)
{
    mGroup = Named(new QGroupBox(tr("Independent variables"), dialog), "groupBox_2");
    auto* inside = new QVBoxLayout(mGroup);
    auto* candidateRow = new QHBoxLayout();
    candidates = Named(new QListWidget(mGroup), "mIndependentVarsListBox");
    candidates->setSelectionMode(QAbstractItemView::ExtendedSelection);
    candidateRow->addWidget(candidates);
    auto* buttons = new QVBoxLayout();
    addLinear = Named(new QPushButton(tr("Add linear term"), mGroup), "mAddLinearTermButton");
    addSquared = Named(new QPushButton(tr("Add squared term"), mGroup), "mAddSquaredTermButton");
    addInteraction = Named(new QPushButton(tr("Add interaction term"), mGroup), "mAddInteractionTermButton");
    for (QPushButton* button : { addLinear, addSquared, addInteraction }) {
        // In a QDialog push buttons are auto-default, and Enter could then add a term.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    candidateRow->addLayout(buttons);
    inside->addLayout(candidateRow);

    auto* terms = new QGridLayout();
    terms->addWidget(Named(new QLabel(tr("Linear terms:"), mGroup), "textLabel4"), 0, 0);
    terms->addWidget(Named(new QLabel(tr("Squared terms:"), mGroup), "textLabel5"), 0, 1);
    auto* interactionLabel = Named(new QLabel(tr("Interaction terms:"), mGroup), "textLabel5_2");
    interactionLabel->setTextFormat(Qt::RichText);
    terms->addWidget(interactionLabel, 0, 2);
    linear = Named(new MListBox(mGroup), "mLinearTermsListBox");
    squared = Named(new MListBox(mGroup), "mSquaredTermsListBox");
    interaction = Named(new MListBox(mGroup), "mInteractionTermsListBox");
    int column = 0;
    for (MListBox* list : Lists()) {
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        terms->addWidget(list, 1, column++);
        connect(list, &QListWidget::itemClicked, this, [this, list](QListWidgetItem* item) { Show(item, list); });
    }
    inside->addLayout(terms);

    auto* referenceRow = new QHBoxLayout();
    referenceLabel = Named(new QLabel(tr("Reference value:"), mGroup), "mReferenceValueComboLabel");
    references = Named(new QComboBox(mGroup), "mRefValueCombo");
    referenceRow->addWidget(referenceLabel);
    referenceRow->addWidget(references, 1);
    inside->addLayout(referenceRow);
    coding = Named(new QGroupBox(tr("Parameterization type"), mGroup), "mParameterizationGroupBox");
    auto* codingRow = new QHBoxLayout(coding);
    referenceCell = Named(new QRadioButton(tr("Reference cell"), coding), "mReferenceRadioButton");
    effectCell = Named(new QRadioButton(tr("Effect cell"), coding), "mEffectRadioButton");
    referenceCell->setChecked(true);
    codingRow->addWidget(referenceCell);
    codingRow->addWidget(effectCell);
    coding->setEnabled(false);
    inside->addWidget(coding);

    // activated comes from the user's choice alone, so filling the combo box in Show does not
    // write to a term.
    connect(references, QOverload<int>::of(&QComboBox::activated), this, &TermLists::ReferenceChosen);
    // One connection serves both buttons: they share a parent and exclude each other, so
    // referenceCell toggles whichever is clicked. Unlike activated, toggled also fires when code
    // changes the check.
    connect(referenceCell, &QRadioButton::toggled, this, &TermLists::CodingChosen);
}

QList<MListBox*> TermLists::Lists() const { return { linear, squared, interaction }; }

void TermLists::Clear()
{
    candidates->clear();
    for (MListBox* list : Lists())
        list->clear();
}

bool TermLists::IsEmpty() const { return linear->count() == 0 && squared->count() == 0 && interaction->count() == 0; }

bool TermLists::IsCategorical(int datasetId) const
{
    return !DefinitionData::IsNumeric(DefinitionData::Props(datasetId).dataType);
}

void TermLists::Append(MListBox* list, const QList<int>& ids, const QStringList& reference, int parameterization,
                       const QString& label)
{
    // The list takes ownership of the item. The choices are computed here once, so values that
    // change in the dataset later do not reach a term already listed.
    list->addItem(
        new MRegressionListBoxItem(ids, reference, parameterization, label, MakeReferenceChoices(ids, mData)));
}

QList<int> TermLists::SelectedCandidateRows() const
{
    QList<int> rows;
    for (int row = 0; row < candidates->count(); ++row)
        if (candidates->item(row)->isSelected())
            rows.append(row);
    return rows;
}

// Loads the clicked term into the reference controls. Numeric terms leave the combo box empty and
// the controls disabled, with the radio buttons as they were.
void TermLists::Show(QListWidgetItem* item, MListBox* clicked)
{
    // The cast holds because the term lists are filled through Append, which adds this item type;
    // a plain QListWidgetItem must not be put in them.
    auto* term = static_cast<MRegressionListBoxItem*>(item);
    for (MListBox* other : Lists()) {
        if (other == clicked)
            continue;
        const QList<QListWidgetItem*> selected = other->selectedItems();
        if (!selected.isEmpty())
            selected.first()->setSelected(false);
    }
    references->clear();
    referenceLabel->setText(QStringLiteral("Reference value for ") + item->text() + QLatin1Char(':'));
    // An interaction is categorical with any categorical dataset, the other terms by their first.
    bool categorical = false;
    if (clicked == interaction) {
        for (int id : term->mDatasetIds)
            categorical = categorical || IsCategorical(id);
    } else {
        categorical = !term->mDatasetIds.isEmpty() && IsCategorical(term->mDatasetIds.first());
    }
    if (labelFollowsTerm)
        referenceLabel->setEnabled(categorical);
    references->setEnabled(categorical);
    coding->setEnabled(categorical);
    if (!categorical)
        return;
    for (const QStringList& choice : term->mReferenceChoices)
        references->addItem(choice.join(QStringLiteral(", ")));
    // An index of -1 shows no choice, so a stored reference that has disappeared is not passed off
    // as the first value.
    references->setCurrentIndex(term->mRefValueComboIndex);
    if (term->mParameterization != 0)
        effectCell->setChecked(true);
    else
        referenceCell->setChecked(true);
}

// The first selected item from the top, looking through the linear, squared and interaction lists
// in that order; null when nothing is selected.
MRegressionListBoxItem* TermLists::SelectedTerm() const
{
    for (MListBox* list : Lists()) {
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->isSelected())
                return static_cast<MRegressionListBoxItem*>(list->item(row));
    }
    return nullptr;
}

// Without a selected term the reference controls change nothing: no term is shown.
void TermLists::ReferenceChosen(int index)
{
    MRegressionListBoxItem* term = SelectedTerm();
    if (!term || index < 0 || index >= term->mReferenceChoices.size())
        return;
    // Index and values change together: Show restores the combo box from the index, while Collect
    // passes on the values.
    term->mRefValueComboIndex = index;
    term->mReferenceValues = term->mReferenceChoices[index];
}

void TermLists::CodingChosen()
{
    if (MRegressionListBoxItem* term = SelectedTerm())
        term->mParameterization = referenceCell->isChecked() ? 0 : -1;
}

void TermLists::ResetReferenceControls()
{
    // Emptying the combo box emits no activated, so the terms keep their references.
    references->clear();
    referenceLabel->setText(QStringLiteral("Reference value"));
    references->setEnabled(false);
    coding->setEnabled(false);
}

// Appends to labels and variableIds without clearing them, and both must be non-null. If labels
// starts empty, its entry i belongs to term i of the result.
QList<RegressionTerm> TermLists::Collect(QStringList* labels, QList<int>* variableIds) const
{
    QList<RegressionTerm> terms;
    for (MListBox* list : Lists()) {
        for (int row = 0; row < list->count(); ++row) {
            const auto* item = static_cast<const MRegressionListBoxItem*>(list->item(row));
            RegressionTerm term;
            term.datasetIds = item->mDatasetIds;
            term.referenceValues = item->mReferenceValues;
            term.parameterization = item->mParameterization;
            terms.append(term);
            labels->append(item->text());
            // A dataset used by several terms is listed once, where it first occurs: linear terms
            // 3 and 5 followed by the interaction of 3 and 5 give the ids 3, 5 but three labels.
            for (int id : item->mDatasetIds)
                if (!variableIds->contains(id))
                    variableIds->append(id);
        }
    }
    return terms;
}
