#pragma once
// The geography the weight-file harnesses read into: ten points that exist over [0, 100], built
// once per process in a folder of its own, with the project block store ready for weight rows.

#include "MVectorData.h"

#include <QSet>
#include <QTemporaryDir>

#include <memory>

class FuzzGeography
{
public:
    static constexpr int kObjects = 10;

    // The one geography of the process.
    static MVectorData& Get();
    // Objects 0 .. 9 except 3, which is taken not to exist at the time read.
    static QSet<int> LiveObjects();

private:
    FuzzGeography();

    QTemporaryDir mFolder;
    std::unique_ptr<MVectorData> mGeography;
};
