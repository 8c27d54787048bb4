#pragma once
// Chooses a vector geography and, in order, the numeric datasets that a parallel-coordinate plot
// shows as its axes: a click on an available dataset appends it to the graphed ones, a click on a
// graphed one gives it back. A double click moves one dataset, as a single click does.

#include "DataId.h"

#include <QDialog>
#include <QMap>

class MGeoVectorData;
class QComboBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class CreatePCPPlotDlg : public QDialog
{
    Q_OBJECT

public:
    CreatePCPPlotDlg(const QMap<int, MGeoVectorData*>& geographies, QWidget* parent);

    // Chooses the geography (nothing changes for one the dialog does not offer) and graphs the
    // given datasets in the given order; ids that are not offered are skipped.
    void SetSelection(int geographyId, const QList<DataId>& datasetIds);
    MGeoVectorData* GetGeographyId() const;
    QList<int> GetDatasetIds() const;

public slots:
    void on_geographyComboBox_activated(int index);
    void on_availableDSListBox_itemClicked(QListWidgetItem* item);
    void on_usedDSListBox_itemClicked(QListWidgetItem* item);
    void accept() override;
    void on_helpButton_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Appends a copy of the entry to the other list and deletes it.
    static void Move(QListWidgetItem* item, QListWidget* to);

    QMap<int, MGeoVectorData*> mGeographies;
    QComboBox* geographyComboBox;
    QListWidget* availableDSListBox;
    QListWidget* usedDSListBox;
    QPushButton* OKButton;
    // The second click of a double click would move whichever entry took the moved one's place.
    bool mIgnoreNextRelease = false;
};
