#pragma once
// The frame window of views whose content is a layer canvas: maps and graph windows. It owns the
// canvas tools (select, zoom in, zoom out, zoom to fit, pan, inspect) with their cursors, the
// select-all, deselect-all, properties and print actions, and the position read-out in the status
// bar. The derived window makes the canvas, calls InitializeWindow and ConnectCanvas, and puts the
// actions into its own toolbar and menu.

#include "frames/MFrameWindow.h"

#include <QList>
#include <QPointF>

class MGeoLayer;
class MLayer;
class MLayerCanvas;
class QAction;
class QActionGroup;
class QMenu;

class MCanvasWindow : public MFrameWindow
{
    Q_OBJECT

public:
    MCanvasWindow();

    // Builds the tool and command actions.
    virtual void InitializeWindow();
    virtual MLayerCanvas* GetCanvas() const { return mCanvas; }

    // Supplied by the derived window.
    virtual void RemoveLayers(const QList<MGeoLayer*>&) {}
    virtual bool UsesGeography(MGeoData*) const { return false; }
    virtual bool UsesDataSource(MDataSource*) const { return false; }
    // The realization shown by the derived window's layers.
    virtual void SetRealization(int) {}
    virtual void UpdateRealizationCount() {}
    // Shows a layer that a graph put on the canvas in the window (the graph windows).
    virtual void AttachGraphLayer(MGeoLayer*) {}
    virtual void ShowAnimationControls(bool) {}
    virtual void SetupToolBarAndMenu() {}
    // Fills the context menu that the canvas shows on a right-button press.
    virtual void ShowContextMenu(QMenu*) {}

    // The layer's name, or its name and the first number from 2 on that no layer of the canvas has.
    virtual QString GetUniqueLayerName(MLayer* layer) const;
    // The same for a layer of the geography, named as the geography.
    QString GetUniqueLayerName(MGeoData* geography) const;
    // Shows the position after the status prefix while the window shows positions.
    virtual void ShowPosition(const QPointF& position);
    // "(x, y)" with six decimals.
    virtual QString FormatPosition(const QPointF& position) const;

    bool GetShowPosition() const { return mShowPosition; }
    void SetShowPosition(bool show) { mShowPosition = show; }
    QString GetStatusPrefix() const { return mStatusPrefix; }
    void SetStatusPrefix(const QString& prefix) { mStatusPrefix = prefix; }
    int GetViewKind() const { return mViewKind; }
    void SetViewKind(int kind) { mViewKind = kind; }

    QAction* GetSelectAction() const { return mSelectAction; }
    QAction* GetZoomInAction() const { return mZoomInAction; }
    QAction* GetZoomOutAction() const { return mZoomOutAction; }
    QAction* GetZoomToFitAction() const { return mZoomToFitAction; }
    QAction* GetPanAction() const { return mPanAction; }
    QAction* GetQueryAction() const { return mQueryAction; }
    QAction* GetPropertiesAction() const { return mPropertiesAction; }
    QAction* GetPrintAction() const { return mPrintAction; }
    QAction* GetDeselectAllAction() const { return mDeselectAllAction; }
    QAction* GetSelectAllAction() const { return mSelectAllAction; }

    QSize minimumSizeHint() const override { return QSize(100, 100); }

public slots:
    virtual void ExportMovie() {}
    virtual void CopyToClipboard() {}
    virtual void setWindowTitle(const QString& title) { QWidget::setWindowTitle(title); }
    virtual void SelectAll();
    virtual void DeselectAll();

protected slots:
    virtual void LayerChangedSlot(MLayer*) {}
    virtual void Zoomed();
    virtual void SetSelectMode(bool on);
    virtual void SetZoomInMode(bool on);
    virtual void SetZoomOutMode(bool on);
    virtual void commandZoomToFit();
    virtual void SetPanMode(bool on);
    virtual void SetQueryMode(bool on);
    virtual void ZoomedToFit();
    virtual void ShowLayerProperties(MLayer*) {}
    virtual void ShowLayerProperties() { ShowLayerProperties(nullptr); }
    virtual void commandLayerProperties();
    virtual void Print() {}
    virtual void selectionChangedSlot() {}

protected:
    void closeEvent(QCloseEvent* event) override;

    // Gives the canvas the tool mode, the select-while-dragging flag and the cursor of the image.
    void SetTool(int mode, bool selectWhileDragging, const char* cursorImage, int hotX, int hotY);
    QString UniqueLayerName(const QString& name) const;

    MLayerCanvas* mCanvas = nullptr;
    QActionGroup* mToolGroup = nullptr;
    QAction* mSelectAction = nullptr;
    QAction* mZoomInAction = nullptr;
    QAction* mZoomOutAction = nullptr;
    QAction* mZoomToFitAction = nullptr;
    QAction* mPanAction = nullptr;
    QAction* mQueryAction = nullptr;
    QAction* mPropertiesAction = nullptr;
    QAction* mPrintAction = nullptr;
    QAction* mDeselectAllAction = nullptr;
    QAction* mSelectAllAction = nullptr;
    bool mShowPosition = false;
    int mViewKind = 1;
    QString mStatusPrefix;
    QString mPositionText;
};

// Wires the canvas's zoom, fit, selection, project and layer-order signals to the window.
void ConnectCanvas(MLayerCanvas* canvas, MCanvasWindow* window);
