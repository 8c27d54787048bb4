#pragma once
// The spatial regression tab: a spatial lag, spatial error or least-squares model of a regression
// model, with a spatial weight set of the geography, over a time span.

#include "MethodDialog.h"

class SpatialRegressionDlg : public MethodDialog
{
    Q_OBJECT

public:
    explicit SpatialRegressionDlg(MethodEntryPoint entry);
};
