// SPDX-License-Identifier: GPL-3.0-or-later
// The print and vector-export module: the only code that links the
// toolkit's printing and SVG libraries, loaded by the window's program on
// first use (print_module.h).
#include "print_module.h"

#include <QBuffer>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSvgGenerator>

#include <algorithm>

namespace app {

namespace {

void writeSvg(QIODevice& out, const QSize& size, const QString& title,
              const std::function<void(QPainter&)>& paint) {
    QSvgGenerator svg;
    svg.setOutputDevice(&out);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(title);
    QPainter painter(&svg);
    paint(painter);
}

void printPage(QPrinter& printer, const std::function<void(QPagedPaintDevice&)>& paint,
               const std::function<void(const std::string&, const QByteArray&)>& writeFile) {
    // The preview draws into pictures; a print to a PDF file is made in
    // memory first, so that a failure leaves no file cut short and is told.
    const bool toFile = printer.paintEngine()->type() != QPaintEngine::Picture &&
                        printer.outputFormat() == QPrinter::PdfFormat &&
                        !printer.outputFileName().isEmpty();
    if (!toFile) {
        paint(printer);
        return;
    }
    QByteArray bytes;
    {
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&out);
        pdf.setPageLayout(printer.pageLayout());
        pdf.setResolution(printer.resolution());
        pdf.setTitle(QStringLiteral("Regresja liniowa"));
        paint(pdf);
    }
    writeFile(QFile::encodeName(printer.outputFileName()).toStdString(), bytes);
}

// "38.8%", "12.5%", "100%" as the toolkit writes a zoom.
const QRegularExpression& toolkitZoom() {
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)(?:\\.(\\d+))?%$"));
    return pattern;
}

// The preview's zoom as a Polish reader writes it where the decimal
// separator is a comma ("38,8 %", "12,5 %"); typed either way, it zooms.
void writeZoomWithSeparator(QPrintPreviewDialog& preview, char separator) {
    auto* zoom = preview.findChild<QComboBox*>();
    auto* widget = preview.findChild<QPrintPreviewWidget*>();
    if (separator != ',' || !zoom || !zoom->lineEdit() || !widget)
        return;
    const auto polish = [](const QString& text) {
        const QRegularExpressionMatch m = toolkitZoom().match(text);
        if (!m.hasMatch())
            return text;
        return m.captured(1) + (m.captured(2).isEmpty() ? QString() : "," + m.captured(2)) +
               QStringLiteral(" %");
    };
    for (int i = 0; i < zoom->count(); ++i)
        zoom->setItemText(i, polish(zoom->itemText(i)));
    QLineEdit* edit = zoom->lineEdit();
    edit->setText(polish(edit->text()));
    // The toolkit writes its own form again at each change of the zoom.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, polish](const QString& text) {
        const QString shown = polish(text);
        if (shown != text) {
            const QSignalBlocker quiet(edit);
            edit->setText(shown);
        }
    });
    // The toolkit reads only its own form; this reads the comma too.
    const auto apply = [widget](QString text) {
        text.remove(QLatin1Char('%')).replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double percent = text.trimmed().toDouble(&ok);
        if (ok && percent > 0) {
            widget->setZoomMode(QPrintPreviewWidget::CustomZoom);
            widget->setZoomFactor(std::clamp(percent, 1.0, 1000.0) / 100);
        }
    };
    QObject::connect(edit, &QLineEdit::returnPressed, zoom, [edit, apply] { apply(edit->text()); });
    QObject::connect(zoom, &QComboBox::textActivated, zoom, apply);
}

void preview(QWidget* parent, const QString& title, char separator,
             const std::function<void(QPrinter&)>& page,
             const std::function<void(QDialog&)>& prepare) {
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(title);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&page](QPrinter* target) { page(*target); });
    prepare(dialog);
    writeZoomWithSeparator(dialog, separator);
    dialog.exec();
}

constexpr PrintModule table{writeSvg, printPage, preview};

} // namespace

} // namespace app

extern "C" Q_DECL_EXPORT const app::PrintModule* regresja_print_module() {
    return &app::table;
}
