#pragma once
// A folder (descriptor type 11), picked in the folder dialog.

#include "FileLocationParameter.h"
#include "parameter_widgets_export.h"

class PARAMETER_WIDGETS_EXPORT DirectoryParameter : public FileLocationParameter
{
    Q_OBJECT

public:
    explicit DirectoryParameter(QWidget* parent) : FileLocationParameter(parent) {}

protected:
    QString askForPath() override;
};
