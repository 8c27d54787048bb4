#pragma once
// The colour stored in colour-valued raster data; the bit depth is kept but takes no part.

#include "schemes/MColorScheme.h"

class MTrueColorScheme : public MColorScheme
{
public:
    explicit MTrueColorScheme(int bitDepth);

    void Save(QDataStream& stream) const override;
    void Restore(QDataStream& stream) override;
    QString WriteXml() const override;
    // Leaves brush and pen as they are.
    bool GetColor(const QList<VELT_ConstDataContainer>& data, int index, QColor* color, int* brush,
                  int* pen) const override;

    int GetBitDepth() const { return mBitDepth; }

private:
    int mBitDepth;
};
