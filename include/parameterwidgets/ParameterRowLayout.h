#pragma once
// The row of a parameter widget: the name label, the gap that parts it from the controls, then the
// controls. They stand side by side wherever the row has the room for it; a row too narrow for
// that shows the name on a line of its own and the controls under it, across the row's width.

#include "parameter_widgets_export.h"

#include <QBoxLayout>
#include <QPointer>

class PARAMETER_WIDGETS_EXPORT ParameterRowLayout : public QHBoxLayout
{
public:
    explicit ParameterRowLayout(QWidget* parent);

    // The least width is that of the name over the controls; the height follows the width.
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    int minimumHeightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

    // The control is at least `width` wide while it stands beside the name; under the name it
    // makes do with less when the row is narrower.
    void setLeastWidthBesideName(QWidget* control, int width);

    // The least width of the page (a widget holding parameter widgets) at which every row of it
    // stands side by side: what a page needs to be shown as it is laid out at its ease.
    static int SideBySideWidth(const QWidget& page);

private:
    // The least width (margins included) of the row with the controls beside the name.
    int SideBySideLeast() const;
    // Whether a row of this width puts the controls under the name.
    bool Stacked(int width) const;
    int StackedHeight(int width) const;

    QPointer<QWidget> mWideControl;
    int mWideControlLeast = 0;
    bool mStacked = false;
};
