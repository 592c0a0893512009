// SPDX-License-Identifier: GPL-3.0-or-later
// Press to pixels: a click on "Rysuj" and on "Wylicz parametry" of a window
// with 99 points, from the button's press to the end of the repaint that
// shows the plot, side by side with the floor the toolkit sets: a bare push
// button whose click paints a 364 x 241 image. The clicks are taken in turn,
// RUNS of each; prints the medians, the ratios and the window's repaints
// after each release (target: 1.1 times the floor, one repaint). Then the
// same 99 points with a u(y) each (the weighted fit) and with a u(x) too
// (York's), in windows of their own pressed in the same rounds, "Wylicz
// parametry" against the unweighted press (target: 1.5).
// usage: press_benchmark [RUNS]
#include "app/Unit1.h"

#include "points/number_text.h"
#include "points/point_table.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The floor: a button and an image of the plot's size that its click paints.
class Floor : public QWidget {
public:
    Floor() {
        resize(400, 300);
        button_ = new QPushButton(QStringLiteral("Rysuj"), this);
        button_->setGeometry(18, 260, 85, 20);
        connect(button_, &QPushButton::clicked, this, [this] {
            image_.fill(++shade_ % 2 ? Qt::white : Qt::lightGray);
            QPainter painter(&image_);
            painter.drawLine(0, 0, image_.width(), image_.height());
            update(QRect(plot, image_.size()));
        });
    }
    QAbstractButton* button() const { return button_; }
    static constexpr QPoint plot{18, 8};

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(plot, image_); }

private:
    QPushButton* button_;
    QImage image_{364, 241, QImage::Format_RGB32};
    int shade_ = 0;
};

// Counts the paints of one widget and the repaints of its window.
struct Watch : QObject {
    QWidget* target = nullptr;
    int paints = 0, repaints = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        paints += watched == target && event->type() == QEvent::Paint;
        repaints += watched == target->window() && event->type() == QEvent::UpdateRequest;
        return false;
    }
};

// One click; the milliseconds from the press until the target's repaint has
// reached the display server.
double click(QAbstractButton* button, Watch& watch) {
    const QPointF at(button->width() / 2.0, button->height() / 2.0);
    const QPointF global = button->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QElapsedTimer timer;
    timer.start();
    QApplication::sendEvent(button, &press);
    QCoreApplication::processEvents(); // the press is drawn, as between a person's two events
    watch.paints = watch.repaints = 0;
    QApplication::sendEvent(button, &release);
    while (watch.paints == 0)
        QCoreApplication::processEvents();
    QGuiApplication::sync();
    const double ms = timer.nsecsElapsed() / 1e6;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return ms;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// A window of the 99 points, its buttons and the watch on its plot.
struct Window {
    TForm1 form{"regresja"};
    QAbstractButton *draw = nullptr, *fit = nullptr;
    Watch plot;
    Window() {
        for (int k = 0; k < 99; ++k) {
            form.table().setCell(1, k + 1, points::cellText(k + 1, '.'));
            form.table().setCell(2, k + 1,
                                 points::cellText(2.5 * (k + 1) - 3 + (k % 7) * 0.1, '.'));
        }
        draw = form.findChild<QAbstractButton*>(QStringLiteral("Button1"));
        fit = form.findChild<QAbstractButton*>(QStringLiteral("Button2"));
        plot.target = form.findChild<QWidget*>(QStringLiteral("rys1"));
    }
    // The uncertainties' check box set and a column filled.
    template <class Value> void with(int column, Value value) {
        form.findChild<QCheckBox*>(QStringLiteral("niepewnosci"))->setChecked(true);
        for (int k = 0; k < 99; ++k)
            form.table().setCell(column, k + 1, points::cellText(value(k), '.'));
    }
    void show(QPoint at) {
        form.move(at);
        form.show();
        plot.target->installEventFilter(&plot);
        form.installEventFilter(&plot);
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    // Three windows side by side: the points alone, with a u(y) each (the
    // weighted fit) and with a u(x) too (York's), pressed in turn in every
    // round, so that the machine's load weighs on each alike.
    Window plain, weighted, york;
    const auto uy = [](int k) { return 0.1 + (k % 5) * 0.05; };
    weighted.with(points::uyColumn, uy);
    york.with(points::uyColumn, uy);
    york.with(points::uxColumn, [](int k) { return 0.05 + (k % 3) * 0.02; });
    plain.show({0, 0});
    weighted.show({plain.form.frameGeometry().right() + 20, 0});
    york.show({0, plain.form.frameGeometry().bottom() + 20});
    Floor floor;
    floor.move(weighted.form.frameGeometry().left(), york.form.y()); // covering nothing
    floor.show();
    Watch bare;
    bare.target = &floor;
    floor.installEventFilter(&bare);
    for (Window* w : {&plain, &weighted, &york}) {
        click(w->draw, w->plot); // the first draw and fit set up what later ones reuse
        click(w->fit, w->plot);
    }
    std::vector<double> drawMs, fitMs, floorMs, weightedRatios, yorkRatios, weightedMs, yorkMs;
    int drawRepaints = 0, fitRepaints = 0, weightedRepaints = 0, yorkRepaints = 0;
    for (int run = 0; run < runs; ++run) {
        floorMs.push_back(click(floor.button(), bare));
        drawMs.push_back(click(plain.draw, plain.plot));
        drawRepaints = std::max(drawRepaints, plain.plot.repaints);
        fitMs.push_back(click(plain.fit, plain.plot));
        fitRepaints = std::max(fitRepaints, plain.plot.repaints);
        weightedMs.push_back(click(weighted.fit, weighted.plot));
        weightedRepaints = std::max(weightedRepaints, weighted.plot.repaints);
        yorkMs.push_back(click(york.fit, york.plot));
        yorkRepaints = std::max(yorkRepaints, york.plot.repaints);
        weightedRatios.push_back(weightedMs.back() / fitMs.back());
        yorkRatios.push_back(yorkMs.back() / fitMs.back());
    }
    const double f = median(floorMs);
    std::printf("%-18s %8s %8s %s\n", "", "ms", "ratio", "repaints after the release");
    std::printf("%-18s %8.3f\n", "bare Qt button", f);
    std::printf("%-18s %8.3f %8.2f %d\n", "Rysuj", median(drawMs), median(drawMs) / f,
                drawRepaints);
    std::printf("%-18s %8.3f %8.2f %d\n", "Wylicz parametry", median(fitMs), median(fitMs) / f,
                fitRepaints);
    std::printf("(target: 1.10, 1 repaint)\n");
    std::printf("%-28s %8s %8s %8s\n", "", "ms", "ratio", "repaints");
    std::printf("%-28s %8.3f %8.2f %d\n", "Wylicz parametry, weighted", median(weightedMs),
                median(weightedRatios), weightedRepaints);
    std::printf("%-28s %8.3f %8.2f %d\n", "Wylicz parametry, York", median(yorkMs),
                median(yorkRatios), yorkRepaints);
    std::printf("(the median of each round's ratio to the unweighted press; target: 1.50)\n");
    return 0;
}
