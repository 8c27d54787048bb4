/*
 * Lets the user choose a geography and then one of its datasets. datasetProps holds the known
 * datasets by geography id and dataset id, and updateDatasetCombo rebuilds the visible list from
 * it, keeping those that pass the type masks and the optional filter. Each entry carries its
 * dataset id, with -1 for the entries that stand for no dataset. Changes of geography, masks or
 * data lead back to that rebuild, which tries to keep the current choice.
 */
#include "DatasetParameter.h"

#include "ParameterText.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDomElement>

DatasetParameter::DatasetParameter(QWidget* parent) : GeographyParameter(parent)
{
    mType = 6;
    setParName(QStringLiteral("Dataset"));
    mDatasetCombo = new QComboBox(this);
    mDatasetCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    mRowLayout->addWidget(mDatasetCombo, 2);
    connect(mDatasetCombo, QOverload<int>::of(&QComboBox::activated), this, &DatasetParameter::datasetChangedSlot);
}

void DatasetParameter::masksChanged()
{
    // True means the former choice is gone and another entry was taken, so listeners must be told.
    if (updateDatasetCombo()) {
        emit parameterChanged(this);
        emit geographyChanged(this);
    }
    setToolTip(getInfo() + QLatin1Char('\n') + getValidTypesText());
}

void DatasetParameter::setDataType(int mask)
{
    dataType = mask;
    masksChanged();
}

void DatasetParameter::setRealizationType(int mask)
{
    realizationType = mask;
    masksChanged();
}

void DatasetParameter::setShowGeoCombo(bool show)
{
    showGeoCombo = show;
    mGeoCombo->setVisible(show);
    // Without its geography list the dataset list is the control a user tabs into.
    setFocusControl(show ? static_cast<QWidget*>(mGeoCombo) : mDatasetCombo);
}

void DatasetParameter::setAllowChoiceOfNone(bool allow)
{
    allowChoiceOfNone = allow;
    if (mGeoCombo->count() > 0)
        updateDatasetCombo();
}

// Only stores the filter, which takes effect at the next rebuild of the list.
void DatasetParameter::setDatasetFilter(DatasetFilter filter) { mFilter = std::move(filter); }

QString DatasetParameter::getValidTypesText()
{
    QString text = GeographyParameter::getValidTypesText() + QStringLiteral("\nValid data types: ");
    // Tested first, so a mask that accepts everything reads "any" instead of a list of kinds. A
    // mask of the decimal and integer bits gives "decimal, integer".
    if (dataType == DataType_Any)
        return text + QStringLiteral("any");
    QStringList kinds;
    const std::pair<int, const char*> names[] = { { DataType_Decimal, "decimal" },
                                                  { DataType_Integer, "integer" },
                                                  { DataType_String, "string" } };
    for (const auto& name : names)
        if (dataType & name.first)
            kinds.append(QLatin1String(name.second));
    return text + kinds.join(QStringLiteral(", "));
}

int DatasetParameter::currentDatasetId() const
{
    return mDatasetCombo->count() == 0 ? -1 : mDatasetCombo->currentData().toInt();
}

bool DatasetParameter::selectDataset(int id)
{
    const int index = mDatasetCombo->findData(id);
    if (index >= 0)
        mDatasetCombo->setCurrentIndex(index);
    return index >= 0;
}

DatasetProps DatasetParameter::getCurrentDatasetProps() const
{
    const int geography = currentGeoId();
    const int dataset = currentDatasetId();
    if (mGeoCombo->count() == 0 || dataset < 0)
        return DatasetProps();
    // The chained lookups yield default properties if either id is unknown, without adding entries
    // to the map.
    return datasetProps.value(geography).value(dataset);
}

bool DatasetParameter::updateDatasetCombo()
{
    // Must be read before the list is cleared.
    const int previous = currentDatasetId();
    if (mGeoCombo->count() == 0)
        return false;
    mDatasetCombo->clear();
    const int geography = currentGeoId();
    if (geography == -1 || !datasetProps.contains(geography))
        return false;
    mDatasetCombo->hide();
    mDatasetCombo->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
    if (allowChoiceOfNone)
        mDatasetCombo->addItem(QStringLiteral("<none>"), -1);
    for (const DatasetProps& dataset : datasetProps[geography]) {
        if (dataset.invalid)
            continue;
        if ((dataset.dataType & dataType) && (dataset.realizationKind & realizationType)
            && (!mFilter || mFilter(dataset)))
            mDatasetCombo->addItem(dataset.name, dataset.id);
    }
    if (mDatasetCombo->count() == 0)
        mDatasetCombo->addItem(QStringLiteral("<no valid datasets>"), -1);
    // The list was hidden while being refilled and reappears only if the parameter is active.
    mDatasetCombo->setVisible(isActive());
    if (selectDataset(previous))
        return false;
    mDatasetCombo->setCurrentIndex(0);
    return true;
}

void DatasetParameter::setDatasetId(int id)
{
    // The bits above the low 16 of a dataset id give its geography: 196613 is 3 * 65536 + 5, so
    // geography 3 is selected. This happens even for a disabled parameter, whose dataset list is
    // then left alone.
    const bool found = selectGeography(id >> 16);
    if (!isParameterEnabled())
        return;
    if (!found)
        return;
    updateDatasetCombo();
    if (id < 0) {
        if (allowChoiceOfNone && mDatasetCombo->count() > 0)
            mDatasetCombo->setCurrentIndex(0);
    } else if (!selectDataset(id) && mDatasetCombo->count() > 0) {
        // An id that is not listed, for instance because a mask excludes it, falls back to the
        // first entry.
        mDatasetCombo->setCurrentIndex(0);
    }
}

void DatasetParameter::applyPreset(const MethodParameter& preset) { setDatasetId(int(preset.integer)); }

void DatasetParameter::datasetChangedSlot(int)
{
    emit parameterChanged(this);
    emit datasetChanged(this);
}

void DatasetParameter::geographyChangedSlot(int index)
{
    // Refilled before the base class handles the change, so code run from there already finds
    // datasets of the new geography.
    if (mGeoCombo->count() > 0)
        updateDatasetCombo();
    GeographyParameter::geographyChangedSlot(index);
}

void DatasetParameter::geographyChoiceMoved() { updateDatasetCombo(); }

void DatasetParameter::setParameterList(ParameterList* list, const QList<GeoProps>& geographies,
                                        const QMap<int, QMap<int, DatasetProps>>& datasets,
                                        const QMap<int, VariogramModelProps>& variogramModels)
{
    GeographyParameter::setParameterList(list, geographies, datasets, variogramModels);
    datasetProps = datasets;
    if (mGeoCombo->count() > 0)
        updateDatasetCombo();
}

void DatasetParameter::setParameterVisible(bool visible)
{
    GeographyParameter::setParameterVisible(visible);
    mDatasetCombo->setVisible(visible);
}

// Kind 0 adds or replaces the datasets of a geography, and other kinds forget them. Only the
// stored map changes here, not the visible list.
void DatasetParameter::geographyDataChanged(const GeoProps& geography, const QMap<int, DatasetProps>& datasets,
                                            int changeKind)
{
    if (changeKind == 0)
        datasetProps.insert(geography.id, datasets);
    else
        datasetProps.remove(geography.id);
}

// Kind 0 adds or replaces datasets, 1 removes them and 2 takes over a new name. The map is updated
// for a geography that is not chosen too, but the visible list is rebuilt only for the chosen one.
void DatasetParameter::datasetsChanged(int geographyId, const QList<DatasetProps>& datasets, int changeKind)
{
    if (datasets.isEmpty() || mGeoCombo->findData(geographyId) < 0)
        return;
    // Read before the rebuild, which may move the selection to the first entry.
    const int chosenGeography = currentGeoId();
    const int chosenDataset = currentDatasetId();
    if (changeKind == 0) {
        QMap<int, DatasetProps>& stored = datasetProps[geographyId];
        for (const DatasetProps& dataset : datasets)
            stored.insert(dataset.id, dataset);
    } else if (datasetProps.contains(geographyId)) {
        QMap<int, DatasetProps>& stored = datasetProps[geographyId];
        for (const DatasetProps& dataset : datasets) {
            if (changeKind == 1)
                stored.remove(dataset.id);
            else if (changeKind == 2 && stored.contains(dataset.id))
                stored[dataset.id].name = dataset.name;
        }
    }
    if (geographyId != chosenGeography)
        return;
    updateDatasetCombo();
    if (!mDatasetCombo->isEnabled())
        return;
    // Listeners hear of it only if the chosen id is gone. A rename keeps the id and stays silent;
    // a first valid dataset replacing "<no valid datasets>" is announced, since -1 is no longer
    // listed.
    if (!selectDataset(chosenDataset)) {
        emit parameterChanged(this);
        emit datasetChanged(this);
    }
}

void DatasetParameter::saveValue(QDomElement& element)
{
    element.setAttribute(QStringLiteral("geography_id"), currentGeoId());
    element.setAttribute(QStringLiteral("dataset_id"), currentDatasetId());
}

// Geography comes first, because the dataset can only be found once the list holds that
// geography's datasets. An enabled parameter fails if either id is missing; a disabled one reports
// success regardless and sends no signal.
bool DatasetParameter::restoreValue(const QDomElement& element)
{
    const int geographyIndex = mGeoCombo->findData(element.attribute(QStringLiteral("geography_id")).toInt());
    const bool enabled = isParameterEnabled();
    if (geographyIndex >= 0)
        mGeoCombo->setCurrentIndex(geographyIndex);
    if (enabled) {
        if (geographyIndex < 0)
            return false;
        geographyChangedSlot(geographyIndex);
    }
    const bool found = selectDataset(element.attribute(QStringLiteral("dataset_id")).toInt());
    if (enabled) {
        if (!found)
            return false;
        emit parameterChanged(this);
    }
    return true;
}

MethodParameter DatasetParameter::getMethodParameter() { return integerValue(getCurrentDatasetProps().id); }

QString DatasetParameter::getValueString()
{
    if (mGeoCombo->count() == 0 || mDatasetCombo->count() == 0 || (!allowChoiceOfNone && currentDatasetId() < 0))
        return ParameterText::Unspecified();
    if (allowChoiceOfNone && mDatasetCombo->currentIndex() == 0)
        return mGeoCombo->currentText() + QStringLiteral(": none");
    return mGeoCombo->currentText() + QStringLiteral(": ") + mDatasetCombo->currentText();
}

// The "<no valid datasets>" entry makes the count positive, so the id is checked as well unless
// choosing none is allowed.
bool DatasetParameter::isValid()
{
    return GeographyParameter::isValid() && mDatasetCombo->count() > 0
           && (allowChoiceOfNone || currentDatasetId() >= 0);
}
