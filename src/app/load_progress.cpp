// SPDX-License-Identifier: GPL-3.0-or-later
#include "load_progress.h"

#include "commands/file_commands.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <future>
#include <thread>

namespace app {

namespace {

// Short loads end before anything is shown.
constexpr auto quietTime = std::chrono::milliseconds(500);

} // namespace

std::optional<files::FilePoints> readPointsWithProgress(QWidget* parent,
                                                        const std::string& source) {
    std::atomic<bool> cancelled = false;
    std::atomic<std::uint64_t> done = 0;
    std::future<std::optional<files::FilePoints>> reading = std::async(std::launch::async, [&] {
        return commands::readPoints(source, [&](std::uint64_t bytes) {
            done = bytes;
            return !cancelled;
        });
    });
    // The window's thread waits here first, so that a short load shows no
    // dialog and no other command can start.
    if (reading.wait_for(quietTime) != std::future_status::ready) {
        const double size =
            std::max<double>(1, QFileInfo(QFile::decodeName(source.c_str())).size());
        QProgressDialog progress(QStringLiteral("Wczytywanie pliku…"), QStringLiteral("Anuluj"), 0,
                                 1000, parent);
        progress.setObjectName(QStringLiteral("postepWczytywania"));
        progress.setWindowTitle(QStringLiteral("Wczytywanie"));
        progress.setWindowModality(Qt::ApplicationModal);
        progress.setMinimumDuration(0);
        progress.setAutoReset(false);
        progress.setAutoClose(false);
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&progress, &QProgressDialog::canceled, [&] { cancelled = true; });
        QObject::connect(&poll, &QTimer::timeout, [&] {
            progress.setValue(static_cast<int>(std::min(1000.0, 1000 * done / size)));
            if (reading.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
                loop.quit();
        });
        poll.start(50);
        // A value from the first display on: before any, the bar tells a
        // screen reader -1.
        progress.setValue(static_cast<int>(std::min(1000.0, 1000 * done / size)));
        progress.show();
        loop.exec();
    }
    return reading.get();
}

} // namespace app
