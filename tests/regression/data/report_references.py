# SPDX-License-Identifier: GPL-3.0-or-later
# Reference texts for the report's tests, computed independently of the
# program: Student's t quantiles by root-finding on the regularised
# incomplete beta function (mpmath, 60 digits), interval bounds and
# residuals from exact rationals. Every text is the general text of the
# digit rule (18 digits rounded to nearest, then cut to 15), with ",".
# Needs mpmath (Debian python3-mpmath); only to remake the tables.
#   python3 report_references.py quantiles > student_t_quantiles.inc
#   python3 report_references.py report
import sys
from fractions import Fraction as F
from decimal import Decimal, getcontext
from digit_rule import general
import mpmath
from mpmath import mp, mpf
mp.dps = 60
getcontext().prec = 80

def dec(x):  # an mpf or a Fraction as a Decimal of 50 digits
    if isinstance(x, F):
        return Decimal(x.numerator) / Decimal(x.denominator)
    return Decimal(mpmath.nstr(x, 50, strip_zeros=False, min_fixed=1, max_fixed=0))

def t_quantile(level, df):
    tail = (1 - mpf(level)) / 2
    upper = lambda t: mpmath.betainc(mpf(df) / 2, mpf(1) / 2, 0, df / (df + t * t), regularized=True) / 2
    lo, hi = mpf(0), mpf(1)
    while upper(hi) > tail:
        hi *= 2
    for _ in range(400):  # bisection to far below 60 digits
        mid = (lo + hi) / 2
        if upper(mid) > tail: lo = mid
        else: hi = mid
    return (lo + hi) / 2

LEVELS = ["0.6827", "0.90", "0.95", "0.99"]

def exact_fit(xs, ys):
    X = [F(v) for v in xs]; Y = [F(v) for v in ys]; n = len(X)
    mx = sum(X) / n; my = sum(Y) / n
    cxx = sum((a - mx)**2 for a in X); cxy = sum((a - mx)*(b - my) for a, b in zip(X, Y))
    cyy = sum((b - my)**2 for b in Y)
    A = cxy / cxx; B = my - A*mx; s2 = (cyy - cxy*cxy/cxx) / (n - 2)
    return X, Y, A, B, s2 / cxx, s2 * (F(1, n) + mx*mx/cxx), cxy*cxy / (cxx*cyy), s2

def report(what, xs, ys):
    X, Y, A, B, sA2, sB2, r2, s2 = exact_fit(xs, ys)
    print("==", what)
    print("R2", general(dec(r2)), "s", general(dec(mpmath.sqrt(mpf(s2.numerator) / s2.denominator))))
    for level in LEVELS:
        t = t_quantile(level, len(X) - 2)
        a, b = mpf(A.numerator) / A.denominator, mpf(B.numerator) / B.denominator
        sa = mpmath.sqrt(mpf(sA2.numerator) / sA2.denominator)
        sb = mpmath.sqrt(mpf(sB2.numerator) / sB2.denominator)
        print(level, "\t".join(general(dec(v)) for v in (t, a - t*sa, a + t*sa, b - t*sb, b + t*sb)))
    fitted = [A*x + B for x in X]
    assert sum(y - f for y, f in zip(Y, fitted)) == 0
    for f, y in zip(fitted, Y):
        print('{"%s", "%s"},' % (general(dec(f)), general(dec(y - f))))

if __name__ != "__main__":
    pass
elif sys.argv[1] == "quantiles":
    for df in range(1, 121):
        print("    {%d, {%s}}," % (df, ", ".join('"%s"' % general(dec(t_quantile(l, df))) for l in LEVELS)))
else:
    report("scattered", [1.0, 2.0, 3.0, 4.0], [2.0, 4.1, 5.9, 8.2])
    report("offset 1e13", [1e13 + k for k in (1, 2, 3, 4)], [1.0, 2.1, 2.9, 4.2])
    report("time stamps", [1700000000.125 + 0.25*k for k in range(8)],
           [20.48, 20.61, 20.69, 20.82, 20.9, 20.98, 21.11, 21.19])
