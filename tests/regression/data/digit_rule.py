# SPDX-License-Identifier: GPL-3.0-or-later
# The digit rule and the window's number texts, for the scripts that make the
# tests' reference tables: 18 digits rounded to nearest (ties to even), then
# cut to the shown precision with a fifth digit of 5 or more rounding up;
# "," as the separator.
from decimal import Decimal

def digits18(v):  # v: Decimal > 0 -> (18-digit string, exponent) with v = 0.d * 10^e
    e = v.adjusted() + 1
    n = (v.scaleb(18 - e)).to_integral_value(rounding='ROUND_HALF_EVEN')
    if n == 10**18:
        return "1" + "0"*17, e + 1
    return str(int(n)), e

def cut(d, e, p):
    keep = d[:p]; up = len(d) > p and d[p] >= '5'
    if up:
        n = int(keep) + 1
        if len(str(n)) > p:
            return "1", e + 1
        keep = str(n)
    return keep.rstrip('0') or "0", e

def etext(v):  # the exponent text of A, B and their errors
    if v == 0: return "0,000E+0"
    neg = v < 0; d, e = digits18(abs(v)); d, e = cut(d, e, 4)
    d = d.ljust(4, '0'); x = e - 1
    return ("-" if neg else "") + d[0] + "," + d[1:] + "E" + ("-" if x < 0 else "+") + str(abs(x))

def general(v):  # the general text, 15 significant digits
    v = Decimal(v)
    if v == 0: return "0"
    neg = v < 0; d, e = digits18(abs(v)); d, e = cut(d, e, 15); m = len(d)
    t = "-" if neg else ""
    if e > 15 or e < -3:
        t += d[0] + ("," + d[1:] if m > 1 else "") + "E" + ("-" if e - 1 < 0 else "") + str(abs(e - 1))
    elif e >= 1:
        t += d[:e] + "0" * max(0, e - m) + ("," + d[e:] if m > e else "")
    else:
        t += "0," + "0" * (-e) + d
    return t
