#pragma once
// The frame that keeps the variogram map at its grid's aspect ratio, centred in the space it has,
// with the horizontal axis strip below it and the vertical one to its left.

#include <QFrame>

class VariogramMapFrame;

class CenteringFrame : public QFrame
{
public:
    explicit CenteringFrame(QWidget* parent = nullptr);

    // The three widgets are children of this frame; their sizes follow the map's.
    void SetWidgets(VariogramMapFrame* centre, QWidget* bottom, QWidget* left);
    void LayoutChildren();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    VariogramMapFrame* mCentre = nullptr;
    QWidget* mBottom = nullptr;
    QWidget* mLeft = nullptr;
};
