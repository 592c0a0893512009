// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "color.h"

#include <string>

namespace platform {

// The drawing surface of the plot area. It keeps its pen colour, font name
// and current position from one command to the next; the pen is always one
// pixel wide and solid, the brush always the background colour clBtnFace.
class Canvas {
public:
    virtual ~Canvas() = default;

    virtual Color penColor() const = 0;
    virtual void setPenColor(Color color) = 0;
    virtual void setFontName(const std::string& name) = 0;

    virtual void MoveTo(int x, int y) = 0;
    // A line from the current position to (x, y), the end pixel not drawn;
    // (x, y) becomes the current position.
    virtual void LineTo(int x, int y) = 0;
    // The text with its top-left corner at (x, y).
    virtual void TextOut(int x, int y, const std::string& text) = 0;
    // The ellipse inside left..right-1 x top..bottom-1, outlined with the pen
    // and filled with the brush.
    virtual void Ellipse(int left, int top, int right, int bottom) = 0;
    // Repaints the whole area in clBtnFace at once; the font name goes back
    // to the area's own font.
    virtual void Refresh() = 0;
};

} // namespace platform
