#pragma once
// The older pixmap drawing surface: a scroll area around one layer view. It gives the view a place
// in a window, a font, a print command, zoom slots, the hooks through which a subclass draws
// around the view, and a project record. The map stack is its one concrete kind.

#include "DataId.h"
#include "base/MSerial.h"

#include <QFont>
#include <QList>
#include <QScrollArea>

class MDataSource;
class MGeoData;
class MLayer;
class MLayerView;
class QMenu;
class QPainter;

class MLayerStack : public QScrollArea, public MSerial
{
    Q_OBJECT
    Q_INTERFACES(MSerial)

public:
    explicit MLayerStack(QWidget* parent = nullptr);
    ~MLayerStack() override;

    MLayerView* GetView() const { return mView; }

    // Applies a restored view state: the fit, or the zoom around the restored centre.
    virtual void RestoreView();
    virtual void Render(QPainter* painter, const QRectF& target);
    virtual void SelectionChanged();
    virtual bool DrawsSelectionOnTop() { return true; }
    virtual void GeographyDying(MGeoData* geography) = 0;
    virtual void SuspendDataUsage(MDataSource* source);
    virtual void ResumeDataUsage(MDataSource* source);
    virtual void ShowPosition(const QString&) {}
    virtual void MouseMovedTo(const QPoint&) {}
    virtual void AddLayer(MLayer* layer, int position);
    virtual void RemoveLayer(MLayer* layer, bool deleteIt);
    virtual bool UsesAnyDataset(const QList<DataId>& ids);
    virtual void SetRealization(int realization);
    virtual QFont GetFont() const { return mFont; }
    virtual void SetFont(const QFont& font) { mFont = font; }
    virtual void QueryAt(const QPoint&) {}
    virtual void FillContextMenu(QMenu*) {}
    virtual void GetMargins(int& left, int& right, int& top, int& bottom) const;
    virtual void DrawLeftMargin(QPainter*, const QRectF&) {}
    virtual void DrawRightMargin(QPainter*, const QRectF&) {}
    virtual void DrawTopMargin(QPainter*, const QRectF&) {}
    virtual void DrawBottomMargin(QPainter*, const QRectF&) {}
    virtual void DrawBackground(QPainter*, const QRectF&) {}
    virtual void DrawOverlay(QPainter*, const QRectF&) {}

    // The view part, the font, and the zoom of records of 112000 and before.
    void Save(QDataStream& stream) override;
    void Restore(QDataStream& stream) override;

signals:
    void ProjectChangedSignal();
    void selectionChangedSignal();

public slots:
    virtual void ZoomToFit();
    virtual void ZoomToSelected();
    virtual void ZoomToSelectionRect();
    virtual void HandleQueryClick();
    virtual void Print();

protected slots:
    virtual void resizingDone();

protected:
    void resizeEvent(QResizeEvent* event) override;

    MLayerView* mView;
    QFont mFont;
};
