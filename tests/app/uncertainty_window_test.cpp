// SPDX-License-Identifier: GPL-3.0-or-later
// The window's uncertainty columns: hidden by default, shown by their check
// box or a file that has them, edited like the other columns, drawn as
// error bars on the screen and in the figures.
#include "app/Unit1.h"
#include "app/error_display.h"
#include "app/paint_box.h"
#include "app/plot_export.h"
#include "app/print_module.h"
#include "app/report_actions.h"
#include "app/residuals_window.h"

#include "plot/plot_file.h"
#include "points/point_table.h"
#include "regression/york_fit.h"
#include "support/answering_dialogs.h"
#include "support/design_window.h"
#include "support/fakes.h"
#include "support/reference_rounding.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

using testing_support::AnsweringDialog;
using testing_support::AnsweringQuestion;

// Stands in for the window's own error display: each message passed to show() is kept in order, so
// a test can require an empty list or compare the exact wording. It only records, so nothing pops
// up to wait for an answer.
struct RecordedErrors : app::ErrorDisplay {
    void show(const std::string&, const std::string& text) override {
        shown << QString::fromStdString(text);
    }
    QStringList shown;
};

// The intervals' rows of each fit, copied and printed, from their script.
struct IntervalReference {
    // Names the case; the intervals test compares it with "weighted" before it uses the first
    // element.
    const char* what;
    // One string per row. The copied rows must equal whole lines of the clipboard; the paper rows
    // hold cells divided by tabs, and the test accepts any white space between them.
    std::vector<std::string> copied, paper;
};
// The order of the elements matters: the intervals test takes element 0 and expects the weighted
// fit there.
const IntervalReference intervalReferences[] = {
#include "regression/data/interval_references.inc"
};

// Pearson's data with York's weights ω(x), ω(y), u = 1/sqrt(ω).
struct Pearson {
    // x, y, ux and uy are parallel: index i is the same point in all four. The constructor's loop
    // is fixed at ten points, so another point needs a weight in both arrays and a new loop bound.
    std::vector<double> x = {0.0, 0.9, 1.8, 2.6, 3.3, 4.4, 5.2, 6.1, 6.5, 7.4};
    std::vector<double> y = {5.9, 5.4, 4.4, 4.6, 3.5, 3.7, 2.8, 2.8, 2.4, 1.5};
    std::vector<double> ux, uy;
    Pearson() {
        // The vectors end up holding uncertainties, not weights: a weight of 1000 becomes u =
        // 0.0316 and a weight of 1 becomes u = 1.
        const double wx[] = {1000, 1000, 500, 800, 200, 80, 60, 20, 1.8, 1};
        const double wy[] = {1, 1.8, 4, 8, 20, 20, 70, 70, 100, 500};
        for (int i = 0; i < 10; ++i) {
            ux.push_back(1 / std::sqrt(wx[i]));
            uy.push_back(1 / std::sqrt(wy[i]));
        }
    }
    // As a file of four columns, each number's shortest round trip.
    QByteArray file() const {
        QByteArray bytes;
        // Seventeen significant digits are enough to bring a double back unchanged. York's test
        // depends on this: it compares a fit of the numbers read from this file with fitYork() run
        // directly on the vectors.
        for (std::size_t i = 0; i < x.size(); ++i)
            bytes += QByteArray::number(x[i], 'g', 17) + ' ' + QByteArray::number(y[i], 'g', 17) +
                     ' ' + QByteArray::number(ux[i], 'g', 17) + ' ' +
                     QByteArray::number(uy[i], 'g', 17) + "\r\n";
        return bytes;
    }
};

// The design's worked example with u(x) = u(y) = 0.5 at (2, 2): its bars run
// from pixel y 74 to 148 at x 154 and from x 105 to 202 at y 111.
const QByteArray measuredFile = "1 1 0 0\r\n2 2 0.5 0.5\r\n3 3 0 0\r\n";

} // namespace

// Drives a real main window through its controls. init() opens a fresh window for each test and
// cleanup() destroys it, so no cell, check box or message passes from one test to the next; only
// the temporary folder is shared. The helpers find controls by object name, count table columns
// and rows from 1, and send keys to whichever widget has the focus, so select() comes before
// typing.
class UncertaintyWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> form;
    // Not owned: init() hands the object over to the window and keeps this pointer for reading the
    // messages. It must not be used once cleanup() has destroyed the window.
    RecordedErrors* errors = nullptr;
    // Lives as long as the test object, so files stay from one test to the next. Two tests write
    // pomiary.dat; each writes it anew before opening it.
    QTemporaryDir folder;

    // Looks for both the object name and the type T, at any depth below the window. A miss ends
    // the whole run through qFatal, which is why callers use the result without a null check.
    template <typename T = QWidget> T* child(const char* name) {
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        if (!w)
            qFatal("no widget %s", name);
        return w;
    }
    QTableView* view() { return child<QTableView>("Tabela"); }
    QCheckBox* box() { return child<QCheckBox>("niepewnosci"); }
    std::string cell(int col, int row) { return form->table().cell(col, row); }
    // Turns the table's counting from 1 into the model's counting from 0, row first: at(4, 2) is
    // index(1, 3). The u(x) and u(y) columns are in the model only while the box is ticked.
    QModelIndex at(int col, int row) { return view()->model()->index(row - 1, col - 1); }
    void select(int firstCol, int firstRow, int lastCol, int lastRow) {
        // The current cell is set first because that call changes the selection itself; the block
        // selected afterwards then replaces it. The focus comes last, as typeAsAPerson() sends its
        // keys to the focused widget.
        view()->setCurrentIndex(at(firstCol, firstRow));
        view()->selectionModel()->select(
            QItemSelection(at(firstCol, firstRow), at(lastCol, lastRow)),
            QItemSelectionModel::ClearAndSelect);
        view()->setFocus();
    }
    // Each key to whatever has the focus, as a person's keys go.
    static void typeAsAPerson(const QString& keys) {
        for (const QChar c : keys) {
            // Looked up again for each key, since the first one typed into a cell can open an
            // editor that takes the focus; the rest must go there. A failed check here leaves only
            // this helper, not the calling test.
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus);
            if (c == QLatin1Char('\n'))
                QTest::keyClick(focus, Qt::Key_Return);
            else
                QTest::keyClick(focus, c.toLatin1());
            // Delivers events the key has queued before the next focus lookup, so an editor being
            // opened or closed is settled by then.
            QCoreApplication::sendPostedEvents();
        }
    }
    QString path(const char* name) { return folder.filePath(QString::fromLatin1(name)); }
    void writeFile(const QString& name, const QByteArray& bytes) {
        // The file is closed, and so flushed, when this function returns; the window can then read
        // it whole. WriteOnly empties a file left by an earlier test.
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }
    // The other visible controls of the window that `w` covers.
    QStringList overlapped(QWidget* w) {
        // Geometries are relative to the parent, so the comparison holds only when `w` is itself a
        // direct child of the window. Names are returned instead of a bool so that a failed
        // QCOMPARE with the empty list shows which controls collide. Rectangles that merely touch
        // do not count.
        QStringList names;
        for (QWidget* other : form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (other != w && other->isVisible() && other->geometry().intersects(w->geometry()))
                names << other->objectName();
        return names;
    }

private slots:
    // Runs once, before the first window is opened; the folder is a macro set by the build.
    void initTestCase() { app::setPrintModuleFolder(QStringLiteral(REGRESJA_PRINT_MODULE_FOLDER)); }
    void init() {
        auto display = std::make_unique<RecordedErrors>();
        // Taken before the move: afterwards `display` is empty and get() would give null.
        errors = display.get();
        form = testing_support::openDesignWindow(std::move(display));
        // The tests read visibility, geometry and focus, which are settled only once the window is
        // really on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    void cleanup() { form.reset(); }

    void theColumnsAreHiddenByDefaultAndTheBoxStandsClear() {
        QVERIFY(box()->isVisible());
        QCOMPARE(box()->text(), QStringLiteral("niepewności"));
        QVERIFY(!box()->isChecked());
        QCOMPARE(view()->model()->columnCount(), 2);
        QCOMPARE(view()->geometry(), QRect(26, 144, 143, 281));
        QCOMPARE(overlapped(box()), QStringList());
        // The text must fit in what the box's square leaves of the width, or the label would be
        // cut off.
        QVERIFY(box()->fontMetrics().horizontalAdvance(box()->text()) <
                box()->width() - box()->iconSize().width());
    }

    // The origin's check box and the method's line stand clear; a fit with
    // u(y) on every point is the weighted one and says so, with χ²/ν and p;
    // the box gives the line through the origin (NIST NoInt2).
    void theFitChoiceStandsClearAndEachFitNamesItself() {
        auto* origin = child<QCheckBox>("przezPoczatek");
        auto* method = child<QLabel>("metoda");
        QVERIFY(origin->isVisible());
        QVERIFY(!origin->isChecked());
        QCOMPARE(origin->text(), QStringLiteral("przez początek układu"));
        QVERIFY(origin->fontMetrics().horizontalAdvance(origin->text()) <
                origin->width() - origin->iconSize().width());
        QCOMPARE(overlapped(origin), QStringList());
        QCOMPARE(method->text(), QString());
        const char* rows[][3] = {
            {"1", "2.1", "0.1"}, {"2", "3.9", "0.2"}, {"3", "6.2", "0.1"}, {"4", "7.8", "0.4"}};
        for (int row = 1; row <= 4; ++row)
            for (int col = 1; col <= 2; ++col)
                form->table().setCell(col, row, rows[row - 1][col - 1]);
        // u(y) goes in while its column is still hidden: the table takes cells whether or not the
        // view shows them.
        for (int row = 1; row <= 4; ++row)
            form->table().setCell(points::uyColumn, row, rows[row - 1][2]);
        box()->setChecked(true);
        child<QLineEdit>("ppocz")->setText("1");
        child<QLineEdit>("pkon")->setText("4");
        QTest::mouseClick(child("Button2"), Qt::LeftButton);
        QCOMPARE(errors->shown, QStringList());
        // The weights 1/u(y)² are 100, 25, 100 and 6.25. About the weighted mean x of 2.054 they
        // give Sxy = 454.73 and Sxx = 224.32, so the slope is 2.027 and its uncertainty 1/√224.32
        // = 0.06677, not scaled by χ²/ν.
        QCOMPARE(child<QLabel>("Label11")->text(), QStringLiteral(" 2.027E+0 "));
        QCOMPARE(child<QLabel>("Label8")->text(), QStringLiteral(" 6.677E-2 "));
        // Four points less two parameters leave ν = 2, where the tail of χ² is simply exp(−S/2):
        // exp(−1.18) = 0.31.
        QCOMPARE(method->text(),
                 QStringLiteral("dopasowanie ważone; χ²/ν = 2.36/2 = 1.18; p = 0.31"));
        QCOMPARE(overlapped(method), QStringList());
        QVERIFY(method->fontMetrics().horizontalAdvance(method->text()) <=
                method->contentsRect().width());
        // The residuals' window gives the weighted fit's residuals in units of u(y) too.
        form->report().residuals->trigger();
        auto* residuals = form->findChild<QTableWidget*>("resztyTabela");
        QVERIFY(residuals);
        QCOMPARE(residuals->columnCount(), 6);
        QCOMPARE(residuals->horizontalHeaderItem(5)->text(), QStringLiteral("reszta / u(y)"));
        // The second point, as items count from 0: its residual 3.9 − 4.1120 = −0.2120 divided by
        // u(y) = 0.2. The minus is the typographic U+2212, so an ASCII hyphen would not match.
        QCOMPARE(residuals->item(1, 5)->text(), QStringLiteral("\u22121.06024"));
        residuals->window()->close();

        const char* noInt2[][2] = {{"4", "3"}, {"5", "4"}, {"6", "4"}};
        // Three points replace four, so row 4 is emptied. u(y) is cleared in all four rows,
        // because values left there would make the next fit a weighted one.
        for (int row = 1; row <= 4; ++row) {
            form->table().setCell(1, row, row <= 3 ? noInt2[row - 1][0] : "");
            form->table().setCell(2, row, row <= 3 ? noInt2[row - 1][1] : "");
            form->table().setCell(points::uyColumn, row, "");
        }
        child<QLineEdit>("pkon")->setText("3");
        QTest::mouseClick(origin, Qt::LeftButton);
        QTest::mouseClick(child("Button2"), Qt::LeftButton);
        QCOMPARE(errors->shown, QStringList());
        // Through the origin the slope is Σxy/Σx² = 56/77 = 0.7273. The squared residuals sum to
        // 41 − 56²/77 = 0.2727; over two degrees of freedom and Σx² = 77 the uncertainty is
        // √(0.13636/77) = 0.04208.
        QCOMPARE(child<QLabel>("Label11")->text(), QStringLiteral(" 7.273E-1 "));
        QCOMPARE(child<QLabel>("Label8")->text(), QStringLiteral(" 4.208E-2 "));
        // Uncentred means measured against Σy² and not against the spread about the mean:
        // (56²/77)/41 = 0.993348.
        QCOMPARE(method->text(),
                 QStringLiteral("y = A·x (przez początek układu); R² nieodśrodkowany = 0.993348"));

        // Unticked: the ordinary fit, the method's line empty again.
        QTest::mouseClick(origin, Qt::LeftButton);
        QTest::mouseClick(child("Button2"), Qt::LeftButton);
        QCOMPARE(method->text(), QString());
    }

    void shownAllFourColumnsAreSeenAndNothingOverlaps() {
        // Set before the columns are shown and read again at the end, after they are hidden:
        // ticking and clearing the box must change the view and leave the cells alone.
        form->table().setCell(points::uyColumn, 1, "0.25");
        QTest::mouseClick(box(), Qt::LeftButton);
        QVERIFY(box()->isChecked());
        QCOMPARE(view()->model()->columnCount(), 4);
        QCOMPARE(view()->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("u(x)"));
        QCOMPARE(view()->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("u(y)"));
        // What a screen reader reads for the headers.
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view());
        QVERIFY(table && table->tableInterface());
        QCOMPARE(table->tableInterface()->columnDescription(3), QStringLiteral("u(y)"));
        QCOMPARE(view()->columnWidth(2), 43);
        QCOMPARE(view()->columnWidth(3), 43);
        // The scroll bar's range is updated when the view lays itself out, which may need the
        // event loop, so the check is retried until it holds or times out.
        QTRY_COMPARE(view()->horizontalScrollBar()->maximum(), 0);
        // The right edge of the last column must lie inside the viewport, so that u(y) is seen
        // whole.
        QVERIFY(view()->columnViewportPosition(3) + view()->columnWidth(3) <=
                view()->viewport()->width());
        QCOMPARE(overlapped(view()), QStringList());
        QCOMPARE(overlapped(box()), QStringList());
        // The wider table may not take its room from the plot: the bars' test reads fixed pixels
        // of rys1 while the box is ticked.
        QCOMPARE(child("rys1")->size(), QSize(364, 241));
        QCOMPARE(child("Panel5")->size(), QSize(228, 85));
        // The frame is counted too, so the whole window, borders and title bar included, fits a
        // 1024 × 768 screen.
        QVERIFY(QRect(0, 0, 1024, 768).contains(QRect(QPoint(0, 0), form->frameGeometry().size())));
        for (QWidget* w : form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            QVERIFY2(!w->isVisible() || form->rect().contains(w->geometry()),
                     qPrintable(w->objectName()));

        // Off: the design's table again, the cells kept.
        QTest::mouseClick(box(), Qt::LeftButton);
        QCOMPARE(view()->model()->columnCount(), 2);
        QCOMPARE(view()->geometry(), QRect(26, 144, 143, 281));
        QCOMPARE(cell(points::uyColumn, 1), std::string("0.25"));
    }

    void typingEscapeUndoPasteCopyDeleteAndFillDownCoverThem() {
        box()->setChecked(true);
        // Typed into u(y), then taken back with Escape, then typed again.
        select(points::uyColumn, 2, points::uyColumn, 2);
        typeAsAPerson("0,5");
        QCOMPARE(cell(points::uyColumn, 2), std::string("0,5")); // as typed, at once
        // Sent to the focused editor and not to the view. The half-typed text has already reached
        // the table, so Escape has to put the old empty cell back, not just close the editor.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(cell(points::uyColumn, 2), std::string());
        typeAsAPerson("0.5\n");
        QCOMPARE(cell(points::uyColumn, 2), std::string("0.5"));
        // One undo takes back the whole entry "0.5", not its last character, and does not bring
        // back the "0,5" given up with Escape.
        QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(cell(points::uyColumn, 2), std::string());

        // A spreadsheet's block of four columns.
        QGuiApplication::clipboard()->setText("1\t2\t0.1\t0.2\r\n3\t4\t\t0.4\r\n");
        // Only the top left cell is selected: the pasted block spreads from there over two rows
        // and four columns. Its empty third field in row 2 must stay an empty cell and not pull
        // 0.4 into u(x).
        select(points::xColumn, 1, points::xColumn, 1);
        QTest::keyClick(view(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(cell(points::uxColumn, 1), std::string("0.1"));
        QCOMPARE(cell(points::uyColumn, 2), std::string("0.4"));
        select(points::xColumn, 1, points::uyColumn, 2);
        QTest::keyClick(view(), Qt::Key_C, Qt::ControlModifier);
        // The copy keeps the empty field as two tabs in a row and ends its lines with \n, although
        // the pasted text had \r\n.
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("1\t2\t0.1\t0.2\n3\t4\t\t0.4\n"));

        // Ctrl+D: the first u(y) down four rows, undone in one step.
        select(points::uyColumn, 1, points::uyColumn, 4);
        // Fills over what is there: row 2 held 0.4, rows 3 and 4 were empty. The single undo below
        // must therefore bring back one value and empty cells alike.
        QTest::keyClick(view(), Qt::Key_D, Qt::ControlModifier);
        for (int row = 1; row <= 4; ++row)
            QCOMPARE(cell(points::uyColumn, row), std::string("0.2"));
        QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(cell(points::uyColumn, 2), std::string("0.4"));
        QCOMPARE(cell(points::uyColumn, 3), std::string());
        QCOMPARE(cell(points::uyColumn, 1), std::string("0.2"));

        // Delete empties the u cells of the block; undo brings them back.
        select(points::uxColumn, 1, points::uyColumn, 2);
        QTest::keyClick(view(), Qt::Key_Delete);
        QCOMPARE(cell(points::uxColumn, 1), std::string());
        QCOMPARE(cell(points::uyColumn, 2), std::string());
        // y lies outside the selected block, so Delete must leave it.
        QCOMPARE(cell(points::yColumn, 2), std::string("4"));
        QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(cell(points::uxColumn, 1), std::string("0.1"));

        // Hidden, a paste reaches x and y only.
        box()->setChecked(false);
        QGuiApplication::clipboard()->setText("5\t6\t7\t8\n");
        // Row 3 is empty in all four columns, so 6 in y shows that the paste happened, and the
        // empty u(x) that 7 was dropped and not written unseen into a hidden column.
        select(points::xColumn, 3, points::xColumn, 3);
        QTest::keyClick(view(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(cell(points::yColumn, 3), std::string("6"));
        QCOMPARE(cell(points::uxColumn, 3), std::string());
    }

    void aFileWithUncertaintiesShowsThemAndDrawsTheirBars() {
        writeFile(path("pomiary.dat"), measuredFile);
        form->openFile(QFile::encodeName(path("pomiary.dat")).toStdString());
        QVERIFY(errors->shown.isEmpty());
        // Nothing here has clicked the box: opening a file that has uncertainties ticks it.
        QVERIFY(box()->isChecked());
        QCOMPARE(view()->model()->columnCount(), 4);
        QCOMPARE(cell(points::uxColumn, 2), std::string("0.5"));
        QCOMPARE(cell(points::uxColumn, 1), std::string()); // 0: none given

        QTest::mouseClick(child<QAbstractButton>("Button1"), Qt::LeftButton);
        QVERIFY(errors->shown.isEmpty());
        const QImage image = child<app::PaintBox>("rys1")->image();
        // The corner pixel gives the background colour; a pixel counts as drawn when it differs
        // from it.
        const QRgb face = image.pixel(0, 0);
        const struct {
            int x, y;
            bool drawn;
        } pixels[] = {{154, 74, true},  {154, 73, false},  {154, 148, true}, {154, 149, false},
                      {156, 148, true}, {157, 148, false}, {105, 111, true}, {104, 111, false},
                      {202, 113, true}, {202, 114, false}};
        // The pixels come in pairs, the last one of a stroke and the one just past it, so a bar
        // one pixel too long or too short fails. Thus the upright bar ends at y 148 and not 149,
        // and its cap reaches x 156, two pixels to the side, and not 157.
        for (const auto& p : pixels)
            QVERIFY2((image.pixel(p.x, p.y) != face) == p.drawn,
                     qPrintable(QString("%1, %2").arg(p.x).arg(p.y)));

        // Saved and loaded back: four fields, the same cells.
        form->setDialogs(
            std::make_unique<AnsweringDialog>(QFile::encodeName(path("znowu.dat")).toStdString()),
            std::make_unique<AnsweringDialog>(QFile::encodeName(path("znowu")).toStdString()),
            std::make_unique<AnsweringQuestion>());
        QTest::mouseClick(child<QAbstractButton>("zapis"), Qt::LeftButton);
        QFile saved(path("znowu.dat"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // Splitting at \n leaves the \r on each line, hence the one at the end of the expected
        // text. value(1) is the second point, and gives an empty array, not a crash, if the file
        // is too short.
        const QList<QByteArray> lines = saved.readAll().split('\n');
        QCOMPARE(lines.value(1), QByteArray(" 2.00000000000000E+0000   2.00000000000000E+0000 "
                                            "  5.00000000000000E-0001   5.00000000000000E-0001\r"));
        // The box is cleared and row 2 emptied first, so that what is checked after loading can
        // only have come from the file.
        box()->setChecked(false);
        for (int col = points::xColumn; col <= points::uyColumn; ++col)
            form->table().setCell(col, 2, "");
        QTest::mouseClick(child<QAbstractButton>("Button3"), Qt::LeftButton);
        QVERIFY(box()->isChecked());
        QCOMPARE(cell(points::uyColumn, 2), std::string("0.5"));
        // The file holds 2.00000000000000E+0000, yet the cell shows the short form "2".
        QCOMPARE(cell(points::xColumn, 2), std::string("2"));
    }

    void theFiguresShowTheBarsAndNameThemInTheLegend() {
        writeFile(path("pomiary.dat"), measuredFile);
        form->openFile(QFile::encodeName(path("pomiary.dat")).toStdString());
        QTest::mouseClick(child<QAbstractButton>("Button1"), Qt::LeftButton);
        // Saves the current figure under the given name without a dialog: the chooser is replaced
        // by one that answers at once. It captures the path by value, since the report keeps the
        // chooser after this lambda has returned.
        const auto save = [&](const char* name) {
            const std::string file = QFile::encodeName(path(name)).toStdString();
            form->report().setPlotFileChooser([file] { return plot::plotFile(file, 1); });
            form->report().savePlot->trigger();
            return path(name);
        };
        QFile svg(save("wykres.svg"));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        const QString xml = QString::fromUtf8(svg.readAll());
        QVERIFY(xml.contains(QStringLiteral("pomiary ± u(x), u(y)")));
        // Where the plot stands in the figure: the group of its rings (the
        // legend's ring stands in the figure itself).
        QPoint plotAt;
        // Captures the group's x and y shift and its content up to the first closing tag. The dot
        // has to match line breaks, as a group's content may run over several lines.
        const QRegularExpression group(
            R"re(<g [^>]*transform="matrix\(1,0,0,1,(\d+),(\d+)\)"[^>]*>(.*?)</g>)re",
            QRegularExpression::DotMatchesEverythingOption);
        for (auto g = group.globalMatch(xml); g.hasNext();) {
            const auto inGroup = g.next();
            if (inGroup.captured(1) != "0" &&
                QRegularExpression("<(?:circle|ellipse) ").match(inGroup.captured(3)).hasMatch())
                plotAt = QPoint(inGroup.captured(1).toInt(), inGroup.captured(2).toInt());
        }
        // Still 0 if no shifted group with a ring was found; the pixel checks below would then
        // look in the wrong place.
        QVERIFY(plotAt.x() > 0);

        // Rendered as a reader of each format shows it: the upright bar dark
        // between its ring and its cap, the paper white beside it.
        const auto rendered = [&](const QString& program, const QStringList& arguments,
                                  const QString& png) {
            QProcess render;
            render.start(program, arguments);
            // Covers a program that could not be started, one that ran over 30 seconds and one
            // that failed. qFatal is used because QVERIFY returns nothing, which a lambda
            // returning an image cannot do.
            if (!render.waitForFinished(30000) || render.exitCode() != 0)
                qFatal("%s failed", qPrintable(program));
            return QImage(png).convertToFormat(QImage::Format_RGB32);
        };
        const QImage fromSvg =
            rendered("rsvg-convert", {"-o", path("svg.png"), path("wykres.svg")}, path("svg.png"));
        const QString pdf = save("wykres.pdf");
        // At 72 dots per inch one pixel is one PDF point. With -singlefile the tool adds just .png
        // to the name it is given, which makes pdf.png.
        const QImage fromPdf = rendered(
            "pdftoppm", {"-r", "72", "-png", "-singlefile", pdf, path("pdf")}, path("pdf.png"));
        const int figureWidth = app::reportSize(*form->report().figure()).width();
        for (const QImage& image : {fromSvg, fromPdf}) {
            QVERIFY(!image.isNull());
            // The SVG reader draws at its own resolution: the figure scaled.
            const double scale = double(image.width()) / figureWidth;
            const auto gray = [&](int x, int y) {
                // Aims at the middle of the plot's pixel, moved to the plot's place and then
                // scaled. With the plot at x 100 and a scale of 2, x 154 is read at (100 + 154.5)
                // × 2 = 509.
                const QPointF centre = (QPointF(plotAt) + QPointF(x + 0.5, y + 0.5)) * scale;
                return qGray(image.pixel(int(centre.x()), int(centre.y())));
            };
            // The ring is centred at (154, 111) and the caps are at y 74 and 148, so y 130 and y
            // 90 test the bar below and above the ring. The limits 128 and 200 leave room for
            // smoothed edges.
            QVERIFY2(gray(154, 130) < 128, qPrintable(QString::number(scale)));
            QVERIFY(gray(154, 90) < 128);
            QVERIFY(gray(180, 111) < 128); // the bar across
            QVERIFY(gray(165, 130) > 200);
        }
        QProcess text;
        text.start("pdftotext", {pdf, "-"});
        QVERIFY(text.waitForFinished(30000) && text.exitCode() == 0);
        // Finding the legend this way also shows that the PDF holds it as text, not as drawn
        // outlines.
        QVERIFY(QString::fromUtf8(text.readAllStandardOutput()).contains("pomiary ± u(x), u(y)"));
    }

    // York's fit in the residuals' window: the weighted residual in a column
    // named after it, each cell read with that name, in the copy too, every
    // digit from a 600-digit computation with the fit's exact A and B; the
    // residual plot draws every point's bars, upright and across its ring.
    void yorksResidualsAreWeightedReadWithTheirColumnAndDrawnWithTheirBars() {
        form->setDecimalSeparator('.');
        const Pearson data;
        writeFile(path("pearson.dat"), data.file());
        form->openFile(QFile::encodeName(path("pearson.dat")).toStdString());
        QVERIFY(errors->shown.isEmpty());
        QTest::mouseClick(child<QAbstractButton>("Button1"), Qt::LeftButton);
        child<QLineEdit>("ppocz")->setText("1");
        child<QLineEdit>("pkon")->setText("10");
        QTest::mouseClick(child("Button2"), Qt::LeftButton);
        QCOMPARE(errors->shown, QStringList());
        QVERIFY(child<QLabel>("metoda")->text().startsWith("dopasowanie Yorka"));
        form->report().residuals->trigger();
        auto* window = form->findChild<app::ResidualsWindow*>();
        QVERIFY(window && window->isVisible());
        auto* table = window->findChild<QTableWidget*>("resztyTabela");
        QCOMPARE(table->columnCount(), 6);
        const QString column = QStringLiteral("reszta / √(u(y)² + A²·u(x)²)");
        QCOMPARE(table->horizontalHeaderItem(5)->text(), column);
        QAccessibleInterface* cells = QAccessible::queryAccessibleInterface(table);
        QVERIFY(cells && cells->tableInterface());

        // The same fit as the window's, run directly for its exact A and B; the coefficients shown
        // in the window are rounded and could not give the 15 digits compared below.
        const regression::UncertainFit fit = regression::fitYork(data.x, data.y, data.ux, data.uy);
        const auto valueOf = [](const regression::ExactValue& v) {
            // The sign is stored apart from the magnitude. 2000 bits are about 602 decimal digits,
            // and the precision is given each time so that no step falls back to the library's
            // much smaller default.
            const mpf_class m(v.magnitude, 2000);
            return v.negative ? mpf_class(-m, 2000) : m;
        };
        const mpf_class A = valueOf(fit.A.exact), B = valueOf(fit.B.exact);
        window->copy();
        const QStringList copied = QGuiApplication::clipboard()->text().split('\n');
        QCOMPARE(copied.value(0), "Nr\tx\ty\ty dopasowane\treszta\t" + column);
        for (int i = 0; i < 10; ++i) {
            const mpf_class ux(data.ux[i], 2000), uy(data.uy[i], 2000);
            const mpf_class e = mpf_class(data.y[i], 2000) - A * data.x[i] - B;
            // The divisor is 1/√W, with W the weight yorkWeight() gives at the slope A: u(x)
            // counts through A², as an error in x moves the line's y by A times as much.
            const mpf_class weighted = e / sqrt(mpf_class(uy * uy + A * A * ux * ux, 2000));
            // One 18-digit value serves both checks, cut to 6 digits for the table and 15 for the
            // copy. The table's minus is U+2212, while the copy keeps the ASCII hyphen that other
            // programs can read as a number.
            const points::SignificantDigits digits = referenceDigits(weighted, 18);
            const QString shown =
                QString::fromStdString(points::generalText(points::cutDigits(digits, 6), '.'))
                    .replace('-', QChar(0x2212));
            QCOMPARE(table->item(i, 5)->text(), shown);
            QAccessibleInterface* cell = cells->tableInterface()->cellAt(i, 5);
            QVERIFY(cell);
            QCOMPARE(cell->text(QAccessible::Name), column + ": " + shown);
            QCOMPARE(
                copied.value(i + 1).section('\t', 5),
                QString::fromStdString(points::generalText(points::cutDigits(digits, 15), '.')));
        }

        testing_support::RecordingCanvas drawn;
        window->figure({}).drawing.replay(drawn);
        const auto& calls = drawn.calls;
        // Looks for a MoveTo followed directly by a LineTo that passes strictly through the
        // centre: from (50, 20) to (50, 80) crosses (50, 45) upright. A stroke that only starts or
        // ends at the centre does not count.
        const auto crosses = [&](int cx, int cy, bool upright) {
            for (std::size_t k = 0; k + 1 < calls.size(); ++k) {
                const auto &from = calls[k], &to = calls[k + 1];
                if (from.op != "MoveTo" || to.op != "LineTo")
                    continue;
                if (upright && from.a == cx && to.a == cx && std::min(from.b, to.b) < cy &&
                    std::max(from.b, to.b) > cy)
                    return true;
                if (!upright && from.b == cy && to.b == cy && std::min(from.a, to.a) < cx &&
                    std::max(from.a, to.a) > cx)
                    return true;
            }
            return false;
        };
        const auto rings = drawn.ellipses();
        QCOMPARE(rings.size(), 10u);
        for (const auto& ring : rings) {
            // An ellipse is recorded by its bounding box, so the centre is the middle of it in
            // whole pixels: 151 and 158 give 154. The bars must lie exactly on that pixel.
            const int cx = (ring.a + ring.c) / 2, cy = (ring.b + ring.d) / 2;
            QVERIFY2(crosses(cx, cy, true), qPrintable(QString("%1, %2").arg(cx).arg(cy)));
            QVERIFY2(crosses(cx, cy, false), qPrintable(QString("%1, %2").arg(cx).arg(cy)));
        }
        window->close();
    }

    // The weighted fit's intervals on the printed page, as pdftotext reads
    // it, and in the copied block: every bound as its reference gives it.
    void theWeightedFitsIntervalsArePrintedAndCopiedAsTheirReferences() {
        form->setDecimalSeparator(',');
        const char* rows[][3] = {
            {"1", "2,1", "0,1"}, {"2", "3,9", "0,2"}, {"3", "6,2", "0,1"}, {"4", "7,8", "0,4"}};
        // The third value goes to u(y), passing over u(x): with u(x) empty the fit is the weighted
        // one and not York's.
        for (int row = 1; row <= 4; ++row)
            for (int col = 0; col < 3; ++col)
                form->table().setCell(col < 2 ? col + 1 : points::uyColumn, row,
                                      rows[row - 1][col]);
        box()->setChecked(true);
        QTest::mouseClick(child<QAbstractButton>("Button1"), Qt::LeftButton);
        child<QLineEdit>("ppocz")->setText("1");
        child<QLineEdit>("pkon")->setText("4");
        QTest::mouseClick(child("Button2"), Qt::LeftButton);
        QCOMPARE(errors->shown, QStringList());
        const IntervalReference& reference = intervalReferences[0];
        QCOMPARE(std::string(reference.what), std::string("weighted"));

        const QString pdf = path("wydruk.pdf");
        {
            // The block ends the printer's life, and with it the writing of the PDF, before
            // pdftotext opens the file.
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            form->report().paintReport(printer);
        }
        QProcess text;
        // -layout keeps the cells of a table row on one line of text, which the row patterns below
        // need.
        text.start("pdftotext", {"-layout", pdf, "-"});
        QVERIFY2(text.waitForFinished(30000) && text.exitCode() == 0,
                 "pdftotext (Debian poppler-utils) failed");
        const QStringList page = QString::fromUtf8(text.readAllStandardOutput()).split('\n');
        for (const std::string& row : reference.paper) {
            QStringList cells;
            for (const QString& cell : QString::fromStdString(row).split('\t'))
                cells << QRegularExpression::escape(cell);
            // The cells are escaped because they may hold characters such as + or a bracket; any
            // white space may part them, as the layout pads its columns. Both ends are anchored,
            // so a row with an extra cell does not pass.
            const QRegularExpression shown("^\\s*" + cells.join("\\s+") + "\\s*$");
            QVERIFY2(
                std::any_of(page.begin(), page.end(),
                            [&](const QString& line) { return shown.match(line).hasMatch(); }),
                qPrintable(QString::fromStdString(row) + " not on the page:\n" + page.join('\n')));
        }

        form->report().copyResults->trigger();
        const QStringList block = QGuiApplication::clipboard()->text().split('\n');
        // contains() on a list compares whole lines, so a bound with one digit more or less fails.
        for (const std::string& row : reference.copied)
            QVERIFY2(block.contains(QString::fromStdString(row)),
                     qPrintable(QString::fromStdString(row) + " not in:\n" + block.join('\n')));
    }

    void aBadUncertaintyStopsTheDrawNamingItsCell() {
        box()->setChecked(true);
        form->table().setCell(points::xColumn, 1, "1");
        form->table().setCell(points::yColumn, 1, "1");
        form->table().setCell(points::uyColumn, 1, "-1");
        QTest::mouseClick(child<QAbstractButton>("Button1"), Qt::LeftButton);
        // The whole list is compared: there must be exactly one message, with the row counted from
        // 1, the column's heading and the cell's text as typed.
        QCOMPARE(errors->shown,
                 QStringList{"Wiersz 1, kolumna u(y): „-1” nie jest niepewnością; niepewność to "
                             "liczba większa od zera albo puste pole."});
    }
};

// Makes a main() with a QApplication, which widgets need. The .moc include has to follow the
// class, since a Q_OBJECT class declared in a .cpp file gets its meta-object code that way.
QTEST_MAIN(UncertaintyWindowTest)
#include "uncertainty_window_test.moc"
