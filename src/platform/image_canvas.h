// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "canvas.h"
#include "raster.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A canvas that paints into an image of its own, so that the picture lasts
// until it is painted over. Lines, ellipses and the clearing are exact pixel
// operations here; text is left to the toolkit (drawText).
class ImageCanvas : public Canvas {
public:
    ImageCanvas(int width, int height, std::string defaultFontName, Palette palette = {});

    Color penColor() const override { return pen_; }
    void setPenColor(Color color) override { pen_ = color; }
    void setFontName(const std::string& name) override { fontName_ = name; }
    const std::string& fontName() const { return fontName_; }

    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void TextOut(int x, int y, const std::string& text) override;
    void Ellipse(int left, int top, int right, int bottom) override;
    void Refresh() override;

    int width() const { return width_; }
    int height() const { return height_; }
    // 0xRRGGBB of one pixel.
    std::uint32_t pixel(int x, int y) const {
        return pixels_[std::size_t(y) * width_ + x] & 0xFFFFFFu;
    }
    // 0xFFRRGGBB (opaque) per pixel, row after row.
    std::uint32_t* bits() { return pixels_.data(); }

protected:
    std::uint32_t opaque(Color c) const { return 0xFF000000u | rgb(c, palette_); }
    PixelBuffer buffer() { return {pixels_.data(), width_, height_, width_}; }
    // Paints text in the current font; the plain canvas draws no glyphs.
    virtual void drawText(int, int, const std::string&) {}
    // Called after every change of the pixels.
    virtual void changed() {}

private:
    int width_;
    int height_;
    std::vector<std::uint32_t> pixels_;
    std::string defaultFontName_;
    std::string fontName_;
    Palette palette_;
    Color pen_ = clBlack;
    int penX_ = 0;
    int penY_ = 0;
};

} // namespace platform
