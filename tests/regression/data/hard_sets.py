# SPDX-License-Identifier: GPL-3.0-or-later
# Exact least-squares fits of hard point sets, for the fit's test table:
# the points are doubles (written back in their shortest exact form), every
# result an exact rational or the root of one, rounded by the digit rule.
from fractions import Fraction as F
from decimal import Decimal, getcontext
from digit_rule import etext, general
getcontext().prec = 120

def dec(q): return Decimal(q.numerator) / Decimal(q.denominator)

def fit(xs, ys):
    X = [F(v) for v in xs]; Y = [F(v) for v in ys]; n = len(X)
    mx = sum(X) / n; my = sum(Y) / n
    cxx = sum((a - mx)**2 for a in X); cxy = sum((a - mx)*(b - my) for a, b in zip(X, Y)); cyy = sum((b - my)**2 for b in Y)
    A = cxy / cxx; B = my - A*mx; sres = cyy - cxy*cxy/cxx; s2 = sres / (n - 2)
    sA = dec(s2 / cxx).sqrt(); sB = dec(s2 * (F(1, n) + mx*mx/cxx)).sqrt()
    r = (dec(cxy*cxy / (cxx*cyy))).sqrt() * (1 if cxy > 0 else -1)
    return [etext(dec(A)), etext(dec(B)), etext(sA), etext(sB), general(r)]

K = range(10)
sets = [
    ("x = 1e15 + k", [1e15 + k for k in K], [3 + 2*k + ((7*k) % 5 - 2) / 8 for k in K]),
    ("x = 1e12 + k, noise 1e-3", [1e12 + k for k in K], [0.5*k + 1e-3*((3*k) % 7 - 3) for k in K]),
    ("x = 1e9 + k, y = 1e9 - 3k", [1e9 + k for k in K], [1e9 - 3*k + ((k*k) % 3) for k in K]),
    ("time stamps in seconds with milliseconds", [1.7e9 + k/1000 for k in K], [1e12 + k + (k*k) % 3 for k in K]),
    ("y offset 1e15", [float(k) for k in K], [1e15 + 2*k + k % 3 for k in K]),
    ("nearly horizontal", [float(k) for k in K], [5 + 1e-12*k + 1e-13*(k % 3 - 1) for k in K]),
    ("nearly vertical", [1 + 1e-12*k + 1e-13*(k % 3 - 1) for k in K], [float(k) for k in K]),
    ("r within 1e-12 of 1", [float(k) for k in K], [2*k + 1e-6*(k % 2) for k in K]),
    ("r within 1e-12 of -1", [float(k) for k in K], [-2*k + 1e-6*(k % 2) for k in K]),
    ("magnitudes near 1e-160", [k*1e-160 for k in K], [(2*k + k % 3)*1e-160 for k in K]),
    ("subnormal sums", [k*1e-300 for k in K], [(k + k % 2)*1e-10 for k in K]),
    ("a line near 1e160", [float(k + 1) for k in K], [(k + 1)*1e160 for k in K]),
]
for what, xs, ys in sets:
    print('    {"%s",\n     {%s},\n     {%s},\n     {%s}},' % (what, ", ".join(repr(v) for v in xs), ", ".join(repr(v) for v in ys),
          ", ".join('"%s"' % t for t in fit(xs, ys))))
