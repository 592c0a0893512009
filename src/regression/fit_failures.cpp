// SPDX-License-Identifier: GPL-3.0-or-later
#include "fit_failures.h"

#include "least_squares.h"

namespace regression {

// Builds the Polish sentences that say why a fit has no result. Each function returns a finished
// string made from its arguments and keeps no state. Sentences about a certain row or point get
// their noun and number from named, and noFitReason asks whyNoFit about the sums to choose between
// two of the other sentences.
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

namespace {

// "Wiersz 3", "Punkt nr 3": the noun with its first letter a capital.
std::string named(const std::string& noun, long long number, bool capital) {
    std::string text = noun + " " + std::to_string(number);
    // Just a plain a to z is raised, by its distance from 'a'; a noun that starts with another
    // byte, such as a Polish letter in UTF-8, stays as given.
    if (capital && !text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

} // namespace

std::string partialUyReason(const std::string& noun, long long with, long long without) {
    // The point without u(y) opens the sentence and takes the capital: "wiersz", 2, 5 gives
    // "Wiersz 5 nie ma ..., a wiersz 2 ją ma".
    return named(noun, without, true) + " nie ma niepewności u(y), a " + named(noun, with, false) +
           " ją ma: do dopasowania ważonego u(y) musi mieć każdy punkt zakresu, a do "
           "dopasowania bez wag żaden.";
}

std::string uxNotOfferedReason(const std::string& noun, long long number, bool throughOrigin) {
    if (throughOrigin)
        return named(noun, number, true) +
               " ma niepewność u(x): prosta przez początek układu nie jest dostępna dla punktów "
               "z u(x).";
    return named(noun, number, true) +
           " ma niepewność u(x): dopasowanie z niepewnościami obu zmiennych (metoda Yorka) jest "
           "dostępne tylko w oknie; usuń u(x), by dopasować prostą ważoną niepewnościami u(y).";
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
    // The count is tested beside the cause, so two points with equal x are reported as too few.
    if (whyNoFit(sums) == NoFit::EqualX && sums.count() >= 3)
        return equalXReason();
    return tooFewPointsReason(sums.count());
}

} // namespace regression
