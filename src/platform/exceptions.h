// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <string>

namespace platform {

// The run time's failures. A command stops by throwing one of these; the
// application's error display shows message() and the window goes on.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const std::string& message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }
    // One sentence in Polish that says where and what, shown after the
    // message; the first one given, the nearest to the cause, stays.
    const std::string& explanation() const noexcept { return explanation_; }
    void explain(std::string sentence) {
        if (explanation_.empty())
            explanation_ = std::move(sentence);
    }

private:
    std::string message_;
    std::string explanation_;
};

// A text that is not a number of the expected form.
class EConvertError : public Exception {
public:
    using Exception::Exception;
    static EConvertError invalidFloat(const std::string& text);
    static EConvertError invalidInteger(const std::string& text);
};

// A row or slot outside a list.
class EListError : public Exception {
public:
    using Exception::Exception;
    static EListError indexOutOfBounds(long long index);
};

class EOverflow : public Exception {
public:
    EOverflow() : Exception("Floating point overflow") {}
};

class EZeroDivide : public Exception {
public:
    EZeroDivide() : Exception("Floating point division by zero") {}
};

class EInvalidOp : public Exception {
public:
    EInvalidOp() : Exception("Invalid floating point operation") {}
};

// Memory ran out; the command stops and the window goes on.
class EOutOfMemory : public Exception {
public:
    EOutOfMemory() : Exception("Out of memory") {
        explain("Zabrakło pamięci: polecenie przerwano, a okno działa dalej.");
    }
};

// A failed operation on a file; `errorNumber` is the system's error number
// behind it, 0 when the system reported none.
class EInOutError : public Exception {
public:
    explicit EInOutError(std::string message, int errorNumber = 0)
        : Exception(std::move(message)), errorNumber_(errorNumber) {}
    int errorNumber() const noexcept { return errorNumber_; }

private:
    int errorNumber_;
};

} // namespace platform
