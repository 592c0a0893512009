// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace regression {

// Whether this processor multiplies and adds in one rounding, with the
// system saving the registers it needs: CPUID's FMA, AVX and OSXSAVE flags
// and XCR0's SSE and AVX state. Asked on the first fit that could use it,
// not at every start of the program, as the compiler's own check would
// (its probe before main traps to the hypervisor of a virtual machine).
bool processorFuses();

} // namespace regression
