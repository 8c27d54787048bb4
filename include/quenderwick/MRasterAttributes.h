#pragma once
// Selection layers of a raster grid: one bit per pixel, row-major, each row padded to whole bytes,
// with rectangle operations and a down-sampled copy of a layer for drawing.

#include "quenderwick_export.h"

#include "MAttributes.h"

#include <QRect>

class QUENDERWICK_EXPORT MRasterAttributes : public MAttributes
{
    Q_OBJECT

public:
    MRasterAttributes(int columns, int rows);

    int GetRows() const { return mRows; }
    int GetColumns() const { return mColumns; }
    int GetByteCount() const { return mByteCount; }

    // A grid is resized by columns and rows only.
    void Resize(int size) override;
    // Not defined on a grid: pixels are not renumbered.
    void RemoveObjects(const QSet<int>& indexes) override;
    int AddAttribute() override;
    bool GetAttribute(int attribute, unsigned index) const override;
    bool SetAttribute(int attribute, unsigned index, bool state) override;
    void SetAttributeIds(int attribute, const QVector<unsigned>& ids, bool state) override;
    void SetAttributeIds(int attribute, const QSet<unsigned>& ids, bool state) override;
    // Fills the whole array, fill bits included, and always announces the layer.
    void SetAllAttribute(int attribute, bool state) override;
    QVector<unsigned> GetIdsByState(int attribute, bool state) const override;
    int GetStateCount(int attribute, bool state) const override;
    bool ToggleAttribute(int attribute, unsigned index) override;
    void ToggleAttributeIds(int attribute, const QSet<unsigned>& ids) override;
    void ToggleAllAttributeIds(int attribute) override;

    // The old states are not kept.
    virtual void Resize(int columns, int rows);
    virtual bool GetAttribute(int attribute, int row, int column) const;
    virtual bool SetAttribute(int attribute, int row, int column, bool state);
    virtual bool ToggleAttribute(int attribute, int row, int column);
    // An index listed twice is inverted twice.
    virtual void ToggleAttributeIds(int attribute, const QList<unsigned>& ids);
    // The closed rectangle of columns left..right and rows top..bottom, clipped to the grid.
    virtual void SetAttributeRect(int attribute, const QRect& rect, bool state);
    virtual void ToggleAttributeRect(int attribute, const QRect& rect);
    // height x ((width + 7) / 8) bytes sampled at columns / width pixels per output pixel on both
    // axes; rows past the grid stay clear. The caller frees it with delete[]; null for an empty size
    // or a missing layer.
    virtual uchar* GetRescaledAttributeVector(int attribute, int width, int height);

private:
    int RowBytes() const { return (mColumns + 7) / 8; }
    void SetGrid(int columns, int rows);
    bool Bit(const uchar* layer, unsigned index) const;
    void PutBit(uchar* layer, unsigned index, bool state) const;
    bool IsCell(int row, int column) const { return row >= 0 && row < mRows && column >= 0 && column < mColumns; }
    // Clips the rectangle to the grid; false when nothing is left.
    bool ClipToGrid(const QRect& rect, int& left, int& right, int& top, int& bottom) const;

    int mRows = 0;
    int mColumns = 0;
    int mByteCount = 0;
};
