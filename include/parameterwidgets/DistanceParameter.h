#pragma once
// A distance (type code 4): a decimal parameter whose label names the distance unit of the
// geography chosen in the associated geography or dataset parameter. The number is never
// converted; the label only tells the unit.

#include "DecimalParameter.h"
#include "parameter_widgets_export.h"

class PARAMETER_WIDGETS_EXPORT DistanceParameter : public DecimalParameter
{
    Q_OBJECT

public:
    explicit DistanceParameter(QWidget* parent);

    void otherParameterChanged(CustomMethodParameter* other) override;
    QString labelText() const;
};
