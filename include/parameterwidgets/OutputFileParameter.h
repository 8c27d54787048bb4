#pragma once
// A file to write (descriptor type 13), picked in the save-file dialog.

#include "FileLocationParameter.h"
#include "parameter_widgets_export.h"

class PARAMETER_WIDGETS_EXPORT OutputFileParameter : public FileLocationParameter
{
    Q_OBJECT

public:
    explicit OutputFileParameter(QWidget* parent) : FileLocationParameter(parent) {}

protected:
    QString askForPath() override;
};
