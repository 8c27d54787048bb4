#pragma once
// Labels each object with its value written as text; a missing value gets the missing text.

#include "schemes/MLabelScheme.h"

class MSimpleLabelScheme : public MLabelScheme
{
public:
    MSimpleLabelScheme();

    void Save(QDataStream& stream) const override;
    void Restore(QDataStream& stream) override;
    QList<QString> GetLegendEntries() const override;
    // False, with the label left alone, when the container holds no dataset; false with the missing
    // text for a missing value or colour data. Decimals take six significant digits.
    bool GetLabel(const VELT_ConstDataContainer& data, int index, QString* label) const override;

    QString GetMissingText() const { return missingText; }
    void SetMissingText(const QString& text) { missingText = text; }

private:
    QString missingText;
};
