// SPDX-License-Identifier: GPL-3.0-or-later
#include "report_rounding.h"

#include "exact_rounding.h"

#include <algorithm>
#include <string_view>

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

// A number text as a line of text writes it: a negative one with "−".
std::string trueMinus(const std::string& text) {
    return !text.empty() && text[0] == '-' ? "−" + text.substr(1) : text;
}

// A unit set upright in math mode; the characters LaTeX reserves escaped,
// while "^" and "_" keep their meaning ("m^2").
std::string latexUnitText(const std::string& unit) {
    std::string text;
    for (const char c : unit) {
        if (c == '\\')
            text += "\\backslash{}";
        else if (std::string_view("{}%#&$").find(c) != std::string_view::npos)
            text += std::string("\\") + c;
        else if (c == ' ')
            text += "\\,";
        else
            text += c;
    }
    return "\\mathrm{" + text + "}";
}

} // namespace

ReportLine reportLine(const std::string& name, const ExactValue& value,
                      const ExactValue& uncertainty, char separator, const std::string& unit) {
    const std::string textUnit = unit.empty() ? "" : " " + unit;
    const std::string latexUnit = unit.empty() ? "" : "\\," + latexUnitText(unit);
    if (sgn(uncertainty.magnitude) == 0) {
        const std::string text =
            points::generalText(points::cutDigits(significantDigits(value, 18), 15), separator);
        const std::string shown =
            unit.empty() ? trueMinus(text) + " ± 0" : "(" + trueMinus(text) + " ± 0)";
        const std::string latex = latexNumber(text, separator) + " \\pm 0";
        ReportLine line;
        line.text = name + " = " + shown + textUnit;
        line.latex =
            "$" + name + " = " + (unit.empty() ? latex : "(" + latex + ")") + latexUnit + "$";
        line.value = text;
        return line;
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
    line.place = place;
    line.scale = scaled ? k : 0;
    line.text = name + " = (" + trueMinus(valueText) + " ± " + errorText + ")";
    line.value = valueText;
    line.latex = "$" + name + " = (" + latexNumber(valueText, separator) + " \\pm " +
                 latexNumber(errorText, separator) + ")";
    if (scaled) {
        line.text += "·10" + superscript(k);
        line.value += "·10" + superscript(k);
        line.latex += " \\cdot 10^{" + std::to_string(k) + "}";
    }
    line.text += textUnit;
    line.latex += latexUnit + "$";
    return line;
}

std::string textAtPlaceOf(const ReportLine& line, const std::string& digits, char separator) {
    const bool negative = !digits.empty() && digits[0] == '-';
    const std::string magnitude = negative ? digits.substr(1) : digits;
    const bool zero = magnitude.find_first_not_of('0') == std::string::npos;
    std::string text = (negative && !zero ? "−" : "") +
                       decimalText(zero ? "0" : magnitude, line.place - line.scale, separator);
    if (line.scale != 0)
        text += "·10" + superscript(line.scale);
    return text;
}

std::string axisUnit(const std::string& axisName) {
    const auto end = axisName.find_last_not_of(' ');
    if (end == std::string::npos || axisName[end] != ']')
        return {};
    const auto open = axisName.rfind('[', end);
    if (open == std::string::npos)
        return {};
    const std::string unit = axisName.substr(open + 1, end - open - 1);
    const auto first = unit.find_first_not_of(' '), last = unit.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : unit.substr(first, last - first + 1);
}

LineUnits lineUnits(const std::string& xName, const std::string& yName) {
    const std::string x = axisUnit(xName), y = axisUnit(yName);
    // A unit of several factors takes brackets as a numerator or denominator.
    const auto factor = [](const std::string& unit) {
        for (const char* joint : {"/", "·", "⋅", "*", " "})
            if (unit.find(joint) != std::string::npos)
                return "(" + unit + ")";
        return unit;
    };
    LineUnits units{{}, y};
    if (x.empty())
        units.a = y;
    else if (x != y)
        units.a = (y.empty() ? std::string("1") : factor(y)) + "/" + factor(x);
    return units;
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
