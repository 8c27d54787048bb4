#pragma once
// The small picture on the search page of the kriging and simulation tabs: a geography's extent
// and objects, and over them the search ellipse the user types, so that the neighbourhood can be
// judged against the study area. Passive: the tabs push the geography and the ellipse into it.

#include <QGraphicsView>
#include <QRectF>

class QGraphicsEllipseItem;
class QGraphicsScene;

class SearchRadiusView : public QGraphicsView
{
public:
    explicit SearchRadiusView(QWidget* parent = nullptr);
    ~SearchRadiusView() override;

    // Draws the geography (a sample of at most about 20,000 objects); a negative id clears.
    void SetGeography(int geographyId);
    // The maximum radius lies along the x axis before the turn by the azimuth, counter-clockwise.
    void SetSearchEllipse(double minimumRadius, double maximumRadius, double azimuthDegrees);
    // Empties the scene, ellipse included; the extent stays.
    void Clear();

    // The geography's bounding rectangle as last read.
    QRectF Extent() const { return mExtent; }
    QGraphicsEllipseItem* SearchEllipse() const { return mEllipse; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FitExtent();
    void RemoveGeographyItems();
    void DrawPolygons(int geographyId, unsigned objectCount, qint64 time);
    void DrawPoints(int geographyId, unsigned objectCount, qint64 time);

    QRectF mExtent;
    QGraphicsScene* mScene;
    QGraphicsEllipseItem* mEllipse = nullptr;
};
