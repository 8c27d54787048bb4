/*
 * Extends the dataset chooser with a Define button for creating a neutral model from the dataset
 * chosen in an associated parameter. A click reads that dataset's id and emits
 * defineNewNeutralModel, which setParameterList has wired to the list. If the combo has grown by
 * the time the emit returns, its last entry is selected.
 */
#include "NeutralModelParameter.h"

#include "DefinitionDialogs.h"
#include "ParameterList.h"
#include "velt_error.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QPushButton>

NeutralModelParameter::NeutralModelParameter(QWidget* parent) : DatasetParameter(parent)
{
    mType = 17;
    setParName(QStringLiteral("Randomization scheme"));
    setRealizationType(RealizationType_Multiple);
    setDataType(DataType_Numeric);
    mRowLayout->addSpacing(10);
    mDefineButton = new QPushButton(QStringLiteral("Define"), this);
    mDefineButton->setEnabled(DefinitionDialogs::IsAvailable(DefinitionDialogs::NeutralModel));
    mRowLayout->addWidget(mDefineButton);
    connect(mDefineButton, &QPushButton::clicked, this, &NeutralModelParameter::showNeutralModelView);
}

void NeutralModelParameter::setParameterList(ParameterList* list, const QList<GeoProps>& geographies,
                                             const QMap<int, QMap<int, DatasetProps>>& datasets,
                                             const QMap<int, VariogramModelProps>& variogramModels)
{
    DatasetParameter::setParameterList(list, geographies, datasets, variogramModels);
    // ParameterList::initialize calls this each time it runs; the unique connection keeps one
    // click from being announced twice.
    connect(this, &NeutralModelParameter::defineNewNeutralModel, list, &ParameterList::defineNewNeutralModel,
            Qt::UniqueConnection);
}

void NeutralModelParameter::setParameterVisible(bool visible)
{
    DatasetParameter::setParameterVisible(visible);
    mDefineButton->setVisible(visible);
}

void NeutralModelParameter::showNeutralModelView()
{
    VELT_ASSERT_MSG(!associatedParameters().isEmpty(), "associatedPars.size()");
    auto* dspar = qobject_cast<DatasetParameter*>(associatedParameters().first());
    VELT_ASSERT(dspar);
    // The count is compared across the emit, so the new dataset must reach the combo before the
    // emit returns. With 3 entries before and 4 after, index 3 is selected; an unchanged count
    // keeps the selection.
    const int before = datasetCombo()->count();
    const int dataset = dspar->getCurrentDatasetProps().id;
    if (dataset >= 0)
        emit defineNewNeutralModel(dataset);
    if (datasetCombo()->count() > before) {
        datasetCombo()->setCurrentIndex(datasetCombo()->count() - 1);
        datasetChangedSlot(datasetCombo()->currentIndex());
    }
}
