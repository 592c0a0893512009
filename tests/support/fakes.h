// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// In-memory stand-ins for the window's controls and the plot's canvas.

#include "platform/canvas.h"
#include "platform/controls.h"

#include <ostream>
#include <string>
#include <vector>

namespace testing_support {

// The text box is nothing but its string: a command's setText replaces what text() returns next,
// and a test can preset or read value directly.
struct FakeTextBox : platform::TextBox {
    explicit FakeTextBox(std::string initial = {}) : value(std::move(initial)) {}
    std::string text() const override { return value; }
    void setText(const std::string& text) override { value = text; }
    std::string value;
};

struct FakeLabel : platform::Label {
    void setCaption(const std::string& text) override { caption = text; }
    void setFontColor(platform::Color color) override { fontColor = color; }
    std::string caption;
    platform::Color fontColor = platform::clWindowText;
};

// checked() reports the public field on, so a test switches the toggle by assigning to it.
struct FakeToggle : platform::Toggle {
    explicit FakeToggle(bool on = false) : on(on) {}
    bool checked() const override { return on; }
    bool on;
};

// One drawing call as the canvas received it, with the pen colour at the time.
struct DrawCall {
    // The op decides which fields count: an ellipse fills a to d, MoveTo, LineTo and TextOut only
    // a and b, and Font and Refresh leave all four 0.
    std::string op; // "MoveTo", "LineTo", "TextOut", "Ellipse", "Refresh", "Font"
    int a = 0, b = 0, c = 0, d = 0;
    platform::Color pen = platform::clBlack;
    std::string text;

    // Every field takes part, the pen too, so the same line in another colour is a different call.
    bool operator==(const DrawCall&) const = default;
};

// GoogleTest prints calls through this when a comparison fails: lineTo(3, 4, pen) reads "LineTo(3,
// 4) pen " and the colour's number.
inline std::ostream& operator<<(std::ostream& os, const DrawCall& call) {
    os << call.op << "(" << call.a << ", " << call.b;
    if (call.op == "Ellipse")
        os << ", " << call.c << ", " << call.d;
    if (!call.text.empty())
        os << ", \"" << call.text << "\"";
    return os << ") pen " << static_cast<int>(call.pen);
}

// The canvas records through these same helpers, so a call a test builds with them matches a
// recorded one field for field.
inline DrawCall moveTo(int x, int y, platform::Color pen) {
    return {"MoveTo", x, y, 0, 0, pen, {}};
}
inline DrawCall lineTo(int x, int y, platform::Color pen) {
    return {"LineTo", x, y, 0, 0, pen, {}};
}
inline DrawCall ellipse(int l, int t, int r, int b, platform::Color pen = platform::clBlack) {
    return {"Ellipse", l, t, r, b, pen, {}};
}

// Lists every call; the pen colour it keeps between calls is the state that
// other commands inherit.
struct RecordingCanvas : platform::Canvas {
    platform::Color penColor() const override { return pen; }
    // A colour change adds no call of its own; it shows only in the pen of the calls recorded
    // after it.
    void setPenColor(platform::Color color) override { pen = color; }
    void setFontName(const std::string& name) override {
        // The font's name travels in the text field.
        calls.push_back({"Font", 0, 0, 0, 0, pen, name});
    }
    void MoveTo(int x, int y) override { calls.push_back(moveTo(x, y, pen)); }
    void LineTo(int x, int y) override { calls.push_back(lineTo(x, y, pen)); }
    void TextOut(int x, int y, const std::string& text) override {
        calls.push_back({"TextOut", x, y, 0, 0, pen, text});
    }
    void Ellipse(int l, int t, int r, int b) override { calls.push_back(ellipse(l, t, r, b, pen)); }
    void Refresh() override { calls.push_back({"Refresh", 0, 0, 0, 0, pen, {}}); }

    // Copies in drawing order, empty when no ellipse was drawn.
    std::vector<DrawCall> ellipses() const {
        std::vector<DrawCall> out;
        for (const auto& c : calls)
            if (c.op == "Ellipse")
                out.push_back(c);
        return out;
    }

    // Clearing calls leaves the pen as it was, so a second PlotFixture::draw() starts in the
    // colour the first ended with.
    platform::Color pen = platform::clBlack;
    std::vector<DrawCall> calls;
};

} // namespace testing_support
