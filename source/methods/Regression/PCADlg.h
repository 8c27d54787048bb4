#pragma once
// The principal components tab: the components of a PCA model's datasets from their correlation
// or covariance matrix, over a time span.

#include "MethodDialog.h"

class PCADlg : public MethodDialog
{
    Q_OBJECT

public:
    explicit PCADlg(MethodEntryPoint entry);
};
