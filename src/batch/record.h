// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One file's lines of the batch fit, in the format a script asked for.
namespace batch {

enum class Format {
    Keys,   // KEY<TAB>VALUE lines, the doubles' shortest texts with "."
    Window, // the same lines with the window's texts
    Json    // one JSON object a line
};

// The fields of one file, in order: the file's name first, then numbers
// (written bare in JSON, except in the window's format) and texts.
class Record {
public:
    explicit Record(std::string fileName) : name_(std::move(fileName)) {}
    void number(std::string key, std::string value);
    void text(std::string key, std::string value);

    // Every name and text is written so that it stays one field of one
    // line: in the line formats, control bytes and "\" as C escapes ("\n",
    // "\t", "\\", "\x1f"); in JSON, valid UTF-8 with the invalid bytes as
    // U+FFFD, and a name that is not UTF-8 adds "file_bytes", its bytes in
    // hexadecimal.
    std::string render(Format format) const;

private:
    struct Field {
        std::string key, value;
        bool isText;
    };
    std::string name_;
    std::vector<Field> fields_;
};

// The two escapings, on their own.
std::string lineEscaped(std::string_view bytes);
std::string jsonString(std::string_view bytes);
bool isUtf8(std::string_view bytes);

} // namespace batch
