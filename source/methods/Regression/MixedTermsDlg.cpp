/*
 * Lets the user define a mixed regression model: the dependent variable, what groups the cases,
 * the terms, and which of them are fixed. Combo boxes and lists show names, while parallel id
 * lists, indexed by the same row, say which dataset or geography is meant. Choosing another
 * dependent variable, subject field or upper geography discards the terms and rebuilds the
 * candidates. Each term has a row in the status list, found again by its text, and row 0 there is
 * the intercept. The choices are kept in mResult as they are made, and OK adds the name, the terms
 * and the fixed flags.
 */
#include "MixedTermsDlg.h"

#include "ApplicationAPI.h"
#include "DialogForm.h"
#include "MListBox.h"
#include "RegressionModelManager.h"
#include "TermsDlg.h"

#include <QComboBox>
#include <QGroupBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using DialogForm::Named;

namespace {

const QString Intercept = QStringLiteral("Intercept");

// Gives the label of squared and interaction terms, for example "Age * Income".
QString Joined(const QStringList& names) { return names.join(QStringLiteral(" * ")); }

// The one place where a status row's text is made. Removing a term and reading the fixed flags
// both compare against it, so the rows can be found only while they share this wording.
QString StatusText(const QString& termText) { return QStringLiteral("Fix ") + termText; }

} // namespace

// The widgets have to exist before anything is filled in, so BuildForm comes first. The lists are
// then filled through the same handlers the user's choices go through.
MixedTermsDlg::MixedTermsDlg(int geographyId, const QList<GeoProps>& geographies, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint),
      mGeographyId(geographyId), mGeographies(geographies), mData(geographyId)
{
    BuildForm();
    const RegressionModelManager* store = RegressionModelManager::instance;
    // Without a model manager the name is proposed against an empty list of existing names.
    mModelNameLineEdit->setText(ProposeModelName(
        QStringLiteral("Regression model"), store ? store->GetMixedRegressionModelNames(geographyId) : QStringList()));
    OKButton->setEnabled(false);
    FillDatasetChoices();
    FillUpperGeographies();
    mSubjectorGeoComboBox->addItem(QStringLiteral("Subject field"));
    mSubjectorGeoComboBox->addItem(QStringLiteral("Upper level geography"));
    mSubjectorGeoComboBox->setCurrentIndex(0);
    // Selecting the first candidate fires the selection handler, which sets the add buttons to
    // suit it.
    if (mTerms->candidates->count() > 0)
        mTerms->candidates->item(0)->setSelected(true);
    mTermStatusListBox->clear();
    AddStatusRow(Intercept, false);
    ShowSubjectField(true);
    // Has to agree with entry 0 of the combo box chosen above, and has to be set before
    // UpdateOkButton, because the completeness test reads it.
    mResult.useSubjectField = true;
    UpdateOkButton();
}

void MixedTermsDlg::BuildForm()
{
    setObjectName(QStringLiteral("MixedTermsDlgBase"));
    setWindowTitle(QStringLiteral("Define mixed model "));
    setWindowIcon(QIcon(QStringLiteral(":/application.png")));
    resize(531, 639);
    auto* layout = new QVBoxLayout(this);
    auto* header = new QGridLayout();
    header->addWidget(Named(new QLabel(QStringLiteral("Regression model name:"), this), "textLabel7"), 0, 0);
    mModelNameLineEdit = Named(new QLineEdit(this), "mModelNameLineEdit");
    header->addWidget(mModelNameLineEdit, 0, 1);
    header->addWidget(Named(new QLabel(QStringLiteral("Dependent variable:"), this), "textLabel2_2"), 1, 0);
    mDependentVarComboBox = Named(new QComboBox(this), "mDependentVarComboBox");
    header->addWidget(mDependentVarComboBox, 1, 1);
    header->addWidget(Named(new QLabel(QStringLiteral("Upper level selection method"), this), "label_3"), 2, 0);
    mSubjectorGeoComboBox = Named(new QComboBox(this), "mSubjectorGeoComboBox");
    header->addWidget(mSubjectorGeoComboBox, 2, 1);
    subjectFieldLabel = Named(new QLabel(QStringLiteral("Subject field"), this), "subjectFieldLabel");
    header->addWidget(subjectFieldLabel, 3, 0);
    mSubjectsComboBox = Named(new QComboBox(this), "mSubjectsComboBox");
    header->addWidget(mSubjectsComboBox, 3, 1);
    upperGeoLabel = Named(new QLabel(QStringLiteral("Upper level geography"), this), "upperGeoLabel");
    header->addWidget(upperGeoLabel, 4, 0);
    mUpperGeoComboBox = Named(new QComboBox(this), "mUpperGeoComboBox");
    header->addWidget(mUpperGeoComboBox, 4, 1);
    layout->addLayout(header);

    // The term lists work on the dialog's own mData, so a later change of geography in SetModel
    // applies to them as well.
    mTerms = new TermLists(this, mData);
    layout->addWidget(mTerms->Group(), 1);

    auto* status = Named(new QGroupBox(QStringLiteral("Term status - Fixed or random"), this), "groupBox");
    auto* statusLayout = new QVBoxLayout(status);
    mTermStatusListBox = Named(new QListWidget(status), "mTermStatusListBox");
    mTermStatusListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    statusLayout->addWidget(mTermStatusListBox);
    layout->addWidget(status);

    const DialogForm::Buttons buttons = DialogForm::AddButtonRow(this, layout);
    OKButton = buttons.ok;

    connect(OKButton, &QPushButton::clicked, this, &MixedTermsDlg::on_OKButton_clicked);
    connect(buttons.help, &QPushButton::clicked, this, &MixedTermsDlg::on_HelpButton_clicked);
    // QComboBox sends activated for a choice by the user but not for setCurrentIndex. Code that
    // sets a combo box itself therefore calls the handler afterwards, as SetModel does.
    connect(mSubjectorGeoComboBox, QOverload<int>::of(&QComboBox::activated), this,
            &MixedTermsDlg::on_mSubjectorGeoComboBox_activated);
    connect(mDependentVarComboBox, QOverload<int>::of(&QComboBox::activated), this,
            &MixedTermsDlg::on_mDependentVarComboBox_activated);
    connect(mSubjectsComboBox, QOverload<int>::of(&QComboBox::activated), this,
            &MixedTermsDlg::on_mSubjectsComboBox_activated);
    connect(mUpperGeoComboBox, QOverload<int>::of(&QComboBox::activated), this,
            &MixedTermsDlg::on_mUpperGeoComboBox_activated);
    connect(mTerms->candidates, &QListWidget::itemSelectionChanged, this,
            &MixedTermsDlg::on_mIndependentVarsListBox_itemSelectionChanged);
    connect(mTerms->addLinear, &QPushButton::clicked, this, &MixedTermsDlg::on_mAddLinearTermButton_clicked);
    connect(mTerms->addSquared, &QPushButton::clicked, this, &MixedTermsDlg::on_mAddSquaredTermButton_clicked);
    connect(mTerms->addInteraction, &QPushButton::clicked, this, &MixedTermsDlg::on_mAddInteractionTermButton_clicked);
    // The three term lists share one removal routine. The lambda captures the list by value, so
    // RemoveTerms knows which kind of term it is dealing with.
    for (MListBox* list : mTerms->Lists()) {
        connect(list, &MListBox::removeItems, this,
                [this, list](QList<QListWidgetItem*>& items) { RemoveTerms(items, list); });
        connect(list, &MListBox::lastItemRemoved, this, &MixedTermsDlg::dealWithEmptyTermsBox);
    }
}

// Complete means a dependent variable, something to group by under the chosen method, and at least
// one term of any kind. The intercept does not count as a term, and the model name is not looked
// at.
bool MixedTermsDlg::IsDefinitionComplete() const
{
    const bool grouped = mResult.useSubjectField ? mSubjectsComboBox->count() > 0 : mUpperGeoComboBox->count() > 0;
    const bool anyTerm =
        mTerms->linear->count() > 0 || mTerms->squared->count() > 0 || mTerms->interaction->count() > 0;
    return mDependentVarComboBox->count() > 0 && grouped && anyTerm;
}

void MixedTermsDlg::UpdateOkButton() { OKButton->setEnabled(IsDefinitionComplete()); }

// The two label and combo box pairs occupy neighbouring rows of the grid, and exactly one pair is
// shown at a time.
void MixedTermsDlg::ShowSubjectField(bool subject)
{
    subjectFieldLabel->setVisible(subject);
    mSubjectsComboBox->setVisible(subject);
    upperGeoLabel->setVisible(!subject);
    mUpperGeoComboBox->setVisible(!subject);
}

// Ids and names are appended together, so a row of a combo box is also the index into its id list.
// It runs again when SetModel changes the geography, which is why everything is cleared first.
void MixedTermsDlg::FillDatasetChoices()
{
    mDependentCandidateIds.clear();
    mSubjectCandidateIds.clear();
    mDependentVarComboBox->clear();
    mSubjectsComboBox->clear();
    for (int id : mData.DatasetIds()) {
        const DatasetProps props = DefinitionData::Props(id);
        if (!DefinitionData::IsNumeric(props.dataType))
            continue;
        mDependentCandidateIds.append(id);
        mDependentVarComboBox->addItem(props.name);
        // Subject fields are a subset of the numeric datasets: one of the two bits in the mask is
        // enough. The two lists can therefore differ in length, and each needs its own ids.
        if ((props.dataType & 0x202) != 0) {
            mSubjectCandidateIds.append(id);
            mSubjectsComboBox->addItem(props.name);
        }
    }
    if (mDependentVarComboBox->count() > 0) {
        // Filling the boxes does not send activated, so the handlers are called by hand. The
        // dependent variable goes first, so that the subject handler excludes the current one when
        // it rebuilds the candidates.
        on_mDependentVarComboBox_activated(0);
        on_mSubjectsComboBox_activated(0);
    }
}

void MixedTermsDlg::FillUpperGeographies()
{
    for (const GeoProps& geography : mGeographies) {
        // The combo box and mUpperGeographies grow in step, so that a row leads back to the
        // geography even when the names are equal.
        if (geography.geoType == 1 || geography.geoType == 8) {
            mUpperGeoComboBox->addItem(geography.name);
            mUpperGeographies.append(geography);
        }
    }
    // With no suitable geography row 0 is out of range; the handler then leaves the id alone but
    // still rebuilds the candidates.
    on_mUpperGeoComboBox_activated(0);
}

// A checked row means fixed and an unchecked one random. Passing the list to the item's
// constructor appends the row, so the intercept, added first after a clear, stays at row 0.
void MixedTermsDlg::AddStatusRow(const QString& termText, bool checked)
{
    auto* row = new QListWidgetItem(StatusText(termText), mTermStatusListBox);
    row->setData(Qt::UserRole, termText);
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    row->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// Empties the visible lists and the id lists together, since a leftover id would block a term from
// being added again or shift the candidate rows. The intercept returns unchecked, so a caller that
// wants it fixed has to set it after this.
void MixedTermsDlg::ResetTerms()
{
    mTerms->Clear();
    mIndependentCandidateIds.clear();
    mLinearTermIds.clear();
    mSquaredTermIds.clear();
    mInteractionTermIds.clear();
    mTermStatusListBox->clear();
    AddStatusRow(Intercept, false);
}

// Appends to the candidates without clearing, so ResetTerms has to run first. The excluded ids
// keep a variable from explaining itself or the grouping from becoming a term.
void MixedTermsDlg::OfferCandidates(const QList<int>& excluded)
{
    for (int id : mData.DatasetIds()) {
        if (excluded.contains(id))
            continue;
        const DatasetProps props = DefinitionData::Props(id);
        // A categorical dataset needs two distinct values: one becomes the reference, so with a
        // single value no design column would be left.
        if (!DefinitionData::IsNumeric(props.dataType) && mData.DistinctValues(id).size() < 2)
            continue;
        mIndependentCandidateIds.append(id);
        mTerms->candidates->addItem(props.name);
    }
}

// Index 0 is the subject field entry, which the constructor adds first. The grouping part of the
// completeness test depends on this choice, so the OK button is updated as well.
void MixedTermsDlg::on_mSubjectorGeoComboBox_activated(int index)
{
    ShowSubjectField(index == 0);
    mResult.useSubjectField = index == 0;
    UpdateOkButton();
}

void MixedTermsDlg::on_mDependentVarComboBox_activated(int row)
{
    // Checked before the terms are reset, so an invalid row leaves the current definition as it
    // is.
    if (row < 0 || row >= mDependentCandidateIds.size())
        return;
    // Terms chosen so far may contain the new dependent variable, so the definition starts over.
    ResetTerms();
    mResult.dependentId = mDependentCandidateIds[row];
    OfferCandidates({ mResult.dependentId, mResult.subjectFieldId });
    UpdateOkButton();
}

void MixedTermsDlg::on_mSubjectsComboBox_activated(int row)
{
    ResetTerms();
    if (row >= 0 && row < mSubjectCandidateIds.size()) {
        // Stored before the candidates are offered, because the exclusion reads it back from
        // mResult.
        mResult.subjectFieldId = mSubjectCandidateIds[row];
        OfferCandidates({ mResult.dependentId, mResult.subjectFieldId });
    }
    UpdateOkButton();
}

// The geography of the chosen row: two geographies may share a name.
void MixedTermsDlg::on_mUpperGeoComboBox_activated(int row)
{
    if (row >= 0 && row < mUpperGeographies.size())
        mResult.upperGeographyId = mUpperGeographies[row].id;
    // Runs for any row, valid or not. Only the dependent variable is kept out here, since grouping
    // by geography uses no dataset.
    ResetTerms();
    OfferCandidates({ mResult.dependentId });
    UpdateOkButton();
}

void MixedTermsDlg::on_mIndependentVarsListBox_itemSelectionChanged()
{
    const QList<int> rows = mTerms->SelectedCandidateRows();
    mTerms->addLinear->setEnabled(!rows.isEmpty());
    // The size test comes first so that rows.first() is not called on an empty selection. A
    // category has no square, so the button stays off for categorical data.
    mTerms->addSquared->setEnabled(rows.size() == 1
                                   && !mTerms->IsCategorical(mIndependentCandidateIds.value(rows.first(), -1)));
    mTerms->addInteraction->setEnabled(rows.size() >= 2);
}

// Every category but the reference becomes a design column: as many as the regression model
// takes, no more.
bool MixedTermsDlg::ReferenceOf(int datasetId, QStringList* reference, const char* warning)
{
    // Numeric data needs no reference: the result is true and the list stays as it was. Otherwise
    // the last distinct value is appended, so A, B and C give reference C and design columns for A
    // and B. False means that the user has been warned and the caller should not add the term.
    if (!mTerms->IsCategorical(datasetId))
        return true;
    const QStringList& values = mData.DistinctValues(datasetId);
    if (values.size() > MaxCategories) {
        QMessageBox::warning(this, QStringLiteral("Invalid regression term"), QString::fromLatin1(warning));
        return false;
    }
    reference->append(values.value(values.size() - 1));
    return true;
}

// Puts a term in its list and in the status list under the same text, which is the link between
// the two. The id lists that guard against duplicates are left to the caller.
void MixedTermsDlg::AppendTerm(MListBox* list, const QList<int>& ids, const QStringList& reference,
                               int parameterization, const QString& text, bool fixed)
{
    mTerms->Append(list, ids, reference, parameterization, text);
    AddStatusRow(text, fixed);
}

void MixedTermsDlg::on_mAddLinearTermButton_clicked()
{
    for (int row : mTerms->SelectedCandidateRows()) {
        const int id = mIndependentCandidateIds.value(row, -1);
        // A variable that is already a linear term is passed over, so the rest of a multiple
        // selection can still be added.
        if (mLinearTermIds.contains(id))
            continue;
        QStringList reference;
        // Too many categories end the whole run; terms added from earlier rows stay, and the
        // button update after the loop covers them.
        if (!ReferenceOf(id, &reference, "The selected categorical term can't have more than 30 categories"))
            break;
        AppendTerm(mTerms->linear, { id }, reference, 0, mTerms->candidates->item(row)->text(), true);
        mLinearTermIds.append(id);
    }
    UpdateOkButton();
}

void MixedTermsDlg::on_mAddSquaredTermButton_clicked()
{
    for (int row : mTerms->SelectedCandidateRows()) {
        const int id = mIndependentCandidateIds.value(row, -1);
        if (mTerms->IsCategorical(id) || mSquaredTermIds.contains(id))
            continue;
        const QString name = mTerms->candidates->item(row)->text();
        // A square is stored as the same id twice. SetModel relies on this to tell it from an
        // interaction.
        AppendTerm(mTerms->squared, { id, id }, {}, 0, Joined({ name, name }), true);
        mSquaredTermIds.append(id);
        UpdateOkButton();
    }
}

void MixedTermsDlg::on_mAddInteractionTermButton_clicked()
{
    QStringList names;
    QList<int> ids;
    QStringList reference;
    // Nothing is added until each selected variable has passed, so a refusal leaves the definition
    // unchanged. Reference values are collected in the order of the rows, one for each categorical
    // variable.
    for (int row : mTerms->SelectedCandidateRows()) {
        const int id = mIndependentCandidateIds.value(row, -1);
        names.append(mTerms->candidates->item(row)->text());
        ids.append(id);
        if (!ReferenceOf(id, &reference, "One of the selected regression terms has more than 30 categories"))
            return;
    }
    // The comparison takes the whole id list, order included: {3, 5} is already there only if {3,
    // 5} was added.
    if (ids.size() < 2 || mInteractionTermIds.contains(ids))
        return;
    AppendTerm(mTerms->interaction, ids, reference, 0, Joined(names), true);
    mInteractionTermIds.append(ids);
    UpdateOkButton();
}

void MixedTermsDlg::RemoveTerms(QList<QListWidgetItem*>& items, MListBox* list)
{
    for (QListWidgetItem* item : items) {
        // The cast relies on the three term lists holding items of this type.
        auto* term = static_cast<MRegressionListBoxItem*>(item);
        // The id has to leave its list too, or the term could not be added again. Linear and
        // squared terms are known by their first id, interactions by the complete list.
        if (list == mTerms->interaction)
            mInteractionTermIds.removeOne(term->mDatasetIds);
        else if (!term->mDatasetIds.isEmpty())
            (list == mTerms->linear ? mLinearTermIds : mSquaredTermIds).removeOne(term->mDatasetIds.first());
        // The intercept's row stays whatever a term is called.
        for (int row = 1; row < mTermStatusListBox->count(); ++row) {
            if (mTermStatusListBox->item(row)->text() == StatusText(item->text())) {
                // takeItem only detaches the row, so it must be deleted here. Stopping after one
                // match keeps the other row when two terms share a label.
                delete mTermStatusListBox->takeItem(row);
                break;
            }
        }
        // Comes last because the search above still reads the item's text. Deleting a
        // QListWidgetItem also takes it out of its list.
        delete item;
    }
    mTerms->ResetReferenceControls();
    UpdateOkButton();
}

void MixedTermsDlg::dealWithEmptyTermsBox() { UpdateOkButton(); }

void MixedTermsDlg::on_HelpButton_clicked()
{
    VELT_ShowHelpTopic("Statistics/Multivariate_Modeling/Regression/Perform_Mixed_Model_Regression.htm#Define_model");
}

// The dependent variable and the grouping are already in mResult from the handlers, so only the
// name, the terms and the fixed flags are gathered here.
void MixedTermsDlg::on_OKButton_clicked()
{
    mResult.name = mModelNameLineEdit->text();
    mResult.terms.clear();
    mResult.variableIds.clear();
    mResult.termFixed.clear();
    QStringList names;
    mResult.terms = mTerms->Collect(&names, &mResult.variableIds);
    // The box reads "Fix Intercept", so unchecked means random and the flag is the reverse of the
    // check mark.
    mResult.randomIntercept = mTermStatusListBox->item(0)->checkState() != Qt::Checked;
    for (int k = 0; k < mResult.terms.size(); ++k) {
        bool fixed = false;
        // names[k] is the label of terms[k]. The search starts after the intercept; if several
        // rows carry the same label, one checked row is enough to make the term fixed.
        for (int row = 1; row < mTermStatusListBox->count(); ++row) {
            const QListWidgetItem* status = mTermStatusListBox->item(row);
            fixed = fixed || (status->text() == StatusText(names[k]) && status->checkState() == Qt::Checked);
        }
        mResult.termFixed.insert(mResult.terms[k], fixed);
    }
    accept();
}

// Loads an existing model for editing. The order matters: the handlers for geography, dependent
// variable and subject field each clear the terms and the intercept row, so these choices come
// before the intercept and the terms are restored.
void MixedTermsDlg::SetModel(const MixedRegressionModel& model)
{
    mGeographyId = model.GetGeographyId();
    mData.SetGeography(mGeographyId);
    mModelNameLineEdit->setText(model.GetName());
    FillDatasetChoices();
    const int method = model.GetUseSubjectField() ? 0 : 1;
    mSubjectorGeoComboBox->setCurrentIndex(method);
    on_mSubjectorGeoComboBox_activated(method);
    // Looked up by id, as names may repeat. If the geography is not in the list, the current
    // choice stays.
    for (int row = 0; row < mUpperGeographies.size(); ++row) {
        if (mUpperGeographies[row].id == model.GetUpperGeographyId()) {
            mUpperGeoComboBox->setCurrentIndex(row);
            on_mUpperGeoComboBox_activated(row);
            break;
        }
    }
    const int dependent = int(mDependentCandidateIds.indexOf(model.GetDependentId()));
    // indexOf gives -1 for a dataset that is no longer offered; the first choice set by
    // FillDatasetChoices then remains.
    if (dependent >= 0) {
        mDependentVarComboBox->setCurrentIndex(dependent);
        on_mDependentVarComboBox_activated(dependent);
    }
    const int subject = int(mSubjectCandidateIds.indexOf(model.GetSubjectFieldId()));
    if (subject >= 0) {
        mSubjectsComboBox->setCurrentIndex(subject);
        on_mSubjectsComboBox_activated(subject);
    }
    // The reverse of what OK reads: a random intercept is shown as an unchecked box.
    mTermStatusListBox->item(0)->setCheckState(model.GetRandomIntercept() ? Qt::Unchecked : Qt::Checked);
    mResult.randomIntercept = model.GetRandomIntercept();
    for (const RegressionTerm& term : model.GetTerms()) {
        const QList<int>& ids = term.datasetIds;
        if (ids.isEmpty())
            continue; // a term without datasets describes nothing
        QStringList names;
        for (int id : ids)
            names.append(DefinitionData::Props(id).name);
        // A term without an entry in the map counts as random.
        const bool fixed = model.GetTermFixed().value(term, false);
        // The kind of term is worked out from its ids: {4} is linear, {4, 4} squared and {4, 7} an
        // interaction. Each branch also records the ids, so that the add buttons recognise the
        // restored terms as present.
        if (ids.size() == 1) {
            AppendTerm(mTerms->linear, ids, term.referenceValues, term.parameterization, names.first(), fixed);
            mLinearTermIds.append(ids.first());
        } else if (ids[0] == ids[1]) {
            AppendTerm(mTerms->squared, ids, term.referenceValues, term.parameterization,
                       Joined({ names.first(), names.first() }), fixed);
            mSquaredTermIds.append(ids.first());
        } else {
            AppendTerm(mTerms->interaction, ids, term.referenceValues, term.parameterization, Joined(names), fixed);
            mInteractionTermIds.append(ids);
        }
    }
    UpdateOkButton();
}
