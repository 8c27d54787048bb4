#pragma once
// The angle, tolerance and bandwidth fields of the dialogs that set a direction window: open while
// their anisotropy box is checked; closed, they go back to every direction without a band.

class QDoubleSpinBox;

class DirectionWindowFields
{
public:
    static void Apply(bool anisotropic, QDoubleSpinBox* angle, QDoubleSpinBox* tolerance, QDoubleSpinBox* bandwidth);
};
