// SPDX-License-Identifier: GPL-3.0-or-later
// Every report action on plots whose frames stress the axis ticks: 99 points
// with y near 1e16, at 2^53, within a few doubles' spacing, huge and tiny.
// For each frame and each action (copy, PNG 1x, 2x and 4x, SVG, PDF, print
// to a PDF at the printer's resolution) the slowest of a few runs; the target
// is under 1 s each. Every save goes to a new name, so no run waits for the
// question whether to replace a file.
#include "app/Unit1.h"
#include "app/print_module.h"
#include "app/report_actions.h"

#include "points/number_text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

struct Frame {
    const char* what;
    std::function<double(int)> y; // the k-th point's y, x being k + 1
};

double seconds(const std::function<void()>& action) {
    double slowest = 0;
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        action();
        slowest = std::max(
            slowest,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return slowest;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    app::setPrintModuleFolder(QStringLiteral(REGRESJA_PRINT_MODULE_FOLDER));
    const double two53 = 9007199254740992.0;
    const Frame frames[] = {
        {"y near 1e16, steps of 2", [](int k) { return 1e16 + 2 * (k % 3); }},
        {"y at 2^53 + k", [&](int k) { return two53 + 2 * k; }},
        {"y within one ulp", [](int k) { return k % 2 ? 1.0 : std::nextafter(1.0, 2.0); }},
        {"y up to 1e308", [](int k) { return k * 1.5e306; }},
        {"y tiny", [](int k) { return k * 1e-307; }},
        {"x and y at time stamps", [](int k) { return 1.7e9 + k / 1000.0; }},
    };
    QTemporaryDir folder;
    int saves = 0;
    bool slow = false;
    for (const Frame& f : frames) {
        TForm1 form("regresja");
        for (int k = 0; k < 99; ++k) {
            form.table().setCell(1, k + 1, points::cellText(k + 1, '.'));
            form.table().setCell(2, k + 1, points::cellText(f.y(k), '.'));
        }
        form.Button1Click();
        form.findChild<QAbstractButton*>("Button2")->click();
        app::ReportActions& report = form.report();
        const auto saveAs = [&](const char* name) {
            const QString fresh = QString::number(++saves) + QLatin1Char('-') + QLatin1String(name);
            const std::string path = QFile::encodeName(folder.filePath(fresh)).toStdString();
            report.setPlotFileChooser([path] { return plot::plotFile(path, 1); });
            report.savePlot->trigger();
            if (QFileInfo(QString::fromStdString(path)).size() == 0) { // a failure timed is no time
                std::printf("\n%s was not saved\n", name);
                std::exit(1);
            }
        };
        const std::pair<const char*, std::function<void()>> actions[] = {
            {"copy", [&] { report.copyPlot->trigger(); }},
            {"PNG 1x", [&] { saveAs("wykres.png"); }},
            {"PNG 2x", [&] { saveAs("wykres@2x.png"); }},
            {"PNG 4x", [&] { saveAs("wykres@4x.png"); }},
            {"SVG", [&] { saveAs("wykres.svg"); }},
            {"PDF", [&] { saveAs("wykres.pdf"); }},
            {"print",
             [&] {
                 QPrinter printer(QPrinter::HighResolution);
                 printer.setOutputFormat(QPrinter::PdfFormat);
                 printer.setOutputFileName(
                     folder.filePath(QString::number(++saves) + QLatin1String("-wydruk.pdf")));
                 report.printPage(printer);
             }},
        };
        std::printf("%-26s", f.what);
        for (const auto& [name, action] : actions) {
            const double s = seconds(action);
            slow = slow || s >= 1;
            std::printf("  %s %.3f s", name, s);
        }
        std::printf("\n");
    }
    std::printf(slow ? "some action took 1 s or more\n" : "every action under 1 s\n");
    return slow ? 1 : 0;
}
