#pragma once
// The colour scale beside the variogram map: the map's colours from red at the top (the largest
// values) down to violet at the bottom (the smallest).

#include <QFrame>
#include <QPixmap>

class VariogramMapColorBar : public QFrame
{
public:
    explicit VariogramMapColorBar(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPixmap mPixmap;
};
