// SPDX-License-Identifier: GPL-3.0-or-later
#include "fused_multiply.h"

#include <cpuid.h>

namespace regression {

bool processorFuses() {
    static const bool fuses = [] {
        unsigned a = 0, b = 0, c = 0, d = 0;
        if (__get_cpuid(1, &a, &b, &c, &d) == 0)
            return false;
        // OSXSAVE must be known to be set before xgetbv runs, because the instruction faults
        // without it.
        if ((c & bit_FMA) == 0 || (c & bit_AVX) == 0 || (c & bit_OSXSAVE) == 0)
            return false;
        unsigned low = 0, high = 0;
        __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
        // Both state bits must be set: 7 passes, 3 does not.
        return (low & 6u) == 6u;
    }();
    return fuses;
}

} // namespace regression
