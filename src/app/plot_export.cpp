// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot_export.h"

#include "painter_canvas.h"

#include "files/file_access.h"
#include "platform/exceptions.h"
#include "plot/axis_ticks.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>

namespace app {

int tickMarginFor(const PlotPicture& p) {
    return std::max(tickMargin, plot::yLabelOverhang(p.frame, p.separator) + 2);
}

QSize reportSize(const PlotPicture& p) {
    return {p.area.width() + tickMarginFor(p), p.area.height()};
}

void paintReportPlot(QPainter& painter, const PlotPicture& p) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // A report's figure stands on white paper with black text, whatever the
    // desktop's colours; the marks keep theirs.
    constexpr platform::Palette paper{0xFFFFFF, 0x000000};
    const QSize size = reportSize(p);
    painter.fillRect(QRect(QPoint(0, 0), size),
                     QColor::fromRgb(platform::rgb(platform::clBtnFace, paper)));
    painter.translate(tickMarginFor(p), 0);
    PainterCanvas canvas(painter, p.area, p.font, paper);
    p.drawing.replay(canvas);
    plot::drawAxisTicks(canvas, p.frame, p.separator);
    painter.restore();
}

QImage scaledPlotImage(const PlotPicture& p, int scale) {
    QImage image(reportSize(p) * scale, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.scale(scale, scale);
    paintReportPlot(painter, p);
    return image;
}

QByteArray plotFileBytes(const plot::PlotFile& file, const PlotPicture& p, const QImage& screen) {
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    switch (file.format) {
    case plot::PlotFormat::Png: {
        QImage image = file.scale <= 1 ? screen : scaledPlotImage(p, file.scale);
        // 96 dpi a screen pixel, so every scale prints at the same size.
        const int dotsPerMetre = qRound(96 * std::max(file.scale, 1) / 0.0254);
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        if (!image.save(&out, "PNG"))
            throw platform::EOutOfMemory(); // the only way a PNG into memory fails
        break;
    }
    case plot::PlotFormat::Svg: {
        QSvgGenerator svg;
        svg.setOutputDevice(&out);
        svg.setSize(reportSize(p));
        svg.setViewBox(QRect(QPoint(0, 0), reportSize(p)));
        svg.setTitle(QStringLiteral("Regresja liniowa"));
        QPainter painter(&svg);
        paintReportPlot(painter, p);
        break;
    }
    case plot::PlotFormat::Pdf: {
        QPdfWriter pdf(&out);
        pdf.setResolution(72); // one screen pixel, one point
        pdf.setPageSize(QPageSize(QSizeF(reportSize(p)), QPageSize::Point));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setTitle(QStringLiteral("Regresja liniowa"));
        QPainter painter(&pdf);
        paintReportPlot(painter, p);
        break;
    }
    }
    return bytes;
}

void writeReportFile(const std::string& what, const std::string& path, const QByteArray& bytes) {
    try {
        files::replaceFile(path, std::string_view(bytes.constData(), bytes.size()));
    } catch (const platform::EInOutError& e) {
        throw platform::EInOutError("Nie można zapisać " + what + " w pliku „" + path +
                                        "”: " + files::reasonInPolish(e),
                                    e.errorNumber());
    }
}

void savePlot(const plot::PlotFile& file, const PlotPicture& p, const QImage& screen) {
    writeReportFile("wykresu", file.path, plotFileBytes(file, p, screen));
}

} // namespace app
