#pragma once
// The modal dialog in which a discriminant model is defined or changed: a name, the group variable
// (an integer or text dataset whose values name the groups, at most 100 of them) and the numeric
// observation datasets in model order.

#include "DatasetChoiceDlg.h"

class DiscrimModel;
class QComboBox;

class DiscrimTermsDlg : public DatasetChoiceDlg
{
    Q_OBJECT

public:
    explicit DiscrimTermsDlg(int geographyId);

    void SetModel(const DiscrimModel& model);
    int GroupVariable() const { return mGroupVariableId; }

    static constexpr int MaxGroups = 100;

public slots:
    void on_mGroupComboBox_activated(int row);

protected:
    bool IsOffered(const DatasetProps& props) const override;
    bool CheckAtOk() override;
    void ApplyOkRule() override;

private:
    void FillGroupVariables();

    QComboBox* mGroupComboBox;
    QList<int> mGroupCandidateIds;
    int mGroupVariableId = -1;
};
