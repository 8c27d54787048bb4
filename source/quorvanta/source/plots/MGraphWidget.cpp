/*
 * Frames a plot canvas with four strips and supplies the shared behaviour that concrete graphs
 * build on. Calls about time, realization, data sources and removed objects go on to the canvas,
 * which holds the layers. Render asks the virtual size and draw methods for each axis, so a graph
 * that overrides them changes its printed output as well. SaveAxisFields and SaveLayers fix the
 * order in which RestoreAxisFields and RestoreLayers read, and both readers report bad data
 * through the stream's status, which the caller has to check.
 */
#include "plots/MGraphWidget.h"

#include "frames/MCanvasWindow.h"
#include "layers/MGeoLayer.h"
#include "map/MGeoLayerCanvas.h"
#include "plots/GraphStrips.h"
#include "plots/ValueAxisPainter.h"

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "MDatum.h"
#include "MGeoData.h"
#include "MVectorData.h"
#include "VersionNumbers.h"
#include "velt_error.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

namespace {

// Records up to this version hold four ints after the axis titles that nothing reads.
constexpr int kLastVersionWithAxisExtras = 112000;

} // namespace

MGraphWidget::MGraphWidget()
    : QWidget(nullptr), mLabelFont(QStringLiteral("lucida"), 8, 50, false), mXAxisTitle(QStringLiteral("X")),
      mYAxisTitle(QStringLiteral("Y"))
{
    // The strips leave the four corners of the grid uncovered, so the widget fills its own
    // background to make them white. For a child widget the palette colour alone does not do that;
    // autoFillBackground does.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);

    // The middle cell has all the stretch, so extra room goes to the plot and not to the strips.
    // Spacing and margins are zero because the ticks on a strip have to meet the edge of the plot.
    // The layout and the five widgets are children of this widget, which deletes them.
    auto* grid = new QGridLayout(this);
    mCanvas = new MGeoLayerCanvas(this);
    mTopStrip = new topGraphWidget(this);
    mLeftStrip = new leftGraphWidget(this);
    mRightStrip = new rightGraphWidget(this);
    mBottomStrip = new bottomGraphWidget(this);
    grid->addWidget(mTopStrip, 0, 1);
    grid->addWidget(mLeftStrip, 1, 0);
    grid->addWidget(mCanvas, 1, 1);
    grid->addWidget(mRightStrip, 1, 2);
    grid->addWidget(mBottomStrip, 2, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);

    // Both slots are virtual, so these connections already reach a derived graph's override. A
    // graph that made the same connection again would be called twice for each signal.
    connect(mCanvas, &MLayerCanvas::MouseMoved, this, &MGraphWidget::MouseMoved);
    connect(mCanvas, &MLayerCanvas::selectionChangedSignal, this, &MGraphWidget::SelectionChanged);
    // A scroll bar would take room from the viewport, and the strips beside the canvas would no
    // longer line up with the plot.
    mCanvas->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mCanvas->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

MGraphWidget::~MGraphWidget() = default;

void MGraphWidget::Initialize() { mCanvas->Initialize(); }

void MGraphWidget::SetWorldRect(const QRectF& rect) { mCanvas->SetWorldRect(rect); }

void MGraphWidget::SetTime(qint64 time) { mCanvas->UpdateTime(time, 0); }

void MGraphWidget::SetRealization(int realization) { mCanvas->SetRealization(realization); }

QString MGraphWidget::ShowPosition(const QPointF& point) const
{
    return QString::asprintf("(%f, %f)", point.x(), point.y());
}

QList<DataId> MGraphWidget::GetDataIds(bool second) const { return second ? mSecondDataIds : mFirstDataIds; }

QStringList MGraphWidget::GetStatEntries(bool selected, qint64) const
{
    return selected ? mSelectedStatistics : mAllStatistics;
}

QFont MGraphWidget::GetTitleFont() const { return mCanvas->GetFont(); }

void MGraphWidget::SetTitleFont(const QFont& font)
{
    // The canvas keeps the title font, but LabelledAxisBreadth measures it too, so the layout has
    // to ask for the strip sizes again.
    mCanvas->SetFont(font);
    UpdateStripGeometry();
}

void MGraphWidget::SetLabelFont(const QFont& font)
{
    mLabelFont = font;
    UpdateStripGeometry();
}

void MGraphWidget::UpdateStripGeometry()
{
    // updateGeometry makes the layout query the size hints anew; a plain update would only repaint
    // the strips at their old thickness.
    for (QWidget* strip : { static_cast<QWidget*>(mTopStrip), static_cast<QWidget*>(mLeftStrip),
                            static_cast<QWidget*>(mRightStrip), static_cast<QWidget*>(mBottomStrip) })
        strip->updateGeometry();
}

QWidget* MGraphWidget::GetTopStrip() const { return mTopStrip; }
QWidget* MGraphWidget::GetLeftStrip() const { return mLeftStrip; }
QWidget* MGraphWidget::GetRightStrip() const { return mRightStrip; }
QWidget* MGraphWidget::GetBottomStrip() const { return mBottomStrip; }

void MGraphWidget::SuspendDataUsage(MDataSource* source) { mCanvas->SuspendDataUsage(source); }

void MGraphWidget::ResumeDataUsage(MDataSource* source) { mCanvas->ResumeDataUsage(source); }

bool MGraphWidget::UsesGeography(MGeoData* geography) const
{
    // The layers are asked about the data source and not the geography itself, so another
    // geography on the same source also gives true. Null gives false.
    return geography && UsesDataSource(geography->GetDataSource());
}

bool MGraphWidget::UsesDataSource(MDataSource* source) const
{
    for (MGeoLayer* layer : mCanvas->GetGeoLayers())
        if (layer->UsesDataSource(source))
            return true;
    return false;
}

bool MGraphWidget::UsesAnyDataset(const QList<DataId>& ids) const
{
    for (MGeoLayer* layer : mCanvas->GetGeoLayers())
        if (layer->UsesAnyDataset(ids))
            return true;
    return false;
}

void MGraphWidget::ObjectsWillBeRemoved(int geographyId, const QSet<int>& objectIndices)
{
    mCanvas->ObjectsWillBeRemoved(geographyId, objectIndices);
}

void MGraphWidget::ObjectsWereRemoved(int geographyId, const QSet<int>& objectIndices)
{
    mCanvas->ObjectsWereRemoved(geographyId, objectIndices);
}

void MGraphWidget::Render(QPainter* painter, bool keepProportions)
{
    QRect page = painter->window();
    // The page keeps its width and takes its height from the canvas's shape: a canvas of 800 x 400
    // on a page 1600 wide gives a height of 800. The size checks also keep the ratio from dividing
    // by zero.
    if (keepProportions && mCanvas->width() > 0 && mCanvas->height() > 0) {
        const double ratio = double(mCanvas->width()) / mCanvas->height();
        page.setHeight(int(page.width() / ratio));
    }
    // Sizes are taken for the painter's device because font metrics depend on its resolution: the
    // same label font covers many more pixels on a printer than on the screen.
    QPaintDevice* device = painter->device();
    int top = GetTopAxisSize(device).height();
    int left = GetLeftAxisSize(device).width();
    int right = GetRightAxisSize(device).width();
    int bottom = GetBottomAxisSize(device).height();
    // Strips wider than the page give way equally on both sides, so the plot keeps a pixel.
    if (left + right >= page.width()) {
        // On a page 100 wide, strips of 80 and 40 exceed it by 20, so each gives 11. They become
        // 69 and 29, and the plot is 2 wide.
        const int give = (left + right - page.width()) / 2 + 1;
        left -= give;
        right -= give;
    }
    if (top + bottom >= page.height()) {
        const int give = (top + bottom - page.height()) / 2 + 1;
        top -= give;
        bottom -= give;
    }
    const int width = page.width() - left - right;
    const int height = page.height() - top - bottom;
    // The height on the page of two canvas pixels. With a plot height of 780 and a canvas height
    // of 400 it is 3.9, so the side strips are 777 high and the bottom strip starts 3.9 above the
    // plot's lower edge, rounded down to a whole pixel.
    const double shrink = mCanvas->height() > 0 ? 2.0 * height / mCanvas->height() : 0.0;
    const int sideHeight = int(height - shrink + 1);

    // The order matters: the axes paint over the edge of the plot where their rectangles overlap
    // it, and the frame comes last because the axis painters fill their strips with white.
    mCanvas->render(painter, QRectF(left, top, width, height), mCanvas->viewport()->rect(), Qt::IgnoreAspectRatio);
    DrawTopAxis(painter, QRectF(left, 0, width + 1, top));
    DrawBottomAxis(painter, QRectF(left, int(top + height - shrink), width + 1, bottom));
    DrawLeftAxis(painter, QRectF(0, top, left, sideHeight));
    DrawRightAxis(painter, QRectF(left + width, top, right, sideHeight));

    painter->save();
    painter->setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRectF(left, top, width, height - shrink));
    painter->restore();
}

void MGraphWidget::DrawLeftAxis(QPainter* painter, const QRectF& rect) { painter->fillRect(rect, Qt::white); }
void MGraphWidget::DrawRightAxis(QPainter* painter, const QRectF& rect) { painter->fillRect(rect, Qt::white); }
void MGraphWidget::DrawTopAxis(QPainter* painter, const QRectF& rect) { painter->fillRect(rect, Qt::white); }
void MGraphWidget::DrawBottomAxis(QPainter* painter, const QRectF& rect) { painter->fillRect(rect, Qt::white); }

// Only the thickness counts in Render, which reads the height of the top and bottom strips and the
// width of the side strips. The other dimension is left at zero.
QSize MGraphWidget::GetTopAxisSize(QPaintDevice*) const { return QSize(0, 10); }
QSize MGraphWidget::GetLeftAxisSize(QPaintDevice*) const { return QSize(10, 0); }
QSize MGraphWidget::GetRightAxisSize(QPaintDevice*) const { return QSize(10, 0); }
QSize MGraphWidget::GetBottomAxisSize(QPaintDevice*) const { return QSize(0, 10); }

int MGraphWidget::LabelledAxisBreadth(QPaintDevice* device) const
{
    // With a label height of 12, a tick length of 5 and a title height of 16 this gives 12 + 5 + 8
    // + 16 = 41. DrawValueAxis places its title by the same parts, so the two have to change
    // together.
    const int label = QFontMetrics(mLabelFont, device).height();
    const int title = QFontMetrics(GetTitleFont(), device).height();
    return label + mTickLength + title / 2 + title;
}

void MGraphWidget::DrawVerticalText(QPainter* painter, const QPointF& point, const QFont& font, const QString& text)
{
    painter->save();
    painter->setFont(font);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    // Moving the origin before rotating makes the text turn about its own starting point. Text 30
    // wide that starts at (20, 100) runs up to y = 70.
    painter->translate(point);
    painter->rotate(-90);
    painter->drawText(QPointF(0, 0), text);
    painter->restore();
}

void MGraphWidget::DrawTextAt(QPainter* painter, const QPointF& point, const QFont& font, const QString& text)
{
    painter->save();
    painter->setFont(font);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    painter->translate(point);
    painter->drawText(QPointF(0, 0), text);
    painter->restore();
}

QString MGraphWidget::FormatAxisNumber(double value) { return FormatNumberToWidth(value, value < 0 ? 7 : 6); }

void MGraphWidget::DrawValueAxis(QPainter* painter, const QRectF& rect, double bottom, double height)
{
    painter->save();
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    painter->fillRect(rect, Qt::white);
    painter->setPen(QPen(Qt::black, 0, Qt::SolidLine));
    const QFontMetrics labels(mLabelFont, painter->device());
    const QFontMetrics titles(GetTitleFont(), painter->device());
    const int rx = int(rect.x()), ry = int(rect.y()), rw = int(rect.width()), rh = int(rect.height());
    // SetYTickCount accepts any number, and the tick spacing divides by n - 1, so fewer than two
    // ticks are drawn as two.
    const int n = std::max(2, mYTickCount);
    for (int i = 0; i < n; ++i) {
        // Ticks run from the bottom pixel row to the top one, and rh - 1 keeps both ends inside
        // the strip. For ry = 0, rh = 101 and n = 3 they fall on 100, 50 and 0.
        const int y = ry + rh - i * (rh - 1) / (n - 1) - 1;
        painter->drawLine(rx + rw - mTickLength, y, rx + rw, y);
    }
    for (const ValueAxisPainter::TickLabel& label :
         ValueAxisPainter::StripLeftLabels(*this, painter->device(), rect, bottom, height))
        DrawVerticalText(painter, label.origin, mLabelFont, label.text);
    // The baseline lies left of the ticks, the label height and half a title height. Since the
    // text runs upwards, it starts half its length below the middle of the strip, which centres
    // it.
    DrawVerticalText(painter,
                     QPointF(rx + rw - mTickLength - labels.height() - titles.height() / 2,
                             ry + rh / 2 + titles.horizontalAdvance(mYAxisTitle) / 2),
                     GetTitleFont(), mYAxisTitle);
    painter->restore();
}

void MGraphWidget::Save(QDataStream& stream) { mCanvas->Save(stream); }

void MGraphWidget::Restore(QDataStream& stream) { mCanvas->Restore(stream); }

// The strips are siblings of the canvas and not its children, so grabbing the canvas copies the
// plot without its axes.
void MGraphWidget::CopyToClipboard() { QApplication::clipboard()->setPixmap(mCanvas->grab(mCanvas->frameRect())); }

void MGraphWidget::Print()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Opening the painter on the printer starts the print job, so it has to come after the dialog
    // was accepted.
    QPainter painter(&printer);
    Render(&painter, true);
}

void MGraphWidget::boundsChangedSlot()
{
    // A change of bounds alters what the strips show, so they are repainted here without a new
    // layout pass.
    for (QWidget* strip : { static_cast<QWidget*>(mTopStrip), static_cast<QWidget*>(mLeftStrip),
                            static_cast<QWidget*>(mRightStrip), static_cast<QWidget*>(mBottomStrip) })
        strip->update();
}

void MGraphWidget::SaveAxisFields(QDataStream& stream) const
{
    // The order and the 32-bit width of these fields are the record format; a change here needs
    // the same change in RestoreAxisFields and a version check for older records.
    stream << qint32(mTickLength) << mLabelFont << qint32(mAxisLineWidth) << qint32(mXTickCount) << qint32(mYTickCount)
           << mXAxisTitle << mYAxisTitle;
}

void MGraphWidget::RestoreAxisFields(QDataStream& stream)
{
    // Everything is read into locals first, so a record that fails halfway leaves the present axis
    // look untouched.
    qint32 tickLength = 0, lineWidth = 0, xTicks = 0, yTicks = 0;
    QFont labelFont;
    QString xTitle, yTitle;
    stream >> tickLength >> labelFont >> lineWidth >> xTicks >> yTicks >> xTitle >> yTitle;
    // The extra ints have to be consumed although their values are dropped, or the graph's own
    // fields that follow would be read from the wrong position.
    if (loadingVersionNumber <= kLastVersionWithAxisExtras) {
        qint32 ignored = 0;
        for (int i = 0; i < 4; ++i)
            stream >> ignored;
    }
    if (stream.status() != QDataStream::Ok)
        return;
    // The axis painters divide by the tick count less one: no dialog gives fewer than two ticks.
    if (xTicks < 2 || yTicks < 2) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    mTickLength = tickLength;
    mLabelFont = labelFont;
    mAxisLineWidth = lineWidth;
    mXTickCount = xTicks;
    mYTickCount = yTicks;
    mXAxisTitle = xTitle;
    mYAxisTitle = yTitle;
    UpdateStripGeometry();
}

void MGraphWidget::SaveLayers(QDataStream& stream) const
{
    const QList<MGeoLayer*> layers = mCanvas->GetGeoLayers();
    stream << qint32(layers.size());
    for (MGeoLayer* layer : layers) {
        MGeoData* geography = layer->GetGeoData();
        // The id goes ahead of the layer's record because RestoreLayers needs the geography to
        // build the layer before that layer can read anything. A layer without a geography is
        // written with -1.
        stream << qint32(geography ? geography->GetId() : -1);
        layer->Save(stream);
    }
}

void MGraphWidget::RestoreLayers(QDataStream& stream, const std::function<MGeoLayer*(MGeoData*)>& makeLayer)
{
    qint32 count = 0;
    stream >> count;
    // The failed status also keeps the loop below from starting. QDataStream holds on to its first
    // error, so a read past the end is not overwritten here.
    if (count < 0)
        stream.setStatus(QDataStream::ReadCorruptData);
    const ControllerBase* program = InstalledController();
    for (qint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        qint32 geographyId = -1;
        stream >> geographyId;
        // The status is checked again because a failed read leaves 0 in the id, which might match
        // a real geography.
        MGeoData* geography =
            program && stream.status() == QDataStream::Ok ? program->GetGeoData().value(geographyId, nullptr) : nullptr;
        MGeoLayer* layer = geography ? makeLayer(geography) : nullptr;
        if (!layer) {
            stream.setStatus(QDataStream::ReadCorruptData);
            return;
        }
        layer->Restore(stream);
        // Only the layer that failed is discarded; layers restored earlier in the loop stay on the
        // canvas.
        if (stream.status() != QDataStream::Ok) {
            // A maker may have put the layer on the canvas already, which must not keep it.
            if (mCanvas->GetGeoLayers().contains(layer))
                mCanvas->RemoveGeoLayer(layer, true);
            else
                delete layer;
            return;
        }
        // Adding at the end keeps the saved order. The check prevents a second entry for a layer
        // that its maker has already added.
        if (!mCanvas->GetGeoLayers().contains(layer))
            mCanvas->AddGeoLayer(layer, mCanvas->GetLayerCount());
    }
}

void MGraphWidget::SetFrameIcon(const QString& resource, const char* assertion)
{
    auto* window = qobject_cast<MCanvasWindow*>(parentWidget());
    VELT_ASSERT_MSG(window, assertion);
    // The canvas window is required, but the frame around it is optional: without one there is no
    // icon to set.
    if (QWidget* frame = window->parentWidget())
        frame->setWindowIcon(QIcon(QPixmap(resource)));
}

bool MGraphWidget::RemoveLayersOf(MGeoData* geography)
{
    if (!geography)
        return false;
    bool removed = false;
    for (MGeoLayer* layer : mCanvas->GetGeoLayers())
        if (layer->UsesDataSource(geography->GetDataSource())) {
            mCanvas->RemoveGeoLayer(layer, true);
            removed = true;
        }
    return removed;
}

QList<MGeoLayer*> MGraphWidget::VisibleGeoLayers() const
{
    QList<MGeoLayer*> visible;
    for (MGeoLayer* layer : mCanvas->GetGeoLayers())
        if (layer->IsVisible())
            visible << layer;
    return visible;
}

void MGraphWidget::AddSelectionEntries(QMenu* menu, MGeoLayer* layer, int selectedCount, int objectCount)
{
    menu->addAction(tr("Select all"), mCanvas, &MGeoLayerCanvas::SelectAll)->setShortcut(QKeySequence(tr("Ctrl+A")));
    menu->addAction(tr("Deselect all"), mCanvas, &MGeoLayerCanvas::DeselectAll)
        ->setShortcut(QKeySequence(tr("Ctrl+D")));
    // Everything below acts on a selection, so without a layer or a selected object the menu ends
    // with the first two entries.
    if (!layer || selectedCount <= 0)
        return;
    menu->addAction(tr("Invert selection"), mCanvas, &MLayerCanvas::InvertSelection);
    if (!qobject_cast<MVectorData*>(layer->GetGeoData()))
        return;
    menu->addAction(tr("New geography from selected"), mCanvas, &MGeoLayerCanvas::CreateSubsetGeography);
    // With 5 of 5 objects selected the entry is left out, since removing them would empty the
    // geography.
    if (selectedCount < objectCount)
        menu->addAction(tr("Remove selected objects"), mCanvas, &MGeoLayerCanvas::RemoveSelectedObjects);
}

void MGraphWidget::AddTailEntries(QMenu* menu)
{
    // The shortcut is only shown: the window's "&Graph" menu binds Ctrl+C.
    menu->addAction(tr("Copy\tCtrl+C"), this, &MGraphWidget::CopyToClipboard);
    auto* window = qobject_cast<MCanvasWindow*>(parentWidget());
    // The entry appears even without a canvas window, but then does nothing. The connection is by
    // name and resolved at run time, so renaming ShowLayerProperties would still compile and break
    // it.
    QAction* properties = menu->addAction(QIcon(QStringLiteral(":/file images/properties_menu.png")), tr("Properties"));
    if (window)
        connect(properties, SIGNAL(triggered()), window, SLOT(ShowLayerProperties()));
    menu->addAction(QIcon(QStringLiteral(":/file images/print.png")), tr("Print"), this, &MGraphWidget::Print);
}

void MGraphWidget::AddContextMenuSkeleton(QMenu* menu)
{
    VELT_ASSERT_MSG(qobject_cast<MCanvasWindow*>(parentWidget()), "cw");
    // value(0) gives null for an empty list, and AddSelectionEntries takes that as no layer.
    MGeoLayer* first = VisibleGeoLayers().value(0);
    AddSelectionEntries(menu, first, first ? first->GetSelectedCount() : 0, first ? first->GetObjectCount() : 0);
    menu->addSeparator();
    AddTailEntries(menu);
}
