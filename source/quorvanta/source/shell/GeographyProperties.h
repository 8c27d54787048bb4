#pragma once
// Shows a geography's properties and renames it when the user changed its name, however the
// dialog was closed. The name is kept as typed: no character is lost to a narrower encoding.

class Controller;
class MDataSource;
class QWidget;

class GeographyProperties
{
public:
    // The geography that owns the data source; one the controller does not hold is an internal
    // error.
    static void Show(const Controller& controller, const MDataSource* source, QWidget* parent);
};
