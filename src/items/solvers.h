#pragma once
// Real roots of polynomials of degree 2, 3 and 4. A polynomial is an array of doubles indexed
// by power (element k is the coefficient of x^k); roots go to a caller's array of at least the
// degree's size. The quadratic and the cubic are closed forms with one absolute zero test:
// roots in the order the formulas give them, not sorted, and a double root may appear more
// than once. Callers sort and de-duplicate where they need to.
//
// Coefficients that are not finite give no roots, and a root that comes out not finite is
// dropped, so callers never turn a NaN into a coordinate.
#include <cstdint>

// True when |x| < 1e-14 (absolute): the quadratic's and the cubic's only zero test.
bool IsNegligible(double x);
// The real cube root of any sign.
double CubeRoot(double x);

// c0 + c1 x + c2 x^2 = 0; s holds 2. Returns 0..2, the larger root first.
std::int16_t SolveQuadratic(const double* c, double* s);
// c0 + c1 x + c2 x^2 + c3 x^3 = 0; s holds 3. Returns 0..3.
std::int16_t SolveCubic(const double* c, double* s);
// c0 + ... + c4 x^4 = 0 for the roots within reach of 0 (|x| <= reach, and perhaps a little
// beyond); s holds 4. Returns 0..4, ascending. Every test is relative to the size of the terms
// within reach, so the coefficients may come in any units and c4 may be tiny or 0. A double
// root is given twice, and so is a near miss of the axis or a pair of roots that is within
// rounding of one; each root is refined by Newton's steps to full precision.
std::int16_t SolveQuartic(const double* c, double reach, double* s);
