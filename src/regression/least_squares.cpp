#include "least_squares.h"

#include "platform/extended.h"

#include <cassert>

namespace regression {

using platform::divide;
using platform::Extended;
using platform::squareRoot;
using platform::storeDouble;

LineFit fitLine(std::span<const double> xs, std::span<const double> ys)
{
    assert(xs.size() == ys.size());
    LineFit f;
    f.n = static_cast<int>(xs.size());
    const Extended n = f.n;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        const Extended x = xs[i], y = ys[i];
        f.Sx = storeDouble(f.Sx + x);
        f.Sy = storeDouble(f.Sy + y);
        f.Sxx = storeDouble(f.Sxx + x * x);
        f.Sxy = storeDouble(f.Sxy + x * y);
    }
    f.mx = storeDouble(divide(f.Sx, n));
    f.my = storeDouble(divide(f.Sy, n));
    for (std::size_t i = 0; i < xs.size(); ++i) {
        const Extended dx = Extended(xs[i]) - f.mx;
        const Extended dy = Extended(ys[i]) - f.my;
        f.Cxy = storeDouble(f.Cxy + dx * dy);
        f.Cxx = storeDouble(f.Cxx + dx * dx);
        f.Cyy = storeDouble(f.Cyy + dy * dy);
    }
    f.D = storeDouble(n * f.Cxx);
    f.A = storeDouble(divide(f.Cxy, f.Cxx));
    f.B = storeDouble(f.my - Extended(f.A) * f.mx);
    for (std::size_t i = 0; i < xs.size(); ++i) {
        const Extended residual = ys[i] - Extended(f.A) * xs[i] - f.B;
        f.Sres = storeDouble(f.Sres + residual * residual);
    }
    f.s = storeDouble(squareRoot(divide(f.Sres, n - 2)));
    f.sB = storeDouble(squareRoot(divide(f.Sxx, f.D)) * f.s);
    f.sA = storeDouble(squareRoot(divide(n, f.D)) * f.s);
    return f;
}

double correlationCoefficient(const LineFit& f)
{
    return storeDouble(divide(f.Cxy, squareRoot(Extended(f.Cxx) * f.Cyy)));
}

} // namespace regression
