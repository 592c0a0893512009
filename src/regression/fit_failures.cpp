// SPDX-License-Identifier: GPL-3.0-or-later
#include "fit_failures.h"

#include "least_squares.h"

namespace regression {

std::string tooFewPointsReason(long long n) {
    return "Do dopasowania prostej z błędami potrzeba co najmniej trzech punktów, a " +
           std::string(n == 1 ? "jest" : "są") + " tylko " + std::to_string(n) + ".";
}

std::string tooFewForOriginReason(long long n) {
    return "Do dopasowania prostej przez początek układu z błędem potrzeba co najmniej dwóch "
           "punktów, a " +
           std::string(n == 1 ? "jest" : "są") + " tylko " + std::to_string(n) + ".";
}

std::string allXZeroReason() {
    return "Wszystkie x są równe 0, więc nachylenie prostej przez początek układu jest "
           "nieokreślone.";
}

std::string partialUyReason(int withRow, int withoutRow) {
    return "Wiersz " + std::to_string(withoutRow) + " nie ma niepewności u(y), a wiersz " +
           std::to_string(withRow) +
           " ją ma: do dopasowania ważonego u(y) musi mieć każdy punkt zakresu, a do "
           "dopasowania bez wag żaden.";
}

std::string uxNotOfferedReason(int row, bool throughOrigin) {
    if (throughOrigin)
        return "Wiersz " + std::to_string(row) +
               " ma niepewność u(x): prosta przez początek układu nie jest dostępna dla "
               "punktów z u(x).";
    return "Wiersz " + std::to_string(row) +
           " ma niepewność u(x): dopasowanie z niepewnościami obu zmiennych (metoda Yorka) nie "
           "jest dostępne; usuń u(x), by dopasować prostą ważoną niepewnościami u(y).";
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
