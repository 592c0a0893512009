#include "error_display.h"

#include "platform/error_text.h"
#include "platform/exceptions.h"

#include <QMessageBox>
#include <QWidget>

#include <exception>

namespace app {

void MessageBoxErrorDisplay::show(const std::string& title, const std::string& text)
{
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(title), QString::fromStdString(text),
                    QMessageBox::Ok, parent_);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void runCommand(ErrorDisplay& display, const std::string& title, const std::function<void()>& command)
{
    std::string message;
    try {
        command();
        return;
    } catch (const platform::Exception& e) {
        message = e.message();
    } catch (const std::exception& e) {
        message = e.what();
    }
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    display.show(title, platform::errorDisplayText(message));
}

} // namespace app
