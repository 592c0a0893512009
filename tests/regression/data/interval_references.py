# SPDX-License-Identifier: GPL-3.0-or-later
# Reference rows of the confidence intervals of the fits by the
# uncertainties and through the origin, computed independently of the
# program: A, B and their uncertainties from exact rationals of the doubles
# (York's slope by iteration at 60 digits), the normal quantile from mpmath's
# erfinv and Student's t by root-finding (report_references.py), at 60
# digits. Each row as the copied block gives it (every bound in the digit
# rule's general text) and as the printed page does (each bound rounded,
# ties to even, to the place of the report line of the same uncertainty: its
# second significant digit once rounded up to two).
# Needs mpmath (Debian python3-mpmath); only to remake the table.
#   python3 interval_references.py > interval_references.inc
import math
from decimal import Decimal
from fractions import Fraction as F
import mpmath
from mpmath import mp, mpf
from digit_rule import general
from report_references import LEVELS, t_quantile, dec
mp.dps = 60

PERCENT = {"0.6827": "68,27 %", "0.90": "90 %", "0.95": "95 %", "0.99": "99 %"}

def m(q):  # a Fraction as an mpf
    return mpf(q.numerator) / q.denominator

def z_quantile(level):
    return mpmath.sqrt(2) * mpmath.erfinv(mpf(level))

def place_of(u):  # the report line's place: u's second digit, rounded up
    e = int(mpmath.floor(mpmath.log10(u)))
    while mpf(10) ** e > u: e -= 1
    while mpf(10) ** (e + 1) <= u: e += 1
    p = e - 1
    if mpmath.ceil(u / mpf(10) ** p) >= 100:
        p += 1
    return p

def at_place(v, p):  # v rounded to 10^p, ties to even, as the page writes it
    d = Decimal(mpmath.nstr(v, 55, strip_zeros=False, min_fixed=1, max_fixed=0))
    n = int(d.scaleb(-p).to_integral_value(rounding='ROUND_HALF_EVEN'))
    neg = n < 0; n = abs(n)
    if p >= 0:
        text = str(n * 10**p)
    else:
        digits = str(n).rjust(-p + 1, '0')
        text = digits[:p] + "," + digits[p:]
    return ("\u2212" if neg and n != 0 else "") + text

def rows(A, sA, B, sB, quantile, line):
    out = {"copied": [], "paper": []}
    pa, pb = place_of(sA), (place_of(sB) if line else None)
    for level in LEVELS:
        k = quantile(level)
        bounds = [A - k*sA, A + k*sA] + ([B - k*sB, B + k*sB] if line else [])
        places = [pa, pa] + ([pb, pb] if line else [])
        head = [PERCENT[level], general(dec(k))]
        out["copied"].append("\\t".join(head + [general(dec(b)) for b in bounds]))
        out["paper"].append("\\t".join(head + [at_place(b, p) for b, p in zip(bounds, places)]))
    return out

def show(what, blocks):  # one entry: the copied rows, then the printed ones
    print('{"%s",' % what)
    for kind in ("copied", "paper"):
        print(" {")
        for name, block in blocks:
            for row in block[kind]:
                print('  "%s",' % row)
        print(" }%s" % ("," if kind == "copied" else "},"))

def weighted(xs, ys, uys):
    w = [1 / (F(u) ** 2) for u in uys]; X = [F(x) for x in xs]; Y = [F(y) for y in ys]
    S = sum(w); Sx = sum(a*b for a, b in zip(w, X)); Sy = sum(a*b for a, b in zip(w, Y))
    Sxx = sum(a*b*b for a, b in zip(w, X)); Sxy = sum(a*b*c for a, b, c in zip(w, X, Y))
    D = S*Sxx - Sx*Sx; A = (S*Sxy - Sx*Sy) / D; B = (Sxx*Sy - Sx*Sxy) / D
    chi2 = sum(a*(c - A*b - B)**2 for a, b, c in zip(w, X, Y)); nu = len(X) - 2
    sA, sB = mpmath.sqrt(m(S / D)), mpmath.sqrt(m(Sxx / D)); scale = mpmath.sqrt(m(chi2 / nu))
    return m(A), sA, m(B), sB, scale, nu

def origin(xs, ys, uys):
    X = [F(x) for x in xs]; Y = [F(y) for y in ys]
    w = [1 / (F(u) ** 2) for u in uys] if uys else [F(1)] * len(X)
    Sxx = sum(a*b*b for a, b in zip(w, X)); Sxy = sum(a*b*c for a, b, c in zip(w, X, Y))
    A = Sxy / Sxx; nu = len(X) - 1
    chi2 = sum(a*(c - A*b)**2 for a, b, c in zip(w, X, Y))
    if uys:
        return m(A), mpmath.sqrt(m(1 / Sxx)), mpmath.sqrt(m(chi2 / nu)), nu
    return m(A), mpmath.sqrt(m(chi2 / nu / Sxx)), None, nu

def york(xs, ys, uxs, uys):
    X = [mpf(F(x).numerator) / F(x).denominator for x in xs]
    Y = [mpf(F(y).numerator) / F(y).denominator for y in ys]
    vx = [m(F(u) ** 2) for u in uxs]; vy = [m(F(u) ** 2) for u in uys]
    n = len(X); b = mpf(-0.48)
    for _ in range(2000):
        W = [1 / (vy[i] + b*b*vx[i]) for i in range(n)]
        Xb = sum(W[i]*X[i] for i in range(n)) / sum(W); Yb = sum(W[i]*Y[i] for i in range(n)) / sum(W)
        U = [X[i] - Xb for i in range(n)]; V = [Y[i] - Yb for i in range(n)]
        beta = [W[i]*(U[i]*vy[i] + b*V[i]*vx[i]) for i in range(n)]
        nb = sum(W[i]*beta[i]*V[i] for i in range(n)) / sum(W[i]*beta[i]*U[i] for i in range(n))
        done = abs(nb - b) < mpf(10) ** -58
        b = nb
        if done: break
    W = [1 / (vy[i] + b*b*vx[i]) for i in range(n)]
    Xb = sum(W[i]*X[i] for i in range(n)) / sum(W); Yb = sum(W[i]*Y[i] for i in range(n)) / sum(W)
    U = [X[i] - Xb for i in range(n)]; V = [Y[i] - Yb for i in range(n)]
    beta = [W[i]*(U[i]*vy[i] + b*V[i]*vx[i]) for i in range(n)]
    a = Yb - b*Xb
    x_adj = [Xb + beta[i] for i in range(n)]; xbar = sum(W[i]*x_adj[i] for i in range(n)) / sum(W)
    sb2 = 1 / sum(W[i]*(x_adj[i] - xbar)**2 for i in range(n)); sa2 = 1/sum(W) + xbar*xbar*sb2
    S = sum(W[i]*(Y[i] - b*X[i] - a)**2 for i in range(n)); nu = n - 2
    return b, mpmath.sqrt(sb2), a, mpmath.sqrt(sa2), mpmath.sqrt(S / nu), nu

def normal(level): return z_quantile(level)
def student(nu): return lambda level: t_quantile(level, nu)

A, sA, B, sB, scale, nu = weighted([1.0, 2.0, 3.0, 4.0], [2.1, 3.9, 6.2, 7.8], [0.1, 0.2, 0.1, 0.4])
show("weighted", [("absolute", rows(A, sA, B, sB, normal, True)),
                  ("scaled", rows(A, sA*scale, B, sB*scale, student(nu), True))])
A, sA, _, nu = origin([4.0, 5.0, 6.0], [3.0, 4.0, 4.0], None)
show("through the origin", [("t", rows(A, sA, 0, 0, student(nu), False))])
A, sA, scale, nu = origin([1.0, 2.0, 3.0], [1.1, 1.9, 3.2], [0.1, 0.3, 0.2])
show("through the origin, weighted", [("absolute", rows(A, sA, 0, 0, normal, False)),
                                      ("scaled", rows(A, sA*scale, 0, 0, student(nu), False))])
wx = [1000, 1000, 500, 800, 200, 80, 60, 20, 1.8, 1]; wy = [1, 1.8, 4, 8, 20, 20, 70, 70, 100, 500]
A, sA, B, sB, scale, nu = york([0.0, 0.9, 1.8, 2.6, 3.3, 4.4, 5.2, 6.1, 6.5, 7.4],
                               [5.9, 5.4, 4.4, 4.6, 3.5, 3.7, 2.8, 2.8, 2.4, 1.5],
                               [1 / math.sqrt(v) for v in wx], [1 / math.sqrt(v) for v in wy])
show("York", [("absolute", rows(A, sA, B, sB, normal, True)),
              ("scaled", rows(A, sA*scale, B, sB*scale, student(nu), True))])
