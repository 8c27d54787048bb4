#pragma once
// The base of every widget that edits one parameter of a method: its identity, whether the method
// uses it, the values of other parameters it depends on to be shown, and the parameters it
// follows. Concrete widgets add the controls, the value and its XML form.

#include "DatasetProps.h"
#include "GeoProps.h"
#include "MethodParameter.h"
#include "parameter_widgets_export.h"
#include "ParameterRowLayout.h"
#include "VariogramModelProps.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QWidget>

class ParameterList;
class QBoxLayout;
class QDomElement;
class QLabel;

class PARAMETER_WIDGETS_EXPORT CustomMethodParameter : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString parName READ getParName WRITE setParName)
    Q_PROPERTY(bool enabled READ isParameterEnabled WRITE setParameterEnabled)
    Q_PROPERTY(int parId MEMBER parId)
    Q_PROPERTY(QString depParValuesList READ getDepParValuesList WRITE setDepParValuesList)
    Q_PROPERTY(QString assParIdsList READ getAssParIdsList WRITE setAssParIdsList)
    Q_PROPERTY(QString info READ getInfo WRITE setInfo)

public:
    explicit CustomMethodParameter(QWidget* parent);

    virtual void setParameterList(ParameterList* list, const QList<GeoProps>& geographies,
                                  const QMap<int, QMap<int, DatasetProps>>& datasets,
                                  const QMap<int, VariogramModelProps>& variogramModels);
    // The base writes "value" from getValueString().
    virtual void saveValue(QDomElement& element);
    virtual bool restoreValue(const QDomElement& element) = 0;
    virtual MethodParameter getMethodParameter() = 0;
    virtual QString getValueString() = 0;
    virtual bool isValid() = 0;
    // Re-checks the dependencies and shows the widget when it is enabled and they hold.
    virtual void otherParameterChanged(CustomMethodParameter* other);
    virtual void geographiesChanged(const GeoProps& geography, const QMap<int, DatasetProps>& datasets, int changeKind);
    virtual void datasetsChanged(int geographyId, const QList<DatasetProps>& datasets, int changeKind);
    virtual void weightSetsChanged(const GeoProps& geography);
    virtual void variogramModelsChanged(const DatasetProps& dataset);
    virtual void setParameterVisible(bool visible);
    virtual void setParName(const QString& name);
    virtual void setInfo(const QString& text);
    virtual void checkDependencies();

    // The value a preset gives, by the widget's own kind; the base ignores it.
    virtual void applyPreset(const MethodParameter& preset);
    // The packed id of the chosen dataset of a dataset parameter; -1 for other kinds.
    virtual int getDatasetId() { return -1; }

    void setParameterEnabled(bool enabled);
    bool isParameterEnabled() const { return mEnabled; }
    bool dependenciesMet() const { return mDependenciesMet; }
    // Shown and used: enabled, with its dependencies met.
    bool isActive() const { return mEnabled && mDependenciesMet; }
    QString getParName() const { return parName; }
    QString getInfo() const { return info; }
    QString getDepParValuesList() const { return depParValuesList; }
    void setDepParValuesList(const QString& text);
    QString getAssParIdsList() const { return assParIdsList; }
    void setAssParIdsList(const QString& text);
    bool isGeographyType() const { return mType == 5 || mType == 6 || mType == 17; }
    bool isAssociatedParameter(int id) const;

    int type() const { return mType; }
    QMap<int, QSet<QString>>& dependencies() { return mDependencies; }
    QList<int>& associatedIds() { return mAssociatedIds; }
    const QList<CustomMethodParameter*>& associatedParameters() const { return mAssociatedParameters; }
    ParameterList* parameterList() const { return mParameterList; }

    int parId = -1;

signals:
    void parameterChanged(CustomMethodParameter* parameter);

protected:
    // The row of most widgets: a horizontal box of margin 3 and spacing 3 holding the name label,
    // which puts the controls under the name when the row is too narrow for both side by side.
    ParameterRowLayout* createRow();
    // The control that takes the focus for the widget while it is shown. A hidden widget takes
    // none, or Tab would stop at it and pass the focus to a control that cannot hold it.
    void setFocusControl(QWidget* control);
    // Kinds that hide themselves for reasons of their own refine the dependency check with it.
    void setDependenciesMet(bool met) { mDependenciesMet = met; }
    // Method values of the integer and text kinds.
    static MethodParameter integerValue(qint64 value);
    static MethodParameter textValue(const QString& text);

    // Each concrete widget makes its row: the name label first, then at position 1 the gap that
    // parts it from the controls (a spacer item or a plain widget), then its controls.
    QBoxLayout* mRowLayout = nullptr;
    QLabel* mNameLabel = nullptr;
    int mType = -1;

private:
    QMap<int, QSet<QString>> mDependencies;
    bool mDependenciesMet = true;
    QList<int> mAssociatedIds;
    QList<CustomMethodParameter*> mAssociatedParameters;
    ParameterList* mParameterList = nullptr;
    QWidget* mFocusControl = nullptr;
    bool mShown = true;
    QString parName;
    bool mEnabled = true;
    QString depParValuesList;
    QString assParIdsList;
    QString info;
};
