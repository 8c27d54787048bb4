#pragma once
// A combo box whose entries carry check marks: choosing an entry toggles its mark and opens the
// list again, where it was, so that several entries can be toggled in a row. Closed, it shows the
// labels of every checked entry.

#include "parameter_widgets_export.h"

#include <QComboBox>
#include <QVector>

class PARAMETER_WIDGETS_EXPORT CheckableComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit CheckableComboBox(QWidget* parent);

    void addCheckableItem(const QString& text, bool checked, const QVariant& data);
    void setChecked(int index, bool state);
    void uncheckAll();
    // False for an index beyond the entries.
    bool isChecked(int index) const;
    QList<int> checkedIndexes() const;
    QStringList checkedItems() const;
    // Entries are removed only all at once, together with their marks.
    void clearItems();
    // What the closed box shows: the checked labels in entry order, joined by ", ".
    QString shownText() const;

    void showPopup() override;

signals:
    void checkStateChanged(int index, bool state);

public slots:
    // The user chose the entry: toggle it.
    void activated(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showState(int index);

    QVector<bool> mSelected;
    // The entry the list was opened over; it is current again whenever the list reopens, so the
    // list stays put under the pointer while entries are toggled.
    int mOpenedAt = -1;
    bool mReopening = false;
};
