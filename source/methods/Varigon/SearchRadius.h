#pragma once
// How far a raster search must reach: the smallest major radius, in pixel widths, at which the
// sector of an ellipse of axis ratio k between two perpendicular directions, turned by theta
// (radians), holds n pixels.

double MinimumSearchRadius(int n, double theta, double k);
