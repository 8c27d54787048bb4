/*
 * Gathers the parameter widgets from the tool box's pages and keeps them in step with each other,
 * with the data on offer and with saved settings. initialize() must run first, and again after the
 * pages change, since it fills mParameters, which the other methods walk. A change passes through
 * processChangedParameter, which tells the other widgets before it emits the signal. Position in
 * mParameters ties presets and saved XML to widgets, while parId serves lookups and associations.
 * Moving a widget on a page therefore changes what saved settings refer to.
 */
#include "ParameterList.h"

#include "ParameterText.h"
#include "ParameterFont.h"
#include "XmlNesting.h"
#include "velt_error.h"

#include <QDataStream>
#include <QDomDocument>
#include <QLayout>

#include <algorithm>

ParameterList::ParameterList(QWidget* parent) : QToolBox(parent) { setFont(ParameterFont::Make(true)); }

void ParameterList::initialize(const QList<GeoProps>& geographies, const QMap<int, QMap<int, DatasetProps>>& datasets,
                               const QMap<int, VariogramModelProps>& variogramModels,
                               const QVector<MethodParameter>& presets)
{
    mParameters.clear();
    QList<QWidget*> widgets;
    for (int page = 0; page < count(); ++page)
        collectLayoutWidgets(widget(page)->layout(), &widgets);
    for (QWidget* candidate : qAsConst(widgets))
        if (auto* parameter = qobject_cast<CustomMethodParameter*>(candidate))
            mParameters.append(parameter);
    // Associations are pruned before the widgets get the list, and they all have the list before
    // the first change is announced, since a widget may look up others while handling one, as
    // NumberParameter::related does.
    for (CustomMethodParameter* parameter : qAsConst(mParameters)) {
        QSet<int> visited;
        collectAssociatedParameters(parameter->parId, &visited);
    }
    for (CustomMethodParameter* parameter : qAsConst(mParameters))
        parameter->setParameterList(this, geographies, datasets, variogramModels);
    for (CustomMethodParameter* parameter : qAsConst(mParameters))
        processChangedParameter(parameter);
    // Presets match by position, not by parId. A shorter list leaves the remaining widgets as they
    // are, and each preset is announced at once, so that later ones are applied to widgets that
    // have already heard of it.
    for (int i = 0; i < mParameters.size() && i < presets.size(); ++i) {
        if (presets[i].unset)
            continue;
        // A randomization scheme takes its preset as a dataset does.
        if (mParameters[i]->type() > 17)
            VELT_FAIL("Invalid parameter type");
        mParameters[i]->applyPreset(presets[i]);
        processChangedParameter(mParameters[i]);
    }
}

// Ids may repeat: the first in page order wins. Null means no match.
CustomMethodParameter* ParameterList::findParameter(int id) const
{
    for (CustomMethodParameter* parameter : mParameters)
        if (parameter->parId == id)
            return parameter;
    return nullptr;
}

// Walks depth first in layout order and lists a widget before what its own layout holds, so
// parameters inside containers are found too. Spacers are skipped. Each page must have a layout,
// or the assertion fails.
void ParameterList::collectLayoutWidgets(QLayout* layout, QList<QWidget*>* out)
{
    VELT_ASSERT(layout);
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* widget = item->widget()) {
            out->append(widget);
            if (widget->layout())
                collectLayoutWidgets(widget->layout(), out);
        } else if (QLayout* nested = item->layout()) {
            collectLayoutWidgets(nested, out);
        }
    }
}

// Cuts the association lists down to a tree below id, editing them in place. With 1 naming 2 and 2
// naming 1, the walk from 1 reaches 2, finds 1 already visited and removes it there, while 1 keeps
// 2. An id listed twice or reached by a second path goes the same way, which keeps the recursion
// finite.
void ParameterList::collectAssociatedParameters(int id, QSet<int>* visited)
{
    CustomMethodParameter* parameter = findParameter(id);
    if (!parameter || parameter->associatedIds().isEmpty())
        return;
    visited->insert(id);
    QList<int>& ids = parameter->associatedIds();
    for (int i = 0; i < ids.size();) {
        const int next = ids[i];
        if (visited->contains(next)) {
            // The next id moves into slot i, so i is not advanced.
            ids.removeAt(i);
            continue;
        }
        visited->insert(next);
        VELT_ASSERT_MSG(findParameter(next), "asspar");
        collectAssociatedParameters(next, visited);
        ++i;
    }
}

void ParameterList::processChangedParameter(CustomMethodParameter* changed)
{
    for (CustomMethodParameter* parameter : qAsConst(mParameters))
        if (parameter != changed)
            parameter->otherParameterChanged(changed);
    emit parameterChanged(changed);
}

bool ParameterList::allParametersValid()
{
    for (CustomMethodParameter* parameter : qAsConst(mParameters))
        if (parameter->isActive() && !parameter->isValid())
            return false;
    return true;
}

// A page index out of range counts as valid. Inactive parameters do not hold up the page.
bool ParameterList::isPageValid(int page)
{
    QWidget* pageWidget = widget(page);
    if (!pageWidget)
        return true;
    for (CustomMethodParameter* parameter : qAsConst(mParameters))
        if (pageWidget->isAncestorOf(parameter) && parameter->isActive() && !parameter->isValid())
            return false;
    return true;
}

void ParameterList::geographiesChanged(const GeoProps& geography, const QMap<int, DatasetProps>& datasets,
                                       int changeKind)
{
    for (CustomMethodParameter* parameter : qAsConst(mParameters))
        parameter->geographiesChanged(geography, datasets, changeKind);
}

void ParameterList::datasetsChanged(int geographyId, const QList<DatasetProps>& datasets, int changeKind)
{
    for (CustomMethodParameter* parameter : qAsConst(mParameters))
        parameter->datasetsChanged(geographyId, datasets, changeKind);
}

void ParameterList::weightSetsChanged(const GeoProps& geography)
{
    for (CustomMethodParameter* parameter : qAsConst(mParameters))
        parameter->weightSetsChanged(geography);
}

void ParameterList::variogramModelsChanged(const DatasetProps& dataset)
{
    for (CustomMethodParameter* parameter : qAsConst(mParameters))
        parameter->variogramModelsChanged(dataset);
}

QString ParameterList::getSettingsText() const
{
    // By parId; among equal ids the later widget first.
    QList<CustomMethodParameter*> ordered = mParameters;
    // Reversing before a stable sort is what puts the later widget first: A and B with the same id
    // come out as B, A.
    std::reverse(ordered.begin(), ordered.end());
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const CustomMethodParameter* a, const CustomMethodParameter* b) {
        return a->parId < b->parId;
    });
    QString text = QStringLiteral("Input parameters:\n");
    for (CustomMethodParameter* parameter : qAsConst(ordered)) {
        if (!parameter->isActive())
            continue;
        QString name = parameter->getParName();
        name.replace(QLatin1Char('<'), QStringLiteral("&#060;")).replace(QLatin1Char('>'), QStringLiteral("&#062;"));
        // Values carry names of geographies, datasets and files: escaped for the HTML log, except
        // the widgets' own red messages.
        text += QLatin1Char(' ') + name + QStringLiteral(" = ") + ParameterText::ForSummary(parameter->getValueString())
                + QLatin1Char('\n');
    }
    return text;
}

// A multimap keeps the values of widgets that share a parId, where a plain map would drop all but
// one. Inactive and invalid widgets are included.
QMultiMap<int, MethodParameter> ParameterList::getParameterValues() const
{
    QMultiMap<int, MethodParameter> values;
    for (CustomMethodParameter* parameter : mParameters)
        values.insert(parameter->parId, parameter->getMethodParameter());
    return values;
}

QList<DataId> ParameterList::getDatasetIds() const
{
    QList<DataId> ids;
    for (CustomMethodParameter* parameter : mParameters)
        if (parameter->type() == 6 && parameter->isValid() && parameter->getDatasetId() >= 0)
            ids.append(DataId(parameter->getDatasetId()));
    return ids;
}

// A parameter without associations has depth 1; if A names B and B names C, then C has 1, B 2 and
// A 3. The guard ends the recursion once it goes deeper than the number of parameters, so even a
// cycle terminates.
int ParameterList::associationDepth(const CustomMethodParameter* parameter, int guard) const
{
    int depth = 1;
    if (guard > mParameters.size())
        return depth;
    for (const CustomMethodParameter* associated : parameter->associatedParameters())
        depth = std::max(depth, 1 + associationDepth(associated, guard + 1));
    return depth;
}

// Writes shallow parameters first, so that restoreFromXml, which follows document order, sets an
// associated parameter before those that depend on it. The parameter_index still holds the
// position in mParameters, not the place in the document.
QString ParameterList::getSettingsXml() const
{
    QVector<QPair<int, int>> order; // depth, position
    for (int i = 0; i < mParameters.size(); ++i)
        order.append({ associationDepth(mParameters[i], 0), i });
    std::stable_sort(order.begin(), order.end(),
                     [](const QPair<int, int>& a, const QPair<int, int>& b) { return a.first < b.first; });
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("Parameters"));
    document.appendChild(root);
    for (const auto& entry : qAsConst(order)) {
        CustomMethodParameter* parameter = mParameters[entry.second];
        QDomElement element = document.createElement(QStringLiteral("parameter"));
        element.setAttribute(QStringLiteral("parameter_index"), entry.second);
        element.setAttribute(QStringLiteral("name"), parameter->getParName());
        element.setAttribute(QStringLiteral("type"), parameter->type());
        // An invalid value is saved too, but marked 0 so that restoring skips it; an entry without
        // this attribute is restored.
        element.setAttribute(QStringLiteral("specified"), parameter->isValid() ? 1 : 0);
        parameter->saveValue(element);
        root.appendChild(element);
    }
    return document.toString(1);
}

// Checks index and type first, then restores the entries before the first mismatch. With three
// entries and a wrong type in the second, the first is restored and the result is false. Text that
// cannot be read yields no entries and gives true without touching a widget.
bool ParameterList::restoreFromXml(const QString& xml)
{
    QDomDocument document;
    switch (XmlNesting::Measure(xml, kDeepestXml)) {
    case XmlNesting::TooDeep: return false;
    case XmlNesting::Unreadable:
        // As the DOM parser gives it: no entries.
        break;
    case XmlNesting::Within: document.setContent(xml); break;
    }
    const QDomNodeList elements = document.elementsByTagName(QStringLiteral("parameter"));
    int passed = 0;
    for (; passed < elements.size(); ++passed) {
        const QDomElement element = elements.at(passed).toElement();
        const int index = element.attribute(QStringLiteral("parameter_index")).toInt();
        const int type = element.attribute(QStringLiteral("type")).toInt();
        if (index < 0 || index >= mParameters.size() || type != mParameters[index]->type())
            break;
    }
    for (int i = 0; i < passed; ++i) {
        const QDomElement element = elements.at(i).toElement();
        CustomMethodParameter* parameter = mParameters[element.attribute(QStringLiteral("parameter_index")).toInt()];
        if (element.hasAttribute(QStringLiteral("specified"))
            && element.attribute(QStringLiteral("specified")).toInt() == 0)
            continue;
        if (!parameter->restoreValue(element))
            return false;
    }
    return passed == elements.size();
}

void ParameterList::saveSettings(QDataStream& stream) { stream << getSettingsXml(); }

bool ParameterList::restoreSettings(QDataStream& stream, int)
{
    QString xml;
    stream >> xml;
    return restoreFromXml(xml);
}
