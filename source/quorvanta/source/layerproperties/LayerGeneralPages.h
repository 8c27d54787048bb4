#pragma once
// The "General" pages of a layer's properties, one per kind of vector layer: how selected objects
// are drawn (fill and outline colours or none, point size, line or border width), which polygons a
// selection rectangle picks, and the two missing-value options. The point and polygon pages show
// a preview that follows every change. The pages edit the record they are bound to.

#include <QObject>

class MColorBarWidget;
class MDrawingWidget;
class MLayerProperties;
class QCheckBox;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;

class LayerGeneralPages : public QObject
{
    Q_OBJECT

public:
    // The pages are children of the widget until the host's tab widget takes them.
    explicit LayerGeneralPages(QWidget* pageParent);
    ~LayerGeneralPages() override;

    void Bind(MLayerProperties* properties) { mProperties = properties; }
    // The page of a layer kind (points, lines, polygons); none for a raster.
    QWidget* Page(int kind) const;

    // Loading in two steps: the values before the host selects its remembered page, then the
    // "None" boxes, colour buttons and bars.
    void LoadValues(int kind);
    void LoadColors(int kind);
    // The page of the kind into the record.
    void Store(int kind);

    QWidget* mGeneralPolygonTab;
    QWidget* mGeneralPointTab;
    QWidget* mGeneralLineTab;

private:
    // A "Fill color" or "Outline color" row of the point or polygon page, with its preview.
    struct ColorRow
    {
        QPushButton* button = nullptr;
        QCheckBox* none = nullptr;
        MColorBarWidget* bar = nullptr;
        MDrawingWidget* preview = nullptr;
        bool fill = true;
    };
    struct MissingBoxes
    {
        QCheckBox* link = nullptr;
        QCheckBox* hide = nullptr;
    };

    void BuildPolygonPage();
    void BuildPointPage();
    void BuildLinePage();
    ColorRow AddColorRow(QWidget* page, class QGridLayout* grid, int row, const QString& buttonText,
                         const QString& name, MDrawingWidget* preview, bool fill);
    MissingBoxes AddMissingBoxes(QWidget* page, class QBoxLayout* layout, const QString& kindName);
    QSpinBox* AddSizeBox(QWidget* page, QGridLayout* grid, int row, const QString& label, const QString& name);
    MDrawingWidget* AddPreview(QWidget* page, class QHBoxLayout* layout, const QString& name, bool polygons);

    QColor& Field(const ColorRow& row) const;
    bool& UseFlag(const ColorRow& row) const;
    void PickColor(const ColorRow& row);
    void NoneToggled(const ColorRow& row, bool checked);
    void LoadRowValue(const ColorRow& row);
    void LoadRowColors(const ColorRow& row);
    void LinkToggled(const MissingBoxes& boxes, bool linked);
    void LoadMissing(const MissingBoxes& boxes);
    void SelectionRuleToggled(int rule, bool on);
    void PointSizeChanged(int size);

    MLayerProperties* mProperties = nullptr;

    ColorRow mPolygonFill, mPolygonOutline, mPointFill, mPointOutline;
    MissingBoxes mPolygonMissing, mPointMissing, mLineMissing;

public:
    QSpinBox* mSelectedPolygonOutlineSizeSBox = nullptr;
    QRadioButton* mCentroidSelectionButton = nullptr;
    QRadioButton* mMBRSelectionButton = nullptr;
    QRadioButton* mOverlapSelectionButton = nullptr;
    MDrawingWidget* mGeneralPolygonDrawing = nullptr;
    QSpinBox* mSelectedPointSizeSBox = nullptr;
    MDrawingWidget* mGeneralPointDrawing = nullptr;
    QPushButton* mSelectedLineColorButton = nullptr;
    MColorBarWidget* mSelectedLineColorBar = nullptr;
    QSpinBox* mSelectedLineSizeSBox = nullptr;
};
