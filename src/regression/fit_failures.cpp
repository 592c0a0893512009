// SPDX-License-Identifier: GPL-3.0-or-later
#include "fit_failures.h"

#include "least_squares.h"

namespace regression {

std::string tooFewPointsReason(long long n) {
    return "Do dopasowania prostej z błędami potrzeba co najmniej trzech punktów, a " +
           std::string(n == 1 ? "jest" : "są") + " tylko " + std::to_string(n) + ".";
}

std::string equalXReason() {
    return "Wszystkie x są równe, więc nachylenie prostej jest nieokreślone.";
}

std::string equalYReason() {
    return "Wszystkie y są równe, więc współczynnik korelacji r jest nieokreślony.";
}

std::string beyondRangeReason(std::string_view result) {
    return std::string(result) + " wykracza poza zakres liczb podwójnej precyzji.";
}

std::string noFitReason(const LineSums& sums) {
    if (whyNoFit(sums) == NoFit::EqualX && sums.count() >= 3)
        return equalXReason();
    return tooFewPointsReason(sums.count());
}

} // namespace regression
