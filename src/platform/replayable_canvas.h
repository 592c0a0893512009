// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "canvas.h"

#include <string>
#include <vector>

namespace platform {

// A canvas that passes every call on to another and keeps the drawing since
// the last Refresh, so that the same picture can be drawn again on other
// targets (a file, a printer) by the very same calls.
class ReplayableCanvas : public Canvas {
public:
    explicit ReplayableCanvas(Canvas& target);
    // Keeps the drawing only, for a picture that is drawn nowhere until it
    // is replayed; the pen starts black.
    ReplayableCanvas();

    Color penColor() const override { return target_ ? target_->penColor() : pen_; }
    void setPenColor(Color color) override;
    void setFontName(const std::string& name) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void TextOut(int x, int y, const std::string& text) override;
    void Ellipse(int left, int top, int right, int bottom) override;
    void Refresh() override;

    // Draws what was drawn since the last Refresh onto `other`, after a
    // Refresh of its own unless `refreshFirst` is false (over another
    // picture).
    void replay(Canvas& other, bool refreshFirst = true) const;
    // Whether anything was drawn since the last Refresh.
    bool empty() const { return !drawn_; }

private:
    struct Call {
        enum Kind { Pen, Font, Move, Line, Text, Oval } kind;
        int a = 0, b = 0, c = 0, d = 0;
        Color color = clBlack;
        std::string text;
    };
    Canvas* target_;
    Color pen_ = clBlack; // without a target
    std::vector<Call> calls_;
    bool drawn_ = false;
};

} // namespace platform
