#pragma once
// The dialog that makes an empty raster geography over a vector geography's extent, with the
// parent's times, time format, static flag and metadata and a history of how it was made. The
// caller takes the raster and adds it to the project; one it never takes goes with the dialog.

#include "dialogs/MatchingGridDlg.h"

#include <QMap>

#include <memory>

class MGeoRasterData;

class NewRasterDlg : public MatchingGridDlg
{
    Q_OBJECT

public:
    // The geographies offered by id; preselectedId (-1 for none) is offered first.
    NewRasterDlg(const QMap<int, MGeoData*>& geographies, int preselectedId);
    ~NewRasterDlg() override;

    // The raster made by the accepted dialog; null before.
    MGeoRasterData* GetRasterGeography() const { return mRasterGeography.get(); }
    // Hands the raster over to the caller.
    MGeoRasterData* TakeRasterGeography() { return mRasterGeography.release(); }

protected:
    bool Create() override;

private:
    std::unique_ptr<MGeoRasterData> mRasterGeography;
};
