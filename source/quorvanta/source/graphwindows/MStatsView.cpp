/*
 * Builds two boxes of labels from the lines callback and afterwards only overwrites their texts.
 * The number of labels is fixed in the constructor, so each later refresh relies on getting the
 * same number of lines. Selection notices pass through UpdateValuesSlot, which queues at most one
 * refresh at a time, while a forced update reads the lines at once.
 */
#include "graphwindows/MStatsView.h"

#include "base/ErrorReporting.h"
#include "velt_error.h"

#include <QGroupBox>
#include <QLabel>
#include <QMetaObject>
#include <QVBoxLayout>

MStatsView::MStatsView(QWidget* window, StatLines lines, QObject* selectionSource, bool limitWidth)
    : MDockWidget(QStringLiteral("Graph statistics"), window), mGraphWindow(window), mLines(std::move(lines))
{
    // Qt's saved main window layouts find a dock by its object name, so changing this name would
    // cut the dock off from layouts already stored.
    setObjectName(QStringLiteral("Graph statistics"));
    auto* boxes = new QWidget;
    auto* layout = new QVBoxLayout(boxes);
    layout->addWidget(MakeLineBox(QStringLiteral("Stats for all data"), false, mLabelWidgets));
    layout->addWidget(MakeLineBox(QStringLiteral("Stats for selected data"), true, mSelLabelWidgets));
    auto* scroller = new StatsScroller;
    scroller->setWidget(boxes);
    scroller->setWidgetResizable(true);
    setWidget(scroller);
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    if (limitWidth)
        setMaximumWidth(300);
    FollowSelectionOf(selectionSource);
}

void MStatsView::FollowSelectionOf(QObject* selectionSource)
{
    // The guarded pointer turns null when the old canvas is deleted, so a new canvas is connected
    // even if it happens to get the same address.
    if (mSelectionSource == selectionSource)
        return;
    if (mSelectionSource)
        disconnect(mSelectionSource, SIGNAL(selectionChangedSignal()), this, SLOT(SelectionChangedSlot()));
    mSelectionSource = selectionSource;
    if (selectionSource)
        connect(selectionSource, SIGNAL(selectionChangedSignal()), this, SLOT(SelectionChangedSlot()));
}

// Without a callback, or when it gives no lines, the box holds only its title.
QGroupBox* MStatsView::MakeLineBox(const QString& title, bool selected, QVector<QLabel*>& labels)
{
    auto* box = new QGroupBox(title);
    auto* layout = new QVBoxLayout(box);
    const QStringList lines = mLines ? mLines(selected) : QStringList();
    for (const QString& line : lines) {
        auto* label = new QLabel(line, box);
        label->show();
        layout->addWidget(label);
        labels.append(label);
    }
    return box;
}

QStringList MStatsView::GetLabelTexts(bool selected) const
{
    QStringList texts;
    for (const QLabel* label : selected ? mSelLabelWidgets : mLabelWidgets)
        texts << label->text();
    return texts;
}

void MStatsView::UpdateValuesSlot(bool forceUpdate)
{
    if (forceUpdate) {
        RefreshNow();
        return;
    }
    // Ten notices in one pass queue a single refresh: the first sets the flag and the other nine
    // return here.
    if (!isVisible() || mRefreshPending)
        return;
    mRefreshPending = true;
    // The dock is the context object, so Qt drops the queued call if the dock is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
        // Cleared before the refresh, so a notice that arrives while the lines are being read can
        // queue another one.
        mRefreshPending = false;
        // A dock hidden before the pass ended keeps its texts until it is shown again.
        if (isVisible())
            RefreshNow();
        },
        Qt::QueuedConnection);
}

void MStatsView::SelectionChangedSlot() { UpdateValuesSlot(false); }

void MStatsView::RefreshNow()
{
    ErrorReporting::RunCommand(QStringLiteral("calculating graph statistics"), [this] {
        VELT_ASSERT_MSG(mGraphWindow, "mGraphWindow");
        // Both lists are read before any label changes, so an exception from the graph leaves all
        // the old texts in place.
        const QStringList allStatEntries = mLines(false);
        const QStringList selStatEntries = mLines(true);
        // Lines and labels are paired by index, so their numbers must agree.
        VELT_ASSERT_MSG(allStatEntries.size() == mLabelWidgets.size(), "allStatEntries.size() == mLabelWidgets.size()");
        for (int i = 0; i < allStatEntries.size(); ++i)
            mLabelWidgets[i]->setText(allStatEntries[i]);
        VELT_ASSERT_MSG(selStatEntries.size() == mSelLabelWidgets.size(),
                        "selStatEntries.size() == mSelLabelWidgets.size()");
        for (int i = 0; i < selStatEntries.size(); ++i)
            mSelLabelWidgets[i]->setText(selStatEntries[i]);
    });
}

void MStatsView::closeEvent(QCloseEvent* event)
{
    // Sent before the base class handles the event, so a directly connected receiver runs while
    // the dock is still open.
    emit StatsViewVisibilityChanged(false);
    MDockWidget::closeEvent(event);
}

void MStatsView::showEvent(QShowEvent* event)
{
    emit StatsViewVisibilityChanged(true);
    MDockWidget::showEvent(event);
}
