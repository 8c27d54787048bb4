#pragma once
// The page on which the sizes (point sizes, line or border widths) or the point symbols of a layer
// are set: one value for all objects, or a dataset of the layer's geography drives them by
// categories or by classes, with the value of objects whose data is missing. Every choice goes
// straight into the size or symbol settings of the layer-properties record the page was given.
// The size and symbol pages are this page with their own controls' names, value control and
// settings.

#include "DataId.h"
#include "schemes/AttributeCategory.h"
#include "schemes/AttributeClass.h"

#include <QList>
#include <QWidget>

class MCategoryTable;
class MClassificationTable;
class MDataSource;
class MLayerProperties;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QVBoxLayout;

class SizeSymbolTab : public QWidget
{
    Q_OBJECT

public:
    enum Target { Size, Symbol };

    // Binds the page to the data source and the record, lists the datasets and fills every control.
    void SetProperties(MDataSource* dataSource, MLayerProperties* properties);
    // Adapts the page to the current dataset.
    void UpdateControls();

    QComboBox* mModeCombo;
    QListWidget* mDataList;
    QCheckBox* mInterpolateCheckBox;
    QStackedWidget* mModeStack;
    MCategoryTable* mCategoryTable;
    MClassificationTable* mClassificationTable;
    QSpinBox* mClassCountSpin;
    QComboBox* mClassMethodCombo;
    QLabel* mModeLabel;
    QLabel* mSingleLabel;
    QLabel* mMissingLabel;

protected:
    SizeSymbolTab(Target target, QWidget* parent);

    // The settings fields the page edits, of the current dataset's size or symbol record.
    struct Fields
    {
        int& mode;
        bool& interpolate;
        int& value;
        int& classificationMethod;
        int& classCount;
        QList<AttributeClass>& classes;
        QList<AttributeCategory>& categories;
    };
    Fields Settings();
    DataId& CurrentId();
    // The text of the single-value entry of the mode list.
    virtual QString SingleModeText() const = 0;
    virtual void ShowSingleValue(int value) = 0;

    const Target mTarget;
    MLayerProperties* mCurrentLayerAttributes = nullptr;
    MDataSource* mDataSource = nullptr;
    bool mUpdating = false;
    QWidget* mSinglePage;
    QWidget* mCategoricalPage;
    QWidget* mClassifiedPage;
    QVBoxLayout* mSingleLayout;
    class QHBoxLayout* mMissingRow;

private:
    void BuildForm();
    QString Name(const char* pattern) const;
    void OnDatasetClicked(QListWidgetItem* item);
    void OnModeActivated(int index);
    void OnClassCountChanged(int count);
    void OnClassMethodActivated(int index);
    void SwitchToCustomClassMethod();
    // Builds and shows classes; false, with the settings unchanged, when none result or it fails.
    bool RegenerateClasses(int method, int count);
    QList<AttributeClass> BuildClasses(const DataId& id, int count) const;
    QList<AttributeCategory> BuildCategories(const DataId& id) const;
    void ShowCategories(const DataId& id);
};

class SizeTab : public SizeSymbolTab
{
    Q_OBJECT

public:
    explicit SizeTab(QWidget* parent = nullptr);

    // 0: point sizes; any other type: line widths (lines and polygon borders).
    void SetObjectType(int type);

    QSpinBox* mSingleSizeSpinBox;
    QSpinBox* mMissingSizeSpinBox;

protected:
    QString SingleModeText() const override;
    void ShowSingleValue(int value) override;

private:
    int mObjectType = 1;
};

class SymbolTab : public SizeSymbolTab
{
    Q_OBJECT

public:
    explicit SymbolTab(QWidget* parent = nullptr);

    // Makes current the missing-value entry of the symbol; none when no symbol has that number.
    void SelectSymbol(int symbol);

    QComboBox* mSingleSymbolComboBox;
    QComboBox* mMissingSymbolCombo;

protected:
    QString SingleModeText() const override { return tr("Single symbol"); }
    void ShowSingleValue(int value) override;
};
