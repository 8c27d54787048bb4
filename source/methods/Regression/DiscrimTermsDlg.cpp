/*
 * Adds a group variable selector to the shared dataset choice form and ties both parts together:
 * the current group variable is withheld from the observation datasets, and OK needs a group as
 * well as a dataset. A change of group goes through on_mGroupComboBox_activated, which refills the
 * available list and applies the OK rule again.
 */
#include "DiscrimTermsDlg.h"

#include "MissingValuesAPI.h"
#include "RegressionModelManager.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

DiscrimTermsDlg::DiscrimTermsDlg(int geographyId)
    : DatasetChoiceDlg(geographyId, "DiscrimTermsDlgBase", "Define Discriminant model",
                       "Discriminant model name:", "mDiscrimVarsListBox", "Observation datasets",
                       "Statistics/Multivariate_Modeling/Discriminant_Analysis/Performing_Discriminant_Analysis.htm#"
                       "Define_model",
                       1, "An illegal internal condition was encountered in the Discriminant analysis terms dialog")
{
    auto* label = new QLabel(QStringLiteral("Group variable"), this);
    label->setObjectName(QStringLiteral("label_3"));
    mHeaderLayout->addWidget(label, 2, 0);
    mGroupComboBox = new QComboBox(this);
    mGroupComboBox->setObjectName(QStringLiteral("mGroupComboBox"));
    mHeaderLayout->addWidget(mGroupComboBox, 2, 1);
    connect(mGroupComboBox, QOverload<int>::of(&QComboBox::activated), this,
            &DiscrimTermsDlg::on_mGroupComboBox_activated);
    // The group is set before Start fills the available list, so the first fill already leaves it
    // out. Without a model manager no name counts as taken and "DA model" is proposed.
    const RegressionModelManager* store = RegressionModelManager::instance;
    FillGroupVariables();
    Start(
        ProposeModelName(QStringLiteral("DA model"), store ? store->GetDiscrimModelNames(geographyId) : QStringList()));
}

void DiscrimTermsDlg::FillGroupVariables()
{
    // Row i of the combo box and element i of mGroupCandidateIds describe the same dataset, so
    // both are cleared and extended together.
    mGroupCandidateIds.clear();
    mGroupComboBox->clear();
    for (int id : mData.DatasetIds()) {
        const DatasetProps props = DefinitionData::Props(id);
        if (!props.invalid && ((props.dataType & (2 | 512)) != 0 || props.dataType == 4)) {
            mGroupCandidateIds.append(id);
            mGroupComboBox->addItem(props.name);
        }
    }
    if (mGroupComboBox->count() > 0)
        on_mGroupComboBox_activated(0);
}

void DiscrimTermsDlg::on_mGroupComboBox_activated(int row)
{
    // An invalid row gives -1, and a dataset that has left the geography since the box was filled
    // is not found; in both cases the previous group stays.
    const int candidate = mGroupCandidateIds.value(row, -1);
    if (mData.DatasetIds().contains(candidate))
        mGroupVariableId = candidate;
    FillAvailableDatasets();
    ApplyOkRule();
}

bool DiscrimTermsDlg::IsOffered(const DatasetProps& props) const
{
    return props.id != mGroupVariableId && DefinitionData::IsNumeric(props.dataType);
}

// A model without a group variable classifies nothing: OK also waits for one.
void DiscrimTermsDlg::ApplyOkRule()
{
    // The base rule may enable OK, so it has to run before the group test, which can only disable
    // it.
    DatasetChoiceDlg::ApplyOkRule();
    if (mGroupVariableId < 0)
        OKButton->setEnabled(false);
}

void DiscrimTermsDlg::SetModel(const DiscrimModel& model)
{
    mGeographyId = model.GetGeographyId();
    mData.SetGeography(mGeographyId);
    const int row = int(mGroupCandidateIds.indexOf(model.GetGroupVariableId()));
    if (row >= 0) {
        // Setting the index from code does not emit activated, so the handler is called directly.
        mGroupComboBox->setCurrentIndex(row);
        on_mGroupComboBox_activated(row);
    }
    LoadChosen(model.GetGeographyId(), model.GetName(), model.GetVariableIds());
    FillAvailableDatasets();
    ApplyOkRule();
}

bool DiscrimTermsDlg::CheckAtOk()
{
    if (mGroupVariableId < 0)
        return false;
    bool complete = false;
    // Exactly 100 distinct values pass; 101 keep the dialog open.
    if (VELT_GetUniqueDataCount(mGroupVariableId, complete) > MaxGroups) {
        QMessageBox::warning(this, QStringLiteral("Invalid group variable"),
                             QStringLiteral("The group variable can't contain more than 100 unique values"));
        return false;
    }
    return true;
}
