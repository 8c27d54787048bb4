/*
 * Lets the user assemble a regression model from the datasets of one geography and holds the
 * result until the caller reads it. Choosing a dependent variable empties the term lists and
 * refills the candidates, and the add and remove handlers then change the visible lists and the
 * parallel id lists together. Those id lists decide which add buttons are offered and whether OK
 * is enabled, so a handler that changes them ends by refreshing both. SetModel replays a stored
 * model through the same state, and accept turns the lists into the terms handed to the caller.
 */
#include "TermsDlg.h"

#include "ApplicationAPI.h"
#include "DialogForm.h"
#include "MListBox.h"
#include "RegressionModelManager.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

using DialogForm::Named;

namespace {

// The display label of a product term: "Age" and "Income" become "Age * Income", and a squared
// term passes the same name twice.
QString Joined(const QStringList& names) { return names.join(QStringLiteral(" * ")); }

// Blocks until the user closes the message, so the calling handler resumes only afterwards.
void TooManyCategories(const char* text)
{
    QMessageBox::warning(QApplication::activeWindow(), QStringLiteral("Invalid regression term"),
                         QString::fromLatin1(text));
}

} // namespace

TermsDlg::TermsDlg(int geographyId, const QString& helpTopic, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      mGeographyId(geographyId), mHelpTopic(helpTopic), mData(geographyId)
{
    // The form comes first, because the lines below write to widgets that it creates.
    BuildForm();
    mGeographyLineEdit->setText(mData.GeographyName());
    const RegressionModelManager* store = RegressionModelManager::instance;
    mModelNameLineEdit->setText(ProposeModelName(QStringLiteral("Regression model"),
                                                 store ? store->GetRegressionModelNames(mGeographyId) : QStringList()));
    // Without a numeric dataset FillDependentVariables never reaches ApplyOkRule, so OK has to be
    // disabled here.
    OKButton->setEnabled(false);
    FillDependentVariables();
    // Selecting the first candidate fires itemSelectionChanged, already connected in BuildForm,
    // which sets the add buttons to match.
    if (mTerms->candidates->count() > 0)
        mTerms->candidates->item(0)->setSelected(true);
}

void TermsDlg::BuildForm()
{
    setObjectName(QStringLiteral("TermsDlgBase"));
    setWindowTitle(tr("Define regression model"));
    setWindowIcon(QIcon(QStringLiteral(":/application.png")));
    resize(510, 551);
    auto* layout = new QVBoxLayout(this);
    auto* names = new QGridLayout();
    names->addWidget(Named(new QLabel(tr("Geography name:"), this), "textLabel7_2"), 0, 0);
    mGeographyLineEdit = Named(new QLineEdit(this), "mGeographyLineEdit");
    mGeographyLineEdit->setReadOnly(true);
    mGeographyLineEdit->setLayoutDirection(Qt::LeftToRight);
    names->addWidget(mGeographyLineEdit, 0, 1);
    names->addWidget(Named(new QLabel(tr("Regression model name:"), this), "textLabel7"), 1, 0);
    mModelNameLineEdit = Named(new QLineEdit(this), "mModelNameLineEdit");
    names->addWidget(mModelNameLineEdit, 1, 1);
    names->addWidget(Named(new QLabel(tr("Dependent variable:"), this), "textLabel2"), 2, 0);
    mDependentVarComboBox = Named(new QComboBox(this), "mDependentVarComboBox");
    names->addWidget(mDependentVarComboBox, 2, 1);
    layout->addLayout(names);
    mTerms = new TermLists(this, mData);
    mTerms->labelFollowsTerm = true;
    layout->addWidget(mTerms->Group(), 1);
    mFixedInterceptCheckBox = Named(new QCheckBox(tr("Fix intercept at zero"), this), "mFixedInterceptCheckBox");
    layout->addWidget(mFixedInterceptCheckBox);
    const DialogForm::Buttons buttons = DialogForm::AddButtonRow(this, layout);
    OKButton = buttons.ok;

    connect(OKButton, &QPushButton::clicked, this, &TermsDlg::accept);
    connect(buttons.help, &QPushButton::clicked, this, &TermsDlg::on_HelpButton_clicked);
    connect(mTerms->addLinear, &QPushButton::clicked, this, &TermsDlg::on_mAddLinearTermButton_clicked);
    connect(mTerms->addSquared, &QPushButton::clicked, this, &TermsDlg::on_mAddSquaredTermButton_clicked);
    connect(mTerms->addInteraction, &QPushButton::clicked, this, &TermsDlg::on_mAddInteractionTermButton_clicked);
    // QComboBox emits activated only for a choice the user makes; code that changes the row itself
    // must call the slot directly.
    connect(mDependentVarComboBox, QOverload<int>::of(&QComboBox::activated), this,
            &TermsDlg::on_mDependentVarComboBox_activated);
    connect(mTerms->candidates, &QListWidget::itemSelectionChanged, this,
            &TermsDlg::on_mIndependentVarsListBox_itemSelectionChanged);
    for (MListBox* list : mTerms->Lists()) {
        // The signal carries only the items, so the lambda captures which list they belong to, and
        // RemoveTerms picks the matching id list from that.
        connect(list, &MListBox::removeItems, this,
                [this, list](QList<QListWidgetItem*>& items) { RemoveTerms(items, list); });
        connect(list, &MListBox::lastItemRemoved, this, &TermsDlg::dealWithEmptyTermsBox);
    }
}

void TermsDlg::FillDependentVariables()
{
    // Ids and combo box entries are cleared and appended together, so that row n of the box stands
    // for mDependentCandidateIds[n].
    mDependentCandidateIds.clear();
    mDependentVarComboBox->clear();
    for (int id : mData.DatasetIds()) {
        const DatasetProps props = DefinitionData::Props(id);
        if (!props.invalid && DefinitionData::IsNumeric(props.dataType)) {
            mDependentCandidateIds.append(id);
            mDependentVarComboBox->addItem(props.name);
        }
    }
    // Filling the box emits no activated signal, so the first entry is applied by hand.
    if (mDependentVarComboBox->count() > 0)
        on_mDependentVarComboBox_activated(0);
}

// Starts the model over for the dataset in this row: terms chosen for the previous dependent
// variable are dropped, even when the same row is picked again.
void TermsDlg::on_mDependentVarComboBox_activated(int row)
{
    if (row < 0 || row >= mDependentCandidateIds.size())
        return;
    // The visible lists and the id lists must be emptied together; an id left behind would block
    // adding its term again.
    mTerms->Clear();
    mIndependentCandidateIds.clear();
    mLinearTermIds.clear();
    mSquaredTermIds.clear();
    mInteractionTermIds.clear();
    mDependentVarId = mDependentCandidateIds[row];
    for (int id : mData.DatasetIds()) {
        if (id == mDependentVarId)
            continue;
        const DatasetProps props = DefinitionData::Props(id);
        if (props.invalid)
            continue;
        // A non-numeric dataset with fewer than two distinct values has no contrast to estimate.
        // Numeric datasets are not tested for this.
        if (!DefinitionData::IsNumeric(props.dataType) && mData.DistinctValues(id).size() < 2)
            continue;
        // Appended in step with the candidate item, since the handlers translate a selected row
        // into an id through this list.
        mIndependentCandidateIds.append(id);
        mTerms->candidates->addItem(props.name);
    }
    ApplyOkRule();
}

void TermsDlg::on_mIndependentVarsListBox_itemSelectionChanged()
{
    int notLinear = 0, notSquared = 0;
    bool anyNumeric = false;
    QList<int> ids;
    const QList<int> rows = mTerms->SelectedCandidateRows();
    for (int row : rows) {
        const int id = mIndependentCandidateIds.value(row, -1);
        notLinear += mLinearTermIds.contains(id) ? 0 : 1;
        notSquared += mSquaredTermIds.contains(id) ? 0 : 1;
        anyNumeric = anyNumeric || !mTerms->IsCategorical(id);
        ids.append(id);
    }
    mTerms->addLinear->setEnabled(notLinear > 0);
    // Squaring is offered for a single numeric candidate not squared yet, while a linear term can
    // be added for several rows at once. With two rows selected, one of them already linear,
    // notLinear is 1 and the linear button stays enabled.
    mTerms->addSquared->setEnabled(rows.size() == 1 && anyNumeric && notSquared == 1);
    mTerms->addInteraction->setEnabled(rows.size() >= 2 && !IsInteractionTerm(ids));
}

void TermsDlg::on_mAddLinearTermButton_clicked()
{
    for (int row : mTerms->SelectedCandidateRows()) {
        const int id = mIndependentCandidateIds.value(row, -1);
        if (mLinearTermIds.contains(id))
            continue;
        QStringList reference;
        if (mTerms->IsCategorical(id)) {
            const QStringList& values = mData.DistinctValues(id);
            // Exactly 30 categories still pass; 31 are refused. The break keeps terms added from
            // earlier rows and leaves out the later ones.
            if (values.size() > MaxCategories) {
                TooManyCategories("The selected categorical term can't have more than 30 categories");
                break;
            }
            // The last distinct value becomes the initial reference category.
            reference.append(values.value(values.size() - 1));
        }
        mTerms->Append(mTerms->linear, { id }, reference, 0, mTerms->candidates->item(row)->text());
        mLinearTermIds.append(id);
    }
    on_mIndependentVarsListBox_itemSelectionChanged();
    ApplyOkRule();
}

void TermsDlg::on_mAddSquaredTermButton_clicked()
{
    for (int row : mTerms->SelectedCandidateRows()) {
        const int id = mIndependentCandidateIds.value(row, -1);
        // Checked again per row, so a categorical or already squared dataset is skipped whatever
        // the state of the button.
        if (mTerms->IsCategorical(id) || mSquaredTermIds.contains(id))
            continue;
        const QString name = mTerms->candidates->item(row)->text();
        mTerms->Append(mTerms->squared, { id, id }, {}, 0, Joined({ name, name }));
        mSquaredTermIds.append(id);
    }
    on_mIndependentVarsListBox_itemSelectionChanged();
    ApplyOkRule();
}

void TermsDlg::on_mAddInteractionTermButton_clicked()
{
    QStringList names;
    QList<int> ids;
    QStringList reference;
    for (int row : mTerms->SelectedCandidateRows()) {
        const int id = mIndependentCandidateIds.value(row, -1);
        names.append(mTerms->candidates->item(row)->text());
        ids.append(id);
        if (mTerms->IsCategorical(id)) {
            const QStringList& values = mData.DistinctValues(id);
            if (values.size() > MaxCategories) {
                TooManyCategories("One of the selected regression terms has more than 30 categories");
                // Unlike the linear case nothing is added at all, because an interaction is one
                // term built from all selected rows.
                return;
            }
            // Only categorical datasets contribute a reference value. A numeric dataset crossed
            // with one of categories a, b and c gives two ids but the single reference "c".
            reference.append(values.value(values.size() - 1));
        }
    }
    // An interaction needs two datasets; the button is offered only then.
    if (IsInteractionTerm(ids) || ids.size() < 2)
        return;
    mTerms->Append(mTerms->interaction, ids, reference, 0, Joined(names));
    mInteractionTermIds.append(ids);
    on_mIndependentVarsListBox_itemSelectionChanged();
    ApplyOkRule();
}

void TermsDlg::RemoveTerms(QList<QListWidgetItem*>& items, MListBox* list)
{
    for (QListWidgetItem* item : items) {
        auto* term = static_cast<MRegressionListBoxItem*>(item);
        bool found = false;
        if (list == mTerms->interaction) {
            // The whole id list identifies an interaction, whereas the other two kinds are found
            // by their first id.
            found = mInteractionTermIds.removeOne(term->mDatasetIds);
        } else if (!term->mDatasetIds.isEmpty()) {
            QList<int>& ids = list == mTerms->linear ? mLinearTermIds : mSquaredTermIds;
            found = ids.removeOne(term->mDatasetIds.first());
        }
        // Deleting a QListWidgetItem also takes it out of its list widget. An item whose ids are
        // not recorded stays where it is.
        if (found)
            delete item;
    }
    mTerms->ResetReferenceControls();
    on_mIndependentVarsListBox_itemSelectionChanged();
    ApplyOkRule();
}

void TermsDlg::dealWithEmptyTermsBox() { ApplyOkRule(); }

void TermsDlg::ApplyOkRule()
{
    // One term of any kind is enough: a lone squared term enables OK without a linear one.
    OKButton->setEnabled(mDependentVarComboBox->count() > 0
                         && !(mLinearTermIds.isEmpty() && mSquaredTermIds.isEmpty() && mInteractionTermIds.isEmpty()));
}

// The order matters: the geography decides which datasets are listed, and filling the dependent
// variables clears the terms, so the model's terms are appended last.
void TermsDlg::SetModel(const RegressionModel& model)
{
    mGeographyId = model.GetGeographyId();
    mData.SetGeography(mGeographyId);
    mGeographyLineEdit->setText(mData.GeographyName());
    mModelNameLineEdit->setText(model.GetName());
    FillDependentVariables();
    const int row = int(mDependentCandidateIds.indexOf(model.GetDependentId()));
    if (row >= 0) {
        mDependentVarComboBox->setCurrentIndex(row);
        // setCurrentIndex does not emit activated, so the candidates for this dependent variable
        // are rebuilt explicitly.
        on_mDependentVarComboBox_activated(row);
    }
    mFixedInterceptCheckBox->setChecked(model.GetZeroIntercept());
    for (const RegressionTerm& term : model.GetTerms()) {
        const QList<int>& ids = term.datasetIds;
        if (ids.isEmpty())
            continue; // a term without datasets describes nothing
        bool invalid = false;
        QStringList names;
        for (int id : ids) {
            const DatasetProps props = DefinitionData::Props(id);
            invalid = invalid || props.invalid || props.id < 0;
            names.append(props.name);
        }
        // Terms of datasets without valid values are dropped; OK then stores the model without them.
        if (invalid)
            continue;
        // The ids alone tell the kind of term: [5] is linear, [5, 5] squared and [5, 8] an
        // interaction. The stored reference values and parameterization are passed on instead of
        // the defaults used for new terms.
        if (ids.size() == 1) {
            mTerms->Append(mTerms->linear, ids, term.referenceValues, term.parameterization, names.first());
            mLinearTermIds.append(ids.first());
        } else if (ids[0] == ids[1]) {
            mTerms->Append(mTerms->squared, ids, term.referenceValues, term.parameterization,
                           Joined({ names.first(), names.first() }));
            mSquaredTermIds.append(ids.first());
        } else {
            mTerms->Append(mTerms->interaction, ids, term.referenceValues, term.parameterization, Joined(names));
            mInteractionTermIds.append(ids);
        }
    }
    on_mIndependentVarsListBox_itemSelectionChanged();
    ApplyOkRule();
}

// Collects the terms before closing. If that throws, neither result member has been assigned and
// the dialog stays open, since QDialog::accept is not reached.
void TermsDlg::accept()
{
    try {
        QStringList labels;
        QList<int> variables;
        mModelTerms = mTerms->Collect(&labels, &variables);
        mModelVariableIds = variables;
    } catch (...) {
        QMessageBox::warning(
            this, QStringLiteral("Application error"),
            QStringLiteral("An illegal internal condition was encountered in the regression terms dialog"));
        return;
    }
    QDialog::accept();
}

// Read from the line edit at the time of the call and returned as typed, so the dialog must still
// exist when the caller asks.
QString TermsDlg::ModelName() const { return mModelNameLineEdit->text(); }

bool TermsDlg::ZeroIntercept() const { return mFixedInterceptCheckBox->isChecked(); }

// Topics are paths of the help folder; they go as UTF-8 so that no name is garbled.
void TermsDlg::on_HelpButton_clicked() { VELT_ShowHelpTopic(mHelpTopic.toUtf8().constData()); }
