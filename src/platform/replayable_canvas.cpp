// SPDX-License-Identifier: GPL-3.0-or-later
#include "replayable_canvas.h"

namespace platform {

// Passes each drawing command on to a target canvas, if there is one, and records it in calls_,
// from which replay repeats the picture on another canvas. The list begins with the pen colour, so
// a replay does not depend on the other canvas's pen, and it grows until Refresh empties it. The
// target is held by pointer and must stay alive while commands come.
ReplayableCanvas::ReplayableCanvas(Canvas& target) : target_(&target) {
    calls_.push_back({Call::Pen, 0, 0, 0, 0, penColor(), {}});
}

ReplayableCanvas::ReplayableCanvas() : target_(nullptr) {
    calls_.push_back({Call::Pen, 0, 0, 0, 0, pen_, {}});
}

void ReplayableCanvas::setPenColor(Color color) {
    pen_ = color;
    // The target goes first throughout: a command that throws there is not recorded.
    if (target_)
        target_->setPenColor(color);
    calls_.push_back({Call::Pen, 0, 0, 0, 0, color, {}});
}

void ReplayableCanvas::setFontName(const std::string& name) {
    if (target_)
        target_->setFontName(name);
    calls_.push_back({Call::Font, 0, 0, 0, 0, clBlack, name});
}

void ReplayableCanvas::MoveTo(int x, int y) {
    if (target_)
        target_->MoveTo(x, y);
    // Fields a command does not use get fillers, here clBlack, which replay never reads. A move
    // paints nothing, so drawn_ stays as it is.
    calls_.push_back({Call::Move, x, y, 0, 0, clBlack, {}});
}

void ReplayableCanvas::LineTo(int x, int y) {
    if (target_)
        target_->LineTo(x, y);
    calls_.push_back({Call::Line, x, y, 0, 0, clBlack, {}});
    drawn_ = true;
}

void ReplayableCanvas::TextOut(int x, int y, const std::string& text) {
    if (target_)
        target_->TextOut(x, y, text);
    calls_.push_back({Call::Text, x, y, 0, 0, clBlack, text});
    drawn_ = true;
}

void ReplayableCanvas::Ellipse(int left, int top, int right, int bottom) {
    if (target_)
        target_->Ellipse(left, top, right, bottom);
    calls_.push_back({Call::Oval, left, top, right, bottom, clBlack, {}});
    drawn_ = true;
}

void ReplayableCanvas::Refresh() {
    if (target_)
        target_->Refresh();
    // The pen outlives a Refresh: keep its colour for a replay.
    calls_.clear();
    // The recorded font goes too, in step with Refresh returning a canvas to its own font.
    drawn_ = false;
    calls_.push_back({Call::Pen, 0, 0, 0, 0, penColor(), {}});
}

// Without refreshFirst the commands paint over whatever the other canvas shows, and its font stays
// as it was until a recorded font change. The recording itself is unchanged, so it can be replayed
// again.
void ReplayableCanvas::replay(Canvas& other, bool refreshFirst) const {
    if (refreshFirst)
        other.Refresh();
    for (const Call& call : calls_) {
        switch (call.kind) {
        case Call::Pen:
            other.setPenColor(call.color);
            break;
        case Call::Font:
            other.setFontName(call.text);
            break;
        case Call::Move:
            other.MoveTo(call.a, call.b);
            break;
        case Call::Line:
            other.LineTo(call.a, call.b);
            break;
        case Call::Text:
            other.TextOut(call.a, call.b, call.text);
            break;
        case Call::Oval:
            other.Ellipse(call.a, call.b, call.c, call.d);
            break;
        }
    }
}

} // namespace platform
