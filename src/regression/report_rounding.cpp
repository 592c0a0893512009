// SPDX-License-Identifier: GPL-3.0-or-later
#include "report_rounding.h"

#include <algorithm>

namespace regression {

namespace {

std::string withoutLeadingZeros(std::string digits) {
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    return digits;
}

// digits + 1.
std::string increment(std::string digits) {
    int i = static_cast<int>(digits.size()) - 1;
    while (i >= 0 && digits[i] == '9')
        digits[i--] = '0';
    if (i < 0)
        digits.insert(0, "1");
    else
        ++digits[i];
    return digits;
}

// The magnitude of `d` (0.d1d2... × 10^exponent) in units of 10^place:
// the digits before that place, and whether those after it are more than a
// half, exactly a half, or less.
struct Cut {
    std::string kept;
    int rest; // -1 below a half, 0 a half, 1 above
    bool any; // any digit after the place is not 0
};

Cut cutAt(const points::SignificantDigits& d, int place) {
    const int before = d.exponent - place; // digits before the place
    std::string all = d.digits;
    if (before > static_cast<int>(all.size()))
        all.append(before - all.size(), '0');
    std::string kept = before > 0 ? all.substr(0, before) : "0";
    std::string after = before >= 0 ? all.substr(std::min<std::size_t>(before, all.size()))
                                    : std::string(-before, '0') + all;
    const bool any = after.find_first_not_of('0') != std::string::npos;
    int rest = -1;
    if (!after.empty() && after[0] > '5')
        rest = 1;
    else if (!after.empty() && after[0] == '5')
        rest = after.find_first_not_of('0', 1) == std::string::npos ? 0 : 1;
    return {withoutLeadingZeros(kept), rest, any};
}

// The integer `digits` times 10^place as a decimal text: -place digits after
// the separator where place is negative.
std::string decimalText(const std::string& digits, int place, char separator) {
    if (place >= 0)
        return digits == "0" ? "0" : digits + std::string(place, '0');
    const int decimals = -place;
    std::string padded = digits;
    if (static_cast<int>(padded.size()) <= decimals)
        padded.insert(0, decimals + 1 - padded.size(), '0');
    return padded.substr(0, padded.size() - decimals) + separator +
           padded.substr(padded.size() - decimals);
}

std::string superscript(int exponent) {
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

ReportLine reportLine(const std::string& name, const points::SignificantDigits& value,
                      const points::SignificantDigits& uncertainty, char separator) {
    const std::string sign = value.negative && !value.digits.empty() ? "-" : "";
    if (uncertainty.digits.empty()) {
        const std::string text = points::generalText(points::cutDigits(value, 15), separator);
        return {name + " = " + text + " ± 0",
                "$" + name + " = " + latexNumber(text, separator) + " \\pm 0$", text};
    }
    // Two significant digits of the uncertainty, rounded up.
    int place = uncertainty.exponent - 2;
    Cut u = cutAt(uncertainty, place);
    std::string uDigits = u.any ? increment(u.kept) : u.kept;
    if (uDigits.size() > 2) { // 99... carried to 100: two digits, one place up
        uDigits = "10";
        ++place;
    }
    // The value to the same place, ties to even.
    const Cut v = cutAt(value, place);
    std::string vDigits = v.kept;
    if (v.rest > 0 || (v.rest == 0 && (vDigits.back() - '0') % 2 == 1))
        vDigits = increment(vDigits);
    // The exponent of the leading digit: the value's, or for 0 the uncertainty's.
    const std::string& leading = vDigits != "0" ? vDigits : uDigits;
    const int k = static_cast<int>(leading.size()) - 1 + place;
    const bool scaled = k < -2 || k > 3;
    const int shown = scaled ? place - k : place;
    const std::string valueText =
        (vDigits != "0" ? sign : "") + decimalText(vDigits, shown, separator);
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

std::string fittedLineText(const points::SignificantDigits& A, const points::SignificantDigits& sA,
                           const points::SignificantDigits& B, const points::SignificantDigits& sB,
                           char separator) {
    const std::string slope = reportLine("A", A, sA, separator).value;
    std::string intercept = reportLine("B", B, sB, separator).value;
    const bool below = !intercept.empty() && intercept[0] == '-';
    if (below)
        intercept.erase(0, 1);
    return "y = " + slope + "·x " + (below ? "- " : "+ ") + intercept;
}

} // namespace regression
