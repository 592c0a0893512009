// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "color.h"

#include <string>

// What the commands see of the window's simple controls. The window adapts
// its widgets to these; tests use plain in-memory ones.
namespace platform {

class TextBox {
public:
    virtual ~TextBox() = default;
    virtual std::string text() const = 0;
    virtual void setText(const std::string& text) = 0;
};

class Label {
public:
    virtual ~Label() = default;
    virtual void setCaption(const std::string& caption) = 0;
    virtual void setFontColor(Color color) = 0;
};

// A check box or a radio button.
class Toggle {
public:
    virtual ~Toggle() = default;
    virtual bool checked() const = 0;
};

} // namespace platform
