// SPDX-License-Identifier: GPL-3.0-or-later
#include "record.h"

#include <cstdio>

namespace batch {

namespace {

// The length of the valid UTF-8 sequence at the start of `bytes` (no
// overlong forms, no surrogates, nothing above U+10FFFF), or 0.
std::size_t sequenceLength(std::string_view bytes) {
    // Without the cast a signed char would make bytes from 0x80 up negative, and they would pass
    // for ASCII below. The first byte is read unchecked, so `bytes` must not be empty; both
    // callers test that.
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = at(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the second byte's range
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII characters.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After 0xE0 a second byte under 0xA0 would be an overlong form; after 0xED one over 0x9F
        // would be a surrogate.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // After 0xF0 a second byte under 0x90 would be overlong; after 0xF4 one over 0x8F would
        // pass U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The size is tested first, so a sequence cut off at the end, such as a lone 0xC5, gives 0
    // without reading past it.
    if (bytes.size() < length || at(1) < low || at(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (at(i) < 0x80 || at(i) > 0xBF)
            return 0;
    return length;
}

std::string hex(unsigned char c) {
    char text[3];
    std::snprintf(text, sizeof text, "%02x", c);
    return text;
}

} // namespace

bool isUtf8(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t length = sequenceLength(bytes);
        if (length == 0)
            return false;
        bytes.remove_prefix(length);
    }
    return true;
}

std::string lineEscaped(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        // The backslash is doubled so that a name holding "\" and "n" stays distinct from one
        // holding a line feed.
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            // Bytes from 0x80 up go through unchanged, valid UTF-8 or not, so the line formats
            // keep a name's own bytes.
            if (c < 0x20 || c == 0x7F)
                out += "\\x" + hex(c);
            else
                out += ch;
        }
    }
    return out;
}

std::string jsonString(std::string_view bytes) {
    std::string out = "\"";
    while (!bytes.empty()) {
        const std::size_t length = sequenceLength(bytes);
        if (length == 0) {
            out += "\xEF\xBF\xBD"; // U+FFFD for a byte that begins no character
            // Only one byte is dropped, so what follows is still read: the bytes C5 41 give U+FFFD
            // and then "A".
            bytes.remove_prefix(1);
            continue;
        }
        const char c = bytes[0];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (static_cast<unsigned char>(c) < 0x20) {
            out += "\\u00" + hex(static_cast<unsigned char>(c));
        } else {
            out.append(bytes.substr(0, length));
        }
        bytes.remove_prefix(length);
    }
    return out + "\"";
}

// render writes this value without quotes or escapes, so for JSON it must already be a valid JSON
// number.
void Record::number(std::string key, std::string value) {
    fields_.push_back({std::move(key), std::move(value), false});
}

void Record::text(std::string key, std::string value) {
    fields_.push_back({std::move(key), std::move(value), true});
}

std::string Record::render(Format format) const {
    std::string out;
    if (format != Format::Json) {
        out = "file\t" + lineEscaped(name_) + "\n";
        for (const Field& f : fields_)
            out += f.key + "\t" + (f.isText ? lineEscaped(f.value) : f.value) + "\n";
        return out;
    }
    out = "{\"file\":" + jsonString(name_);
    // Different invalid names can turn into the same text once U+FFFD stands in for their bytes;
    // the hexadecimal still tells them apart.
    if (!isUtf8(name_)) {
        out += ",\"file_bytes\":\"";
        for (const char c : name_)
            out += hex(static_cast<unsigned char>(c));
        out += "\"";
    }
    for (const Field& f : fields_)
        out += "," + jsonString(f.key) + ":" + (f.isText ? jsonString(f.value) : f.value);
    return out + "}\n";
}

} // namespace batch
