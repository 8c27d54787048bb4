#pragma once
// The page on which the fill, the line or the raster colours of a layer are set: one colour or
// none, or a dataset of the layer's geography drives them by categories, a continuous ramp or
// classes, or an image dataset shows its own colours. Every choice goes straight into the colour
// settings of the layer-properties record the page was given; the page keeps copies of the palette
// lists and nothing else. The fill, line and raster pages are this page with their own controls'
// names, colour modes and settings.

#include "DataId.h"
#include "layerproperties/ContinuousPalette.h"
#include "schemes/AttributeCategory.h"
#include "schemes/AttributeClass.h"
#include "schemes/MClassPalette.h"

#include <QList>
#include <QWidget>

#include <memory>
#include <vector>

class ColorSettings;
class MCategoryTable;
class MClassificationTable;
class MColorBarWidget;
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
class QTimer;
class QVBoxLayout;

class ColorAttributesTab : public QWidget
{
    Q_OBJECT

public:
    enum Target { Fill, Line, Raster };

    // Binds the page to the data source and the record and fills every control from them.
    void SetSettings(MDataSource* dataSource, MLayerProperties* properties,
                     const QList<ContinuousPalette>& continuousPalettes, const QList<MClassPalette*>& classPalettes,
                     const QList<MPalette*>& categoryPalettes);
    // Adapts the page to the current dataset.
    void UpdateControls(bool userChangedDataset);

    // Positions in the page's palette lists of the first palette with the name, or -1.
    int FindContinuousPalette(const QString& name) const;
    int FindClassPalette(const QString& name) const;
    int FindCategoryPalette(const QString& name) const;

    // How long the class count waits for the user to stop changing it before classes are rebuilt.
    static constexpr int kClassCountDelay = 300;

signals:
    void ColorDatasetChanged(const DataId& id, bool userChangedDataset);

protected:
    ColorAttributesTab(Target target, QWidget* parent);

    // The settings of the current dataset, made with the dataset's defaults when the record has none.
    ColorSettings& Settings();
    DataId& CurrentId();

private slots:
    void SwitchToCustomClassMethod();
    void SwitchToCustomClassPalette();
    void CategoryPaletteColorChanged(int row, QColor& color);
    void ColorCategoriesChanged(const QList<AttributeCategory>& categories);
    void ColorClassesChanged(const QList<AttributeClass>& classes);

private:
    void BuildForm();
    void BuildRasterMissingRow(QVBoxLayout* right);
    QString Name(const char* pattern) const;
    void OnDatasetClicked(QListWidgetItem* item);
    void OnColorModeActivated(int index);
    void OnSingleColorClicked();
    void OnNoColorToggled(bool checked);
    void OnStyleActivated(int index);
    void OnBreaksClicked();
    void OnContinuousPaletteActivated(int index);
    void OnClassMethodActivated(int index);
    void OnClassCountSettled();
    void OnClassPaletteActivated(int index);
    void OnCategoryPaletteActivated(int index);
    void OnMissingClicked();
    void OnNoMissingColorToggled(bool checked);
    struct DatasetTraits
    {
        bool valid = false;
        bool numeric = false;
        bool integer = false;
        bool image = false;
        int unique = 0;
    };
    // The colour modes a dataset is offered, in list order; the pages follow them.
    QList<int> OfferedModes(const DatasetTraits& traits) const;
    QWidget* PageOfMode(int mode) const;
    static QString ModeText(int mode);
    // The ramp and the classes of the current dataset, with the first ones when it has none.
    void ShowDefaultRamps(const DataId& id, int unique);
    // Rebuilds the classes; false, with the settings unchanged, when none result or it fails.
    bool RegenerateClasses(int method, int count);
    void ShowSingleColor();
    void UpdateInterpolateBox();
    void SelectPaletteEntries();
    void DefaultCategories(const DataId& id);
    void ResetStyleToSolid();
    int StyleCount() const { return mTarget == Fill ? 15 : mTarget == Line ? 6 : 0; }
    MClassPalette* SelectedClassPalette();

    const Target mTarget;
    const QString mKind;
    MLayerProperties* mCurrentLayerAttributes = nullptr;
    MDataSource* mDataSource = nullptr;
    bool mIgnoreChanges = false;
    QList<ContinuousPalette> mContinuousPalettes;
    std::vector<MClassPalette> mClassPalettes;
    std::vector<std::unique_ptr<MPalette>> mCategoryPalettes;

protected:
    QComboBox* mColorModeCombo;
    QListWidget* mDataList;
    QCheckBox* mInterpolateCheckBox;
    QStackedWidget* mColorModeStack;
    QWidget* mSinglePage;
    QWidget* mQualitativePage;
    QWidget* mContinuousPage;
    QWidget* mClassifiedPage;
    QWidget* mTrueColorPage;
    QPushButton* mSingleButton;
    QCheckBox* mNoColorCheckBox;
    MColorBarWidget* mSingleColorBar;
    QComboBox* mCategoryPaletteCombo;
    MCategoryTable* mCategoryTable;
    QPushButton* mGroupButton;
    QPushButton* mSplitButton;
    MColorBarWidget* mContinuousColorBar;
    QPushButton* mColorBreaksButton;
    QComboBox* mContinuousPaletteCombo;
    QSpinBox* mClassCountSpin;
    QComboBox* mClassMethodCombo;
    MClassificationTable* mClassificationTable;
    QComboBox* mClassPaletteCombo;
    QComboBox* mStyleCombo;
    QPushButton* mMissingButton;
    QLabel* mMissingLabel;
    // Raster pages only: no missing-value colour at all.
    QCheckBox* mNoMissingColorCheckBox = nullptr;
    QTimer* mClassCountTimer;
};
