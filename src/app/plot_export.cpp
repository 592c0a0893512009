// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot_export.h"

#include "painter_canvas.h"
#include "print_module.h"

#include "files/file_access.h"
#include "platform/exceptions.h"
#include "plot/axis_ticks.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace app {

// Builds a figure from a PlotPicture and turns it into the bytes of a PNG, SVG or PDF. Sizing and
// painting both go through layoutOf, which measures texts in the figure's font, so a surface made
// with reportSize fits what paintReportPlot draws for the same withTitle. savePlot has the whole
// output built in memory before writeReportFile touches the target, so a PNG that fails to encode
// leaves an existing file as it was.
QFont figureFont() {
    QFont font(QString::fromLatin1(figureFamily));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(figureTextPixels);
    return font;
}

namespace {

plot::FigureLayout layoutOf(const PlotPicture& p, bool withTitle) {
    const QFontMetrics metrics(figureFont());
    plot::FigureText text = p.text;
    if (!withTitle)
        text.title.clear();
    // The layout sees the font only as a line height and a function from text to width, both in
    // pixels of figureFont().
    return plot::layOutFigure(
        text, plot::legendEntries(p.fittedLine, p.measurements, p.fitLabel), p.frame,
        p.area.width(), p.area.height(), plot::drawnExtent(p.frame, p.separator), metrics.height(),
        [&](const std::string& t) { return metrics.horizontalAdvance(QString::fromStdString(t)); });
}

} // namespace

QSize reportSize(const PlotPicture& p, bool withTitle) {
    const plot::FigureLayout l = layoutOf(p, withTitle);
    return {l.width, l.height};
}

void paintReportPlot(QPainter& painter, const PlotPicture& p, bool withTitle) {
    const plot::FigureLayout l = layoutOf(p, withTitle);
    painter.save();
    const QFont font = figureFont();
    painter.setFont(font); // a vector file names the family of each group too
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // A report's figure stands on white paper with black text, whatever the
    // desktop's colours; the marks keep theirs.
    constexpr platform::Palette paper{0xFFFFFF, 0x000000};
    painter.fillRect(QRect(0, 0, l.width, l.height),
                     QColor::fromRgb(platform::rgb(platform::clBtnFace, paper)));
    // Moves the origin to the plot area's corner for the replayed calls; the matching restore
    // brings back figure coordinates for the names and legend.
    painter.save();
    painter.translate(l.plotX, l.plotY);
    PainterCanvas canvas(painter, p.area, font, paper);
    // Must come before the replay, whose setFontName calls would otherwise switch the family.
    canvas.keepFontFamily();
    // The order is the stacking: the fitted line goes over the drawing, and the ticks over both. A
    // Refresh replayed after them would paint the area over.
    p.drawing.replay(canvas);
    if (p.line)
        p.line->replay(canvas, false);
    plot::drawAxisTicks(canvas, p.frame, p.separator);
    painter.restore();

    const QFontMetrics metrics(font);
    const auto text = [&](const plot::PlacedText& t) {
        painter.drawText(QPoint(t.x, t.y + metrics.ascent()), QString::fromStdString(t.text));
    };
    painter.setPen(Qt::black);
    painter.setFont(font);
    text(l.xName);
    painter.save(); // the y name reads upwards along its axis
    painter.translate(l.yName.x, l.yName.y);
    painter.rotate(-90);
    const QString yName = QString::fromStdString(l.yName.text);
    // After the turn, x runs up the page and y to the right, so these offsets centre the name on
    // its point. With a width of 40 and an ascent of 8, the baseline starts at (-20, 4): 20 pixels
    // below the point and 4 to its right.
    painter.drawText(QPoint(-metrics.horizontalAdvance(yName) / 2, metrics.ascent() / 2), yName);
    painter.restore();
    // A row that is not marked gets its text alone. The ring is 4 pixels wide, from 2 left of the
    // mark's middle to 2 right of it.
    for (const plot::FigureLayout::Row& row : l.legend) {
        const int middle = row.y + metrics.height() / 2;
        const int markMiddle = row.markX + plot::FigureLayout::markWidth / 2;
        painter.setBrush(Qt::NoBrush);
        if (row.marked && row.entry.line)
            painter.drawLine(row.markX, middle, row.markX + plot::FigureLayout::markWidth, middle);
        else if (row.marked) // the points' ring, as the plot draws them
            painter.drawEllipse(QRect(markMiddle - 2, middle - 2, 4, 4));
        text({row.textX, row.y, row.entry.text});
    }
    if (l.title)
        text(*l.title);
    painter.restore();
}

QImage scaledPlotImage(const PlotPicture& p, int scale) {
    // QImage leaves these pixels uninitialised; the paper fill in paintReportPlot covers them all,
    // because the painter is scaled by the same factor as the size. A 300 by 200 figure at scale 2
    // fills 600 by 400.
    QImage image(reportSize(p) * scale, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.scale(scale, scale);
    paintReportPlot(painter, p);
    return image;
}

QByteArray plotFileBytes(const plot::PlotFile& file, const PlotPicture& p, const QImage& oneX) {
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    switch (file.format) {
    case plot::PlotFormat::Png: {
        QImage image = file.scale <= 1 ? oneX : scaledPlotImage(p, file.scale);
        // 96 dpi a screen pixel, so every scale prints at the same size.
        const int dotsPerMetre = qRound(96 * std::max(file.scale, 1) / 0.0254);
        // image shares its pixels with oneX until this write detaches it, so the caller's image
        // keeps its own resolution.
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        if (!image.save(&out, "PNG"))
            throw platform::EOutOfMemory(); // the only way a PNG into memory fails
        break;
    }
    case plot::PlotFormat::Svg:
        printModule().writeSvg(out, reportSize(p), QStringLiteral("Regresja liniowa"),
                               [&](QPainter& painter) {
                                   // every group names the figure's family
                                   painter.setFont(figureFont());
                                   paintReportPlot(painter, p);
                               });
        break;
    case plot::PlotFormat::Pdf: {
        QPdfWriter pdf(&out);
        pdf.setResolution(72); // one screen pixel, one point
        pdf.setPageSize(QPageSize(QSizeF(reportSize(p)), QPageSize::Point));
        // Without margins the painter's origin is the page's corner, and the figure fills the
        // page.
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setTitle(QStringLiteral("Regresja liniowa"));
        // Declared after pdf, so destroyed before it at the end of this block; that finishes the
        // document before bytes is returned.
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
    } catch (const files::UnconfirmedSave&) {
        throw; // the file is there: its own words say so
    } catch (const platform::EInOutError& e) {
        if (e.errorNumber() == 0)
            throw; // the save's own Polish words, naming the file or the link
        // For "wykresu" and "a.png" the message starts "Nie można zapisać wykresu w pliku „a.png”:
        // ". The error number is kept, so callers can still tell the cause.
        throw platform::EInOutError("Nie można zapisać " + what + " w pliku „" + path +
                                        "”: " + files::reasonInPolish(e),
                                    e.errorNumber());
    }
}

void savePlot(const plot::PlotFile& file, const PlotPicture& p, const QImage& oneX) {
    writeReportFile("wykresu", file.path, plotFileBytes(file, p, oneX));
}

} // namespace app
