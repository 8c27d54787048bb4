#pragma once
// A folder (descriptor type 11), picked in the folder dialog.

#include "FileLocationParameter.h"

class DirectoryParameter : public FileLocationParameter
{
    Q_OBJECT

public:
    explicit DirectoryParameter(QWidget* parent) : FileLocationParameter(parent) {}

protected:
    QString askForPath() override;
};
