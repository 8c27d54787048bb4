#pragma once
// One entry of a list its owner keeps (type code 14), such as stored models. The widget never
// changes the list itself: it shows the texts and ids it is given, reports the chosen entry, and
// turns "Create", "Modify", "Delete", the context menu and double-clicks into requests carrying
// the entry's id.

#include "CustomMethodParameter.h"
#include "parameter_widgets_export.h"

class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;

class PARAMETER_WIDGETS_EXPORT EditableListParameter : public CustomMethodParameter
{
    Q_OBJECT

public:
    explicit EditableListParameter(QWidget* parent);

    void saveValue(QDomElement& element) override;
    // False for a row that is not in the list.
    bool restoreValue(const QDomElement& element) override;
    MethodParameter getMethodParameter() override;
    QString getValueString() override;
    bool isValid() override;
    // Enables or disables the controls; nothing is hidden.
    void setParameterVisible(bool visible) override;
    void applyPreset(const MethodParameter& preset) override;

    // Replaces the entries; the first becomes current.
    void setItems(const QStringList& items, const QList<int>& ids);
    // Makes the first entry with the id current, when there is one.
    void setCurrentId(int id);
    // The current entry's id; -1 without a current entry.
    int getCurrentId() const;
    // Appends an entry; the only entry becomes current. Modify and Delete are offered.
    void addItem(const QString& text, int id);
    // Deletes the first entry with the id (none: nothing); Modify and Delete are offered exactly
    // while entries remain.
    void removeItem(int id);
    // Renames the first entry with the id, when there is one.
    void renameItem(int id, const QString& text);

    QListWidget* listWidget() const { return mList; }
    QPushButton* createButton() const { return mCreate; }
    QPushButton* modifyButton() const { return mModify; }
    QPushButton* deleteButton() const { return mDelete; }
    // The context menu for a point of the list; the caller owns it.
    QMenu* contextMenu(const QPoint& point);

signals:
    void newListItem();
    void modifyListItem(int id);
    void deleteListItem(int id);
    void currentIdChanged(int id);

protected slots:
    void currentRowChangedSlot(int row);
    void newListItemSlot();
    void modifyCurrentItem();
    void deleteCurrentItem();
    void listWidgetDoubleClicked(QListWidgetItem* item);
    void customContextMenuRequested(const QPoint& point);

private:
    QListWidget* mList;
    QPushButton* mCreate;
    QPushButton* mModify;
    QPushButton* mDelete;
};
