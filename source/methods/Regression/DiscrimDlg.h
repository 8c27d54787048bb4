#pragma once
// The discriminant analysis tab: a discriminant model trained on its geography classifies the
// objects of a target geography, which may be the training geography itself.

#include "MethodDialog.h"

class DiscrimDlg : public MethodDialog
{
    Q_OBJECT

public:
    explicit DiscrimDlg(MethodEntryPoint entry);
};
