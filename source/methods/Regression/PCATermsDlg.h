#pragma once
// The modal dialog in which a PCA model is defined or changed: a name and at least two datasets
// of the geography, text datasets excepted, in the order the analysis takes them.

#include "DatasetChoiceDlg.h"

class PCAModel;

class PCATermsDlg : public DatasetChoiceDlg
{
    Q_OBJECT

public:
    explicit PCATermsDlg(int geographyId);

    void SetModel(const PCAModel& model);

protected:
    bool IsOffered(const DatasetProps& props) const override { return props.dataType != 4; }
};
