// SPDX-License-Identifier: GPL-3.0-or-later
#include "report_rounding.h"

#include "exact_rounding.h"

#include <algorithm>

namespace regression {

namespace {

// The integer `digits` times 10^place as a decimal text: -place digits after
// the separator where place is negative.
std::string decimalText(const std::string& digits, long place, char separator) {
    if (place >= 0)
        return digits == "0" ? "0" : digits + std::string(place, '0');
    const auto decimals = static_cast<std::size_t>(-place);
    std::string padded = digits;
    if (padded.size() <= decimals)
        padded.insert(0, decimals + 1 - padded.size(), '0');
    return padded.substr(0, padded.size() - decimals) + separator +
           padded.substr(padded.size() - decimals);
}

std::string superscript(long exponent) {
    static const char* digits[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
    std::string text = exponent < 0 ? "⁻" : "";
    for (const char c : std::to_string(std::abs(exponent)))
        text += digits[c - '0'];
    return text;
}

std::string latexNumber(std::string text, char separator) {
    if (separator == ',') {
        const auto at = text.find(',');
        if (at != std::string::npos)
            text.replace(at, 1, "{,}");
    }
    return text;
}

} // namespace

ReportLine reportLine(const std::string& name, const ExactValue& value,
                      const ExactValue& uncertainty, char separator) {
    if (sgn(uncertainty.magnitude) == 0) {
        const std::string text =
            points::generalText(points::cutDigits(significantDigits(value, 18), 15), separator);
        return {name + " = " + text + " ± 0",
                "$" + name + " = " + latexNumber(text, separator) + " \\pm 0$", text};
    }
    // Two significant digits of the uncertainty, rounded up: 10 to 100 units
    // of the second digit's place; 100 is 10 units one place up.
    long place = leadingExponent(uncertainty) - 2;
    mpz_class u = magnitudeAt(uncertainty, place, Toward::Up);
    if (u == 100) {
        u = 10;
        ++place;
    }
    // The value to the same place, ties to even; both decided on the exact
    // values, however far below the value's leading digit the place lies.
    const mpz_class v = magnitudeAt(value, place, Toward::NearestEven);
    const std::string vDigits = v.get_str(), uDigits = u.get_str();
    const std::string sign = value.negative && v != 0 ? "-" : "";
    // The exponent of the leading digit: the value's, or for 0 the uncertainty's.
    const std::string& leading = v != 0 ? vDigits : uDigits;
    const long k = static_cast<long>(leading.size()) - 1 + place;
    const bool scaled = k < -2 || k > 3;
    const long shown = scaled ? place - k : place;
    const std::string valueText = sign + decimalText(vDigits, shown, separator);
    const std::string errorText = decimalText(uDigits, shown, separator);
    ReportLine line;
    line.text = name + " = (" + valueText + " ± " + errorText + ")";
    line.value = valueText;
    line.latex = "$" + name + " = (" + latexNumber(valueText, separator) + " \\pm " +
                 latexNumber(errorText, separator) + ")";
    if (scaled) {
        line.text += "·10" + superscript(k);
        line.value += "·10" + superscript(k);
        line.latex += " \\cdot 10^{" + std::to_string(k) + "}";
    }
    line.latex += "$";
    return line;
}

std::string fittedLineText(const ExactValue& A, const ExactValue& sA, const ExactValue& B,
                           const ExactValue& sB, char separator) {
    const std::string slope = reportLine("A", A, sA, separator).value;
    std::string intercept = reportLine("B", B, sB, separator).value;
    const bool below = !intercept.empty() && intercept[0] == '-';
    if (below)
        intercept.erase(0, 1);
    return "y = " + slope + "·x " + (below ? "- " : "+ ") + intercept;
}

} // namespace regression
