// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/Unit1.h"
#include "app/error_display.h"

#include <memory>

namespace testing_support {

// The main window as the window tests open it: "." as its separator, errors
// told to `display`, at the design's place and shown (the caller waits for
// it to be exposed).
inline std::unique_ptr<TForm1> openDesignWindow(std::unique_ptr<app::ErrorDisplay> display) {
    auto form = std::make_unique<TForm1>("regresja");
    form->setDecimalSeparator('.');
    form->setErrorDisplay(std::move(display));
    form->move(TForm1::designPosition);
    form->show();
    return form;
}

} // namespace testing_support
