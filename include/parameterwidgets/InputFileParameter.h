#pragma once
// An existing file to read (descriptor type 12), picked in the open-file dialog.

#include "FileLocationParameter.h"
#include "parameter_widgets_export.h"

class PARAMETER_WIDGETS_EXPORT InputFileParameter : public FileLocationParameter
{
    Q_OBJECT

public:
    explicit InputFileParameter(QWidget* parent) : FileLocationParameter(parent) {}

protected:
    QString askForPath() override;
};
