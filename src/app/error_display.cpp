// SPDX-License-Identifier: GPL-3.0-or-later
#include "error_display.h"

#include "window_placement.h"

#include "platform/error_text.h"
#include "platform/exceptions.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <exception>
#include <new>

namespace app {

namespace {

// The widest a message line grows before it wraps, as a message box wraps.
constexpr int wrapWidth = 480;

QRect availableArea(QWidget* near) {
    QScreen* screen = near ? near->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 640, 480);
}

// The box is an alert to a screen reader, which then reads its text.
QAccessibleInterface* alertFactory(const QString&, QObject* object) {
    if (object && object->isWidgetType() && object->objectName() == QLatin1String("bladProgramu"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::AlertMessage);
    return nullptr;
}

} // namespace

void MessageBoxErrorDisplay::show(const std::string& title, const std::string& text) {
    // A message box of our own: the stop icon, the text and one OK button, as
    // the toolkit's box has, but the text scrolls where it would not fit the
    // screen, so that OK is always within reach.
    static const bool alertsKnown = (QAccessible::installFactory(alertFactory), true);
    (void)alertsKnown;
    QDialog box(parent_);
    box.setObjectName(QStringLiteral("bladProgramu"));
    box.setWindowTitle(QString::fromStdString(title));
    box.setAccessibleName(QString::fromStdString(title));
    box.setAccessibleDescription(QString::fromStdString(text));
    box.setWindowModality(Qt::ApplicationModal);

    auto* icon = new QLabel(&box);
    const int iconSize = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
    icon->setPixmap(
        box.style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, &box).pixmap(iconSize));
    icon->setAlignment(Qt::AlignTop);

    auto* message = new QLabel(QString::fromStdString(text));
    message->setObjectName("message");
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    auto* scroll = new QScrollArea(&box);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(message);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);

    auto* layout = new QGridLayout(&box);
    layout->addWidget(icon, 0, 0);
    layout->addWidget(scroll, 0, 1);
    layout->addWidget(buttons, 1, 0, 1, 2);

    // The text's own size, up to what the screen leaves beside the icon, the
    // button row, the margins and the window's frame.
    const QRect area = availableArea(parent_);
    const QMargins margins = layout->contentsMargins();
    const QMargins allowance = frameAllowance(box);
    const int frame = allowance.top() + allowance.bottom();
    const int roomWidth = area.width() - frame - margins.left() - margins.right() -
                          layout->horizontalSpacing() - icon->sizeHint().width();
    const int roomHeight = area.height() - frame - margins.top() - margins.bottom() -
                           layout->verticalSpacing() - buttons->sizeHint().height();
    const int scrollBar = scroll->verticalScrollBar()->sizeHint().width();
    const int width = std::min({message->sizeHint().width(), wrapWidth, roomWidth - scrollBar});
    // A word longer than the line scrolls sideways.
    const int sideways = message->minimumSizeHint().width() > width ? scrollBar : 0;
    const int height = message->heightForWidth(width) + sideways;
    scroll->setMinimumSize(height > roomHeight ? width + scrollBar : width,
                           std::min(height, roomHeight));
    box.setMaximumSize(area.size());

    // Over the window, as a message box stands, but never beyond the screen.
    box.adjustSize();
    QRect place(QPoint(0, 0), box.size());
    place.moveCenter(parent_ ? parent_->frameGeometry().center() : area.center());
    const QRect inside = area.marginsRemoved(allowance);
    place.moveLeft(std::clamp(place.left(), inside.left(),
                              std::max(inside.left(), inside.right() - place.width())));
    place.moveTop(std::clamp(place.top(), inside.top(),
                             std::max(inside.top(), inside.bottom() - place.height())));
    box.move(place.topLeft());

    ok->setFocus();
    box.exec();
}

void runCommand(ErrorDisplay& display, const std::string& title,
                const std::function<void()>& command) {
    std::string message, explanation;
    try {
        command();
        return;
    } catch (const platform::Exception& e) {
        message = e.message();
        explanation = e.explanation();
    } catch (const std::bad_alloc&) {
        const platform::EOutOfMemory outOfMemory;
        message = outOfMemory.message();
        explanation = outOfMemory.explanation();
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "Nieoczekiwany błąd programu";
    }
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    display.show(title, platform::errorBoxText(message, explanation));
}

} // namespace app
