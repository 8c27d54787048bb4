#pragma once
// The Synchronize views dialog: the user picks a view and ticks the views it is to follow in time.
// Links are mutual, not transitive; the dialog works on its own copy of the links and gives them to
// the views only when it is accepted.

#include <QDialog>
#include <QMap>
#include <QSet>

class MCheckBoxTreeWidget;
class QListWidget;
class QTreeWidgetItem;

class LinkViewsDlg : public QDialog
{
    Q_OBJECT

public:
    // Over the controller's views; only the animated ones take part.
    LinkViewsDlg(const QMap<int, QWidget*>& views, QWidget* parent);

    // Chooses the view with that id in the list.
    void SelectView(int viewId);

public slots:
    void on_mViewListBox_itemSelectionChanged();
    void on_mLinkedView_itemClicked(QTreeWidgetItem* item);
    void on_helpButton_clicked();
    void accept() override;

private:
    QString TitleOf(int viewId) const;

    QMap<int, QWidget*> mViews;
    QMap<int, QSet<int>> mId2LinkedIdsMap;
    int mSelectedId = -1;
    QListWidget* mViewListBox;
    MCheckBoxTreeWidget* mLinkedView;
};
