#pragma once
// The dialog that lays a grid of cell centres over a geography and adds it to the project as a
// point geography, optionally keeping only the cells a polygon geography covers. A raster parent
// fixes the grid to the raster's columns.

#include "dialogs/MatchingGridDlg.h"

#include <QMap>

class QCheckBox;
class QLabel;

class NewGridDlg : public MatchingGridDlg
{
    Q_OBJECT

public:
    // All geographies of the project by id; preselectedId (-1 for none) is offered first.
    NewGridDlg(const QMap<int, MGeoData*>& geographies, int preselectedId);

protected:
    bool Create() override;
    void ApplySizeRules(MGeoData* parent, bool constructing) override;

private:
    QMap<int, MGeoData*> mGeographies;
    QCheckBox* maskCheckBox;
    QLabel* maskLabel;
    QComboBox* maskGeoCombo;
};
