// SPDX-License-Identifier: GPL-3.0-or-later
#include "image_canvas.h"

namespace platform {

// Carries out the canvas commands on a pixel array that the object owns, passing the geometry to
// the raster functions and the text to drawText. Each painting command ends with changed(), so a
// derived class learns of it after the pixels are final; the constructor's own fill does not call
// it.
ImageCanvas::ImageCanvas(int width, int height, std::string defaultFontName, Palette palette)
    : width_(width), height_(height), pixels_(std::size_t(width) * height),
      defaultFontName_(std::move(defaultFontName)), fontName_(defaultFontName_), palette_(palette) {
    fillAll(buffer(), opaque(clBtnFace));
}

void ImageCanvas::MoveTo(int x, int y) {
    penX_ = x;
    penY_ = y;
}

void ImageCanvas::LineTo(int x, int y) {
    // Draw before moving: the line starts at the old position.
    drawLine(buffer(), penX_, penY_, x, y, opaque(pen_));
    MoveTo(x, y);
    changed();
}

void ImageCanvas::TextOut(int x, int y, const std::string& text) {
    drawText(x, y, text);
    changed();
}

void ImageCanvas::Ellipse(int left, int top, int right, int bottom) {
    drawEllipse(buffer(), left, top, right, bottom, opaque(pen_), opaque(clBtnFace));
    changed();
}

void ImageCanvas::Refresh() {
    fillAll(buffer(), opaque(clBtnFace));
    fontName_ = defaultFontName_;
    changed();
}

} // namespace platform
