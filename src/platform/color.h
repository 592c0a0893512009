// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace platform {

// The colours the program names. clBtnFace and clWindowText are the system's
// colours, resolved through a Palette where pixels are made.
enum class Color { Black, Red, Blue, Lime, BtnFace, WindowText };

inline constexpr Color clBlack = Color::Black;
inline constexpr Color clRed = Color::Red;
inline constexpr Color clBlue = Color::Blue;
inline constexpr Color clLime = Color::Lime;
inline constexpr Color clBtnFace = Color::BtnFace;
inline constexpr Color clWindowText = Color::WindowText;

// 0xRRGGBB values of the system colours.
struct Palette {
    std::uint32_t btnFace = 0xF0F0F0;
    std::uint32_t windowText = 0x000000;
};

constexpr std::uint32_t rgb(Color c, const Palette& palette) {
    switch (c) {
    case Color::Black:
        return 0x000000;
    case Color::Red:
        return 0xFF0000;
    case Color::Blue:
        return 0x0000FF;
    case Color::Lime:
        return 0x00FF00;
    case Color::BtnFace:
        return palette.btnFace;
    case Color::WindowText:
        return palette.windowText;
    }
    return 0;
}

} // namespace platform
