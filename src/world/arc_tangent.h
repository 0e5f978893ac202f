// atan2 in plain double arithmetic, so that a heading is the same whatever the C library.
#pragma once

// The angle of (x, y) in radians, -pi..pi, with the C library's signs for zeros and infinities.
double arcTangent(double y, double x);
