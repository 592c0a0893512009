// SPDX-License-Identifier: GPL-3.0-or-later
// The window as the user meets it: its design, its wiring, and what each
// command leaves on the widgets, on the offscreen platform.

#include "app/Unit1.h"
#include "app/design_fonts.h"
#include "app/error_display.h"
#include "app/figure_text_dialog.h"
#include "app/figure_window.h"
#include "app/file_dialogs.h"
#include "app/grid_model.h"
#include "app/paint_box.h"
#include "app/print_module.h"
#include "app/report_actions.h"
#include "app/residuals_window.h"
#include "app/toolkit_translations.h"
#include "app/window_placement.h"

#include "batch/batch_fit.h"
#include "commands/file_commands.h"
#include "commands/stale_results.h"
#include "files/point_file_format.h"
#include "files/system_calls.h"
#include "platform/exceptions.h"
#include "plot/axis_ticks.h"
#include "plot/figure_layout.h"
#include "plot/plot_colours.h"
#include "points/conversions.h"
#include "points/decimal_separator.h"
#include "regression/fit_report.h"
#include "support/answering_dialogs.h"
#include "support/design_window.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTranslator>
#include <QUndoStack>
#include <QUrl>

#include <algorithm>
#include <new>
#include <sys/stat.h>

namespace {

using testing_support::AnsweringDialog;
using testing_support::AnsweringQuestion;

// Takes the place of the error box in these tests. Each call is stored instead of shown, so a
// failing command opens no modal box that would block the test, and afterwards the test can
// compare titles, texts, their order and their number in one step.
struct RecordedErrors : app::ErrorDisplay {
    void show(const std::string& title, const std::string& text) override {
        // Title and text are joined with a bar, so a command's failure reads as "regresja|Out of
        // memory." and one string comparison covers both. fromStdString decodes UTF-8, which the
        // Polish sentences need to compare equal to the expected literals.
        shown.push_back(QString::fromStdString(title + "|" + text));
    }
    // Grows by one entry per message. Tests that provoke an error on purpose clear it before going
    // on, so that a later isEmpty() or size check speaks of the later steps alone.
    QStringList shown;
};

} // namespace

// Qt Test runs each private slot that takes no argument and returns nothing as a test, with init()
// before it and cleanup() after it. A slot ending in _data supplies the rows for the slot of the
// same name, which then runs once per row with a new window each time. The helpers among the slots
// take arguments or return a value, so they are not run as tests; drawAndFitThreePoints() has
// neither, so it is run as one too.
class WindowTest : public QObject {
    Q_OBJECT

private:
    // The window under test, owned here. Tests that loop over cases call init() themselves, which
    // replaces it, so a widget pointer obtained from child() before that call must not be used
    // after it.
    std::unique_ptr<TForm1> form;
    // Borrowed, not owned: it points at the display that was handed to the current window. init()
    // sets it anew together with the window, so the list of messages starts empty for each new
    // window.
    RecordedErrors* errors = nullptr;

    // Looks through the whole tree of widgets below the window for one with this object name and
    // this type. A widget of that name but another class is not found either, so T checks the
    // control's class as well. Callers use the result without a null check.
    template <typename T = QWidget> T* child(const char* name) {
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        // A missing widget ends the whole program, not just one test. QVERIFY could not stand
        // here, as it leaves its function with a plain return, and this one has to return a
        // pointer.
        if (!w)
            qFatal("no widget %s", name);
        return w;
    }
    QString text(const char* name) { return child<QLineEdit>(name)->text(); }
    // Sends the press and release straight to the widget, so the command has run by the time this
    // returns. If the command opens a modal dialog, the call returns only after that dialog
    // closes; tests therefore prepare the answer, by a timer or an answering dialog, before they
    // click.
    void click(const char* name) {
        QTest::mouseClick(child<QAbstractButton>(name), Qt::LeftButton);
    }
    // A file of the test's with these bytes; its path.
    static QString writeFile(const QString& path, const QByteArray& bytes) {
        // Opened without the Text flag, so line ends such as \r\n reach the disk as given. The
        // file is closed by its destructor on return, which means that the returned path can be
        // passed straight to a load.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // A printer at its high resolution that prints into a PDF file.
    static void printToPdf(QPrinter& printer, const QString& path) {
        // The format is chosen explicitly, so Qt writes a PDF and needs no installed printer. The
        // resolution belongs to the constructor of the printer, which is why the callers create it
        // with HighResolution themselves.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
    }
    // Writes the texts directly into the cells, with no editor, key or undo step. Columns are 1
    // for x and 2 for y, and rows count from 1, because column 0 and row 0 hold the headers. The
    // view's model counts from 0 without them: typePoint(3, ...) fills the model's indexes (2, 0)
    // and (2, 1). The text is kept as typed, so its decimal separator has to match the window's
    // when a command reads it.
    void typePoint(int row, const char* x, const char* y) {
        form->table().setCell(1, row, x);
        form->table().setCell(2, row, y);
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true); // the figure's texts stored apart from the user's
        // The folder comes from a macro set by the build. It holds for the whole program run, so a
        // test that points it elsewhere has to put it back, as
        // aMissingPrintModuleIsToldAndTheWindowGoesOn() does with a scope guard.
        app::setPrintModuleFolder(QStringLiteral(REGRESJA_PRINT_MODULE_FOLDER));
    }
    void init() {
        app::storeFigureText({}); // every test starts from the figure's defaults
        auto display = std::make_unique<RecordedErrors>();
        // The raw pointer has to be taken before the move in the next step, because the unique_ptr
        // is empty afterwards.
        errors = display.get();
        form = testing_support::openDesignWindow(std::move(display));
        // Widgets have their final geometry and have been laid out only once the window is shown,
        // and keys need a window that can take the focus. If this check fails, Qt Test does not
        // run the test itself.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    // Deletes the window and with it its child objects, such as a residuals window left open, so
    // nothing on screen carries over to the next test. Calling it twice is harmless, as resetting
    // an empty pointer does nothing; the printing test relies on that.
    void cleanup() { form.reset(); }

    void windowHasTheDesignsCaptionSizeAndColours() {
        QCOMPARE(form->windowTitle(), QStringLiteral("Form1"));
        QCOMPARE(form->objectName(), QStringLiteral("Form1"));
        QCOMPARE(form->size(), QSize(883, 660));
        // QFontInfo tells what the font resolved to on this machine, whereas QFont would only
        // repeat what was asked for.
        QCOMPARE(QFontInfo(form->font()).pixelSize(), 10);
        QCOMPARE(form->palette().color(QPalette::Window), form->palette().color(QPalette::Button));
        auto* title = child<QLabel>("Label1");
        QCOMPARE(QFontInfo(title->font()).pixelSize(), 19);
        // A label inside a window does not paint its own Window colour unless this flag is set, so
        // the palette check that follows would prove nothing about the screen without it.
        QVERIFY(title->autoFillBackground());
        QCOMPARE(title->palette().color(QPalette::Window), QColor(0, 255, 0));
    }

    // A control's font names the design's stand-in first where the machine
    // lacks the design's family, and is the very face the design's own list
    // resolves to, at the same size; a family the machine has stays first.
    void controlFontsAreTheDesignsFaces() {
        // Compares the faces the two fonts resolve to, not the names they ask for: two lists of
        // families may differ and still end in the same face, which is all that shows on the
        // screen.
        const auto sameFace = [](const QFont& a, const QFont& b) {
            const QFontInfo x(a), y(b);
            return x.family() == y.family() && x.styleName() == y.styleName() &&
                   x.pixelSize() == y.pixelSize() && x.weight() == y.weight() &&
                   x.italic() == y.italic();
        };
        struct Case {
            const char* family;
            int pixels;
            const char* first; // the control font's first family
        } cases[] = {
            {"DejaVu Sans", 10, "DejaVu Sans"},
            {"dejavu sans", 12, "dejavu sans"},
            {"Liberation Serif", 19, "Liberation Serif"},
            {"No Such Family Of Regresja", 10, "Liberation Sans"},
            {"Times No Such Family", 19, "Liberation Serif"},
        };
        for (const Case& c : cases) {
            const QString family = QString::fromLatin1(c.family);
            const QFont control = app::controlFont(family, c.pixels);
            // The first family is what was requested, the next check is what came of it. Both are
            // needed: a right name at the head of the list could still resolve to another face,
            // and a right face could come from a fallback further down.
            QCOMPARE(control.families().first(), QString::fromLatin1(c.first));
            QVERIFY2(sameFace(control, app::designFont(family, c.pixels)), c.family);
        }
        // The window's own: the form, its title and its large labels.
        const struct {
            // The same comparison on live controls, which catches a control that was created with
            // a wrong font or inherits one from its parent. Label1 is the serif title, the other
            // labels here are the 16-pixel ones, and ilpunk stands for the plain edit boxes.
            QWidget* widget;
            const char* family;
            int pixels;
        } controls[] = {{form.get(), "MS Sans Serif", 10},
                        {child<QLabel>("Label1"), "Times New Roman", 19},
                        {child<QLabel>("Label2"), "MS Sans Serif", 16},
                        {child<QLabel>("Label15"), "MS Sans Serif", 16},
                        {child<QLabel>("Label17"), "MS Sans Serif", 16},
                        {child<QLineEdit>("ilpunk"), "MS Sans Serif", 10}};
        for (const auto& c : controls)
            QVERIFY2(sameFace(c.widget->font(),
                              app::designFont(QString::fromLatin1(c.family), c.pixels)),
                     qPrintable(c.widget->objectName()));
    }

    void everyControlStandsWhereTheDesignPutsIt_data() {
        // The types declared here have to match those streamed into the rows and those fetched by
        // the test, else Qt Test stops the run.
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("fontPixels");
        // One control of the design. Positions are relative to the parent: rys1 at (13, 8) in
        // Panel1, which stands at (286, 86), is at (299, 94) in the window, not counting the
        // frame. A null caption is for widgets that have no text to compare, while "" means that
        // the text must be empty, as for the result labels before a fit.
        struct Row {
            const char *name, *parent, *cls;
            int x, y, w, h;
            const char* caption;
            int font;
        } rows[] = {
            {"Label1", "Form1", "QLabel", 317, 12, 121, 21, "Regresja liniowa", 19},
            {"Label5", "Form1", "QLabel", 203, 405, 19, 13, "Xp=", 10},
            {"Label6", "Form1", "QLabel", 312, 413, 19, 13, "Xk=", 10},
            {"Label2", "Form1", "QLabel", 528, 488, 63, 20, "y=A x+B", 16},
            {"Label14", "Form1", "QLabel", 328, 360, 150, 13, "Ustalenie zakresu dopasowania", 10},
            {"Label15", "Form1", "QLabel", 416, 408, 22, 20, "lub", 16},
            {"Label16", "Form1", "QLabel", 208, 384, 158, 13, "poprzez podanie numeru  punktu ",
             10},
            {"Label17", "Form1", "QLabel", 720, 488, 112, 20, "poziom ufności", 16},
            {"Tabela", "Form1", "app::PointTableView", 26, 144, 143, 281, nullptr, 10},
            {"Panel1", "Form1", "QFrame", 286, 86, 392, 259, nullptr, 10},
            {"rys1", "Panel1", "app::PaintBox", 13, 8, 364, 241, nullptr, 10},
            {"Panel2", "Form1", "QFrame", 260, 481, 104, 88, nullptr, 10},
            {"Button1", "Panel2", "QPushButton", 7, 13, 85, 20, "Rysuj", 10},
            {"Button2", "Panel2", "QPushButton", 7, 39, 91, 34, "Wylicz parametry", 10},
            {"Panel4", "Form1", "QFrame", 20, 438, 143, 85, nullptr, 10},
            {"Label4", "Panel4", "QLabel", 13, 7, 56, 13, "nazwa pliku", 10},
            {"plik", "Panel4", "QLineEdit", 13, 26, 92, 21, "", 10},
            {"zapis", "Panel4", "QPushButton", 0, 59, 72, 22, "zapisz", 10},
            {"Button3", "Panel4", "QPushButton", 78, 59, 59, 22, "wczytaj", 10},
            {"ilpunk", "Form1", "QLineEdit", 68, 110, 40, 21, "100", 10},
            {"ppocz", "Form1", "QLineEdit", 234, 405, 33, 21, "1", 10},
            {"pkon", "Form1", "QLineEdit", 337, 407, 33, 21, "4", 10},
            {"Panel5", "Form1", "QFrame", 453, 524, 228, 85, nullptr, 10},
            {"Label8", "Panel5", "QLabel", 152, 19, 3, 13, "", 10},
            {"Label10", "Panel5", "QLabel", 124, 20, 3, 13, "", 10},
            {"Label11", "Panel5", "QLabel", 46, 20, 3, 13, "", 10},
            {"Label7", "Panel5", "QLabel", 14, 20, 16, 13, "A =", 10},
            {"Label3", "Panel5", "QLabel", 16, 56, 16, 13, "B =", 10},
            {"Label9", "Panel5", "QLabel", 48, 56, 3, 13, "", 10},
            {"Label12", "Panel5", "QLabel", 128, 56, 3, 13, "", 10},
            {"Label13", "Panel5", "QLabel", 152, 56, 3, 13, "", 10},
            {"RadioGroup1", "Form1", "QGroupBox", 472, 384, 225, 81,
             "poprzez wskazanie zakresu  dopasowania", 10},
            {"x_pocz", "Form1", "QRadioButton", 485, 426, 92, 14, "x_pocz", 10},
            {"x_konc", "Form1", "QRadioButton", 485, 446, 92, 13, "x_koncowe", 10},
            {"CheckBox1", "Form1", "QCheckBox", 485, 405, 111, 14, "ustalenie  zakresu", 10},
            {"Button4", "Form1", "QPushButton", 256, 592, 97, 33, "Zamknij", 10},
            {"poziom", "Form1", "QLineEdit", 720, 528, 121, 21, "0", 10},
        };
        // The object name serves as the row's tag, and the test finds its widget by that tag, so
        // names have to be unique. Captions are decoded as UTF-8 because some, such as "poziom
        // ufności", hold Polish letters.
        for (const Row& r : rows)
            QTest::newRow(r.name) << r.parent << r.cls << QRect(r.x, r.y, r.w, r.h)
                                  << (r.caption ? QString::fromUtf8(r.caption) : QString())
                                  << r.font;
    }
    void everyControlStandsWhereTheDesignPutsIt() {
        QFETCH(QString, parent);
        QFETCH(QString, className);
        QFETCH(QRect, geometry);
        QFETCH(QString, caption);
        QFETCH(int, fontPixels);
        // The tag of the current row is the object name of the control to check; a name the window
        // lacks ends the program in child().
        QWidget* w = child(QTest::currentDataTag());
        QCOMPARE(w->parentWidget()->objectName(), parent);
        // Asks for the exact class. A cast would also accept a derived one, so a control replaced
        // by a subclass with its own Q_OBJECT shows up here.
        QCOMPARE(QString::fromLatin1(w->metaObject()->className()), className);
        QCOMPARE(w->pos(), geometry.topLeft());
        if (auto* label = qobject_cast<QLabel*>(w)) {
            // Labels grow to their caption, never below the design's size.
            QVERIFY(label->width() >= geometry.width());
            // The height stays fixed even where the width may grow, since a taller label would
            // reach into the controls below it.
            QCOMPARE(label->height(), geometry.height());
            QCOMPARE(label->text(), caption);
        } else {
            QCOMPARE(w->size(), geometry.size());
        }
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            QCOMPARE(edit->text(), caption);
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            QCOMPARE(button->text(), caption);
            // Holds for push buttons as well, but matters for the check box and the two radio
            // buttons: the window starts with range picking off and neither end of the range
            // chosen.
            QVERIFY(!button->isChecked());
        }
        if (auto* group = qobject_cast<QGroupBox*>(w))
            QCOMPARE(group->title(), caption);
        // QLabel and the table view derive from QFrame too, so the cast alone would let them in;
        // the class name limits the check of the raised border to the plain panels.
        if (auto* frame = qobject_cast<QFrame*>(w); frame && className == "QFrame") {
            QCOMPARE(frame->frameShape(), QFrame::Panel);
            QCOMPARE(frame->frameShadow(), QFrame::Raised);
        }
        QCOMPARE(QFontInfo(w->font()).pixelSize(), fontPixels);
    }

    void tabOrderFollowsTheDesign() {
        const QStringList expected = {"Tabela",  "Button1",   "Button2", "plik",  "zapis",
                                      "Button3", "ilpunk",    "ppocz",   "pkon",  "x_pocz",
                                      "x_konc",  "CheckBox1", "Button4", "poziom"};
        // Collects the expected names in the order in which the chain meets them. Comparing the
        // whole list shows both a wrong order and a missing control.
        QStringList chain;
        QWidget* w = child("Tabela");
        // The focus chain is a ring through all the window's widgets, including those that take no
        // focus, so the loop filters by policy and name and needs its own end: it stops when all
        // 14 names are found or after 200 steps.
        for (int i = 0; i < 200 && chain.size() < expected.size(); ++i, w = w->nextInFocusChain())
            if (w->focusPolicy() & Qt::TabFocus && expected.contains(w->objectName()) &&
                !chain.contains(w->objectName()))
                chain << w->objectName();
        QCOMPARE(chain, expected);
        // Containers, the plot and the captions must stay out of the Tab order; a stop on one of
        // them would be a key press with nothing to do.
        for (const char* unfocused : {"Panel1", "rys1", "Panel5", "RadioGroup1", "Label1"})
            QCOMPARE(child(unfocused)->focusPolicy(), Qt::NoFocus);
    }

    void assistiveToolsKnowEachControlByWhatItHolds() {
        // Asks the accessibility interface, as a screen reader does, instead of the accessibleName
        // property. The answer therefore includes names that Qt derives by itself, from a button's
        // own text or from a label tied to a box.
        const auto name = [](QWidget* w) {
            return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
        };
        QCOMPARE(name(child("Button2")), QStringLiteral("Wylicz parametry"));
        QCOMPARE(name(child("CheckBox1")), QStringLiteral("ustalenie  zakresu"));
        QCOMPARE(name(child("x_konc")), QStringLiteral("x_koncowe"));
        QCOMPARE(name(child("plik")), QStringLiteral("nazwa pliku"));
        QCOMPARE(name(child("poziom")), QStringLiteral("współczynnik korelacji r"));
        QVERIFY(name(child("ppocz")).startsWith("Xp="));
        QVERIFY(name(child("pkon")).startsWith("Xk="));
        QVERIFY(!name(child("ilpunk")).isEmpty());
        QVERIFY(!name(child("Tabela")).isEmpty());
        QCOMPARE(name(child("Label14")), QStringLiteral("Ustalenie zakresu dopasowania"));
    }

    // A button that a reader describes shows the same words as its tooltip
    // to a person pointing at it.
    void eachDescribedButtonShowsItsDescriptionAsItsTooltip() {
        // Gathers the buttons that have a description, so the end of the test can tell that the
        // loop really checked some.
        QStringList described;
        for (QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
            const QString description =
                QAccessible::queryAccessibleInterface(button)->text(QAccessible::Description);
            if (description.isEmpty())
                continue;
            described << button->objectName();
            // The tooltip is one window shared by the whole program and it hides with a delay.
            // Without waiting until it is gone, the previous button's tip could pass for this
            // one's.
            QToolTip::hideText(); // the last button's
            QTRY_VERIFY(!QToolTip::isVisible());
            const QPoint at(button->width() / 2, button->height() / 2);
            // The event that a resting pointer would cause is sent directly, so the test neither
            // waits for the hover delay nor depends on a mouse pointer on the offscreen platform.
            QHelpEvent help(QEvent::ToolTip, at, button->mapToGlobal(at));
            QCoreApplication::sendEvent(button, &help);
            QTRY_VERIFY2(QToolTip::isVisible(), qPrintable(button->objectName()));
            QCOMPARE(QToolTip::text(), description);
        }
        QToolTip::hideText();
        // Without this, the test would pass even if no button had a description at all, because
        // the loop skips those that have none.
        for (const char* name : {"zapis", "x_pocz", "x_konc"})
            QVERIFY2(described.contains(name), name);
    }

    void tableIsNumberedWithFixedHeadersAndKeepsItOnClicksAndMoves() {
        auto* view = child<QTableView>("Tabela");
        // Run once before and once after the clicks, the keys and the typing, so the second run
        // shows that none of them changes the headers, the sizes or the number of rows. Model row
        // 98 is headed "99", as the rows shown count from 1 and the model's from 0.
        const auto check = [&] {
            QCOMPARE(view->model()->headerData(0, Qt::Horizontal).toString(),
                     QStringLiteral("    x"));
            QCOMPARE(view->model()->headerData(1, Qt::Horizontal).toString(),
                     QStringLiteral("    y "));
            QCOMPARE(view->model()->headerData(0, Qt::Vertical).toString(), QStringLiteral("1"));
            QCOMPARE(view->model()->headerData(98, Qt::Vertical).toString(), QStringLiteral("99"));
            QCOMPARE(view->model()->rowCount(), 99);
            QCOMPARE(view->model()->columnCount(), 2);
            QCOMPARE(child<QLabel>("TabelaCorner")->text(), QStringLiteral("Lp"));
            QCOMPARE(view->verticalHeader()->width(), 15);
            QCOMPARE(view->columnWidth(0), 42);
            QCOMPARE(view->columnWidth(1), 43);
            QCOMPARE(view->rowHeight(5), 24);
            // The table counts the column of row numbers as its column 0, while the view draws it
            // as the vertical header; both have to report the same width of 15.
            QCOMPARE(form->table().colWidth(0), 15);
        };
        check();
        QVERIFY(view->model()->flags(view->model()->index(0, 0)) & Qt::ItemIsEditable);
        // Fills a row that the click and the key presses below pass over, so the check at the end
        // can tell that moving about does not alter the cells.
        typePoint(2, "3", "4");
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(1, 0)).center());
        view->setFocus();
        for (int key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_PageDown, Qt::Key_Home})
            QTest::keyClick(view, Qt::Key(key));
        check();
        QCOMPARE(form->table().cell(1, 2), std::string("3"));
        QCOMPARE(form->table().cell(2, 2), std::string("4"));
    }

    void aCellBeingEditedIsSeenByACommandAsTypedSoFar() {
        auto* view = child<QTableView>("Tabela");
        view->setFocus();
        view->setCurrentIndex(view->model()->index(0, 0));
        QTest::keyClick(view, '1'); // typing on the current cell opens its editor
        // The search goes down the whole tree of the view, so it finds the editor, which the view
        // creates inside itself only while a cell is being edited.
        auto* editor = view->findChild<QLineEdit*>();
        QVERIFY(editor && editor->isVisible());
        QTest::keyClick(editor, '2');
        // The editor is still open here, yet the table already has "12". A command that reads the
        // table at this moment works on what the user sees, not on the cell's earlier content.
        QCOMPARE(form->table().cell(1, 1), std::string("12"));
        QTest::keyClick(editor, Qt::Key_Return);
        // Enter commits the same text again; the cell has to stay "12" and must not gain or lose
        // anything through being written twice.
        QCOMPARE(form->table().cell(1, 1), std::string("12"));
    }

    // Keys as a person types them: each to whatever has the focus then, no
    // pause between them (no timer runs), but after what the last key posted,
    // as keys come in through the event queue.
    static void typeAsAPerson(const QString& keys) {
        for (const QChar c : keys) {
            // Looked up again for each key, since the focus moves while typing: the first key
            // opens the editor, which takes the focus, and Enter gives it back to the table.
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus);
            if (c == QLatin1Char('\n'))
                QTest::keyClick(focus, Qt::Key_Return);
            else
                QTest::keyClick(focus, c.toLatin1());
            // Delivers events that the key has queued, such as a late closing of the editor, but
            // lets no timer fire. Characters have to be within Latin-1, because the key is sent as
            // a single Latin-1 character.
            QCoreApplication::sendPostedEvents();
        }
    }

    // A click on the selected cell and typing at once: the keys go into that
    // cell, none is lost and no other cell changes.
    void typingRightAfterAClickWritesTheClickedCell() {
        // Makes the comma the separator, so that the cells and the typed "2,75" are numbers as the
        // window reads them.
        form->setDecimalSeparator(',');
        typePoint(1, "2,09", "1");
        typePoint(2, "3", "2");
        typePoint(3, "1,5", "3");
        auto* view = child<QTableView>("Tabela");
        view->setFocus();
        // Model index (2, 0) is the x of row 3, which holds "1,5". Rows 1 and 2 are filled as
        // well, so a key that landed in a neighbouring cell would change a value the test knows.
        const QPoint cell = view->visualRect(view->model()->index(2, 0)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell);
        // The second click falls on a cell that is already selected, which is the case under test.
        // The typing then follows with no wait, so a delayed reaction to the click would meet the
        // keys halfway.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell); // now selected
        typeAsAPerson("2,75\n");
        QCOMPARE(form->table().cell(1, 3), std::string("2,75"));
        QCOMPARE(form->table().cell(1, 1), std::string("2,09"));
        QCOMPARE(form->table().cell(1, 2), std::string("3"));
        QCOMPARE(view->currentIndex(), view->model()->index(3, 0)); // Enter moved down
        // After the arrows too.
        QTest::keyClick(view, Qt::Key_Up);
        // Enter had moved to model row 3; two steps up lead to model row 1, that is row 2 of the
        // table, whose "3" becomes "4".
        QTest::keyClick(view, Qt::Key_Up);
        typeAsAPerson("4\n");
        QCOMPARE(form->table().cell(1, 2), std::string("4"));
    }

    // The arrows and Enter: after typing they commit the cell and move on, as
    // in a spreadsheet, Enter to the row below; after F2 the arrows move
    // within the text and Enter closes the editor where it is.
    void arrowsAndEnterMoveOnAfterTypingAndWithinTheTextAfterF2() {
        auto* view = child<QTableView>("Tabela");
        view->setFocus();
        // Starts at the y of row 1. "77" goes there, Left commits it and moves to the x of the
        // same row, and "9" with Enter fills that and moves down to the x of row 2, where the next
        // numbers are typed.
        view->setCurrentIndex(view->model()->index(0, 1));
        // A y typed, Left at once, an x typed: each in its own cell.
        typeAsAPerson("77");
        // The key goes to whatever has the focus, which is the open editor and not the table: what
        // an arrow does while a cell is being typed is decided there.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QCoreApplication::sendPostedEvents();
        typeAsAPerson("9\n");
        QCOMPARE(form->table().cell(2, 1), std::string("77"));
        QCOMPARE(form->table().cell(1, 1), std::string("9"));
        // Enter, the keypad's too, moves down: a column typed number after number.
        typeAsAPerson("0,021\n0,040");
        // The keypad's Enter is a key code of its own in Qt, so it needs its own check beside
        // Return.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(form->table().cell(1, 2), std::string("0,021"));
        QCOMPARE(form->table().cell(1, 3), std::string("0,040"));
        // The two numbers filled the x of rows 2 and 3, so the current cell is the x of row 4,
        // index (3, 0).
        QCOMPARE(view->currentIndex(), view->model()->index(3, 0));
        // Up, Right and Down commit as well.
        typeAsAPerson("5");
        // From here the path is a small loop: "5" goes into the x of row 4 and Up leads to row 3;
        // "6" replaces its "0,040" and Right leads to its y; "7" goes there and Down ends at the y
        // of row 4, index (3, 1).
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCoreApplication::sendPostedEvents();
        typeAsAPerson("6");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCoreApplication::sendPostedEvents();
        typeAsAPerson("7");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(form->table().cell(1, 4), std::string("5"));
        QCOMPARE(form->table().cell(1, 3), std::string("6"));
        QCOMPARE(form->table().cell(2, 3), std::string("7"));
        QCOMPARE(view->currentIndex(), view->model()->index(3, 1));

        // Back to the x of row 2, which holds "0,021". F2 opens the editor with the text kept,
        // unlike typing, which replaces it.
        view->setCurrentIndex(view->model()->index(1, 0));
        QTest::keyClick(view, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        // Puts the cursor inside the text, so that Left has somewhere to go within it. Left, Up
        // and Down then have to leave the editor open, and the last of them puts the cursor behind
        // the fifth character.
        editor->setCursorPosition(1);
        QTest::keyClick(editor, Qt::Key_Left);
        QTest::keyClick(editor, Qt::Key_Up);
        QTest::keyClick(editor, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), editor); // still editing row 2
        QCOMPARE(editor->cursorPosition(), editor->text().size());
        QTest::keyClick(editor, Qt::Key_Return); // closes the editor, stays on the cell
        QCoreApplication::sendPostedEvents();
        QCOMPARE(view->currentIndex(), view->model()->index(1, 0));
        QCOMPARE(QApplication::focusWidget(), view); // the editor closed
    }

    // What a screen reader gets: the plot named and described after each
    // draw and fit, the results in reading order with their labels, the r
    // box and the radio buttons named for what they are, the error box an
    // alert with its text.
    void aScreenReaderHearsWhatTheWindowShows() {
        auto* plotArea = child("rys1");
        // The name stays the same and says what the area is, while the description says what is
        // drawn there now; before the first draw it is "pusty".
        QCOMPARE(plotArea->accessibleName(), QStringLiteral("Wykres"));
        QCOMPARE(plotArea->accessibleDescription(), QStringLiteral("pusty"));
        drawAndFitThreePoints();
        // The line comes from (1, 1), (3, 3) and (2, 2.5): the mean of x is 2 and that of y
        // 2.1667, the slope is 2 / 2 = 1, and so B = 2.1667 - 2 = 0.1667. The description names
        // the rows as well, since a fit has a range.
        QCOMPARE(plotArea->accessibleDescription(),
                 QStringLiteral("3 punkty z wierszy od 1 do 3: x od 1 do 3, y od 1 do 3; "
                                "dopasowana prosta y = A·x + B, A = 1, B = 0.1667"));
        click("Button1"); // a new draw clears the line
        QCOMPARE(plotArea->accessibleDescription(),
                 QStringLiteral("3 punkty: x od 1 do 3, y od 1 do 3"));
        // A fit of rows 3 to 8 of ten tells those rows' points, not the first six.
        for (int row = 1; row <= 10; ++row)
            typePoint(row, QByteArray::number(10 * row).constData(),
                      QByteArray::number(row * row + 2).constData());
        click("Button1");
        child<QLineEdit>("ppocz")->setText("3");
        child<QLineEdit>("pkon")->setText("8");
        click("Button2");
        const QString fitted =
            QStringLiteral("6 punktów z wierszy od 3 do 8: x od 30 do 80, y od 11 do 66; "
                           "dopasowana prosta y = A·x + B, A = 1.1, B = -25.33");
        QCOMPARE(plotArea->accessibleDescription(), fitted);
        // A fit that fails (rows 9 to 3 hold none) draws no line: the plot
        // still shows the last one, and is described so.
        child<QLineEdit>("ppocz")->setText("9");
        child<QLineEdit>("pkon")->setText("3");
        click("Button2");
        QCOMPARE(errors->shown.size(), 1);
        QVERIFY(errors->shown[0].contains(QStringLiteral("Zakres wierszy od 9 do 3 jest pusty")));
        QCOMPARE(plotArea->accessibleDescription(), fitted);
        errors->shown.clear();
        QStringList order;
        // Children are listed in the order in which they were created or stacked, which is the
        // order checked here: the caption "A =", its value, the sign and its error, then the same
        // for B.
        for (QObject* c : child("Panel5")->children())
            if (c->isWidgetType())
                order << c->objectName();
        QCOMPARE(order, (QStringList{"Label7", "Label11", "Label10", "Label8", "Label3", "Label9",
                                     "Label12", "Label13"}));
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(child("Label11"));
        QVERIFY(a);
        bool labelled = false;
        // A screen reader announces the bare number in Label11 together with what it is, through
        // this relation to the "A =" label. The value may have several labels, so the loop accepts
        // a match anywhere among them.
        for (const auto& [other, relation] : a->relations(QAccessible::Label))
            labelled = labelled || other->object() == child("Label7");
        QVERIFY(labelled);
        QCOMPARE(child("poziom")->accessibleName(), QStringLiteral("współczynnik korelacji r"));
        QCOMPARE(child("x_pocz")->accessibleDescription(),
                 QStringLiteral("poprzez wskazanie zakresu dopasowania"));

        QString role, told;
        // Set before the box is shown, since show() blocks in its own event loop and the timer
        // fires inside that. The findings are kept in variables and compared afterwards, because a
        // failed check in here would only leave the lambda and keep the box open.
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box)
                return;
            QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(box);
            role = alert && alert->role() == QAccessible::AlertMessage ? "alert" : "other";
            told = alert ? alert->text(QAccessible::Description) : QString();
            box->close();
        });
        app::MessageBoxErrorDisplay(form.get())
            .show("regresja", "Invalid floating point operation.");
        QCOMPARE(role, QStringLiteral("alert"));
        QCOMPARE(told, QStringLiteral("Invalid floating point operation."));
    }

    // "Drukuj…" opens the preview, where every tool takes focus; Ctrl+P
    // prints, and so does Enter, except on a focused tool, which it presses.
    void thePrintPreviewServesTheKeyboard() {
        drawAndFitThreePoints();
        // Runs one whole session of the preview and describes it in a string: it opens the dialog,
        // sends one key to a tool or to the page, counts what followed and closes. The starting
        // text "no preview" survives if the dialog does not come up, so the comparison then fails
        // with a reason to read.
        const auto press = [&](QKeyCombination key, bool onATool) {
            QString outcome = QStringLiteral("no preview");
            QTimer::singleShot(0, [&] {
                auto* preview =
                    qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
                if (!preview || !QTest::qWaitForWindowActive(preview))
                    return;
                outcome.clear();
                // A tool that Tab cannot reach leaves its note in the outcome, and the counts are
                // appended to it, so the string can no longer equal the expected one.
                for (QToolButton* tool : preview->findChildren<QToolButton*>())
                    if (!(tool->focusPolicy() & Qt::TabFocus))
                        outcome = QStringLiteral("a tool without focus");
                QAction* print = nullptr;
                // The dialog offers no accessor for its print action, so it is found by its text.
                // That text is translated in the dialog's own context and matches whichever
                // language is loaded.
                for (QAction* action : preview->findChildren<QAction*>())
                    if (action->text() ==
                        QCoreApplication::translate("QPrintPreviewDialog", "Print"))
                        print = action;
                if (!print) {
                    preview->close();
                    outcome = QStringLiteral("no print action");
                    return;
                }
                // Printing asks where to; that question is answered "no".
                QTimer closer;
                // Printing opens a modal question inside the key press, so the lines after the key
                // would not be reached until something answers it. This timer runs in the
                // question's event loop and closes whatever modal window is not the preview.
                connect(&closer, &QTimer::timeout, [&] {
                    QWidget* asked = QApplication::activeModalWidget();
                    if (asked && asked != preview)
                        asked->close();
                });
                closer.start(20);
                // The two spies tell printing apart from pressing a tool: "printed 0, pressed 1"
                // means that Enter worked the focused tool and did not print as well.
                QSignalSpy printed(print, &QAction::triggered);
                QToolButton* tool = preview->findChildren<QToolButton*>().value(0);
                QSignalSpy pressed(tool, &QToolButton::clicked);
                // Enter on a tool and Enter on the page have to behave differently, so the key
                // goes to the first tool button or to the widget that shows the page.
                QWidget* target = onATool ? static_cast<QWidget*>(tool)
                                          : preview->findChild<QPrintPreviewWidget*>();
                target->setFocus();
                QTest::keyClick(target, key.key(), key.keyboardModifiers());
                outcome +=
                    QString("printed %1, pressed %2").arg(printed.count()).arg(pressed.count());
                preview->close();
            });
            // Blocks until the preview is closed, so the timer set above has done its work and the
            // outcome is complete when this returns.
            form->report().print->trigger();
            return outcome;
        };
        QCOMPARE(press(Qt::ControlModifier | Qt::Key_P, false),
                 QStringLiteral("printed 1, pressed 0"));
        QCOMPARE(press(QKeyCombination(Qt::Key_Return), false),
                 QStringLiteral("printed 1, pressed 0"));
        QCOMPARE(press(QKeyCombination(Qt::Key_Return), true),
                 QStringLiteral("printed 0, pressed 1"));
        QVERIFY(form->report().print->isEnabled()); // the window's again once the preview is closed
    }

    // Escape takes an edit back; Ctrl+Z and Ctrl+Y (or Ctrl+Shift+Z) undo and
    // redo each kind of change of the cells: an edit, a paste, a block
    // delete and a load.
    void escapeAndUndoTakeBackEveryKindOfChange() {
        // Written directly into the cell, so it is the starting state and not a step in the undo
        // history.
        typePoint(1, "57", "1");
        auto* view = child<QTableView>("Tabela");
        view->setFocus();
        view->setCurrentIndex(view->model()->index(0, 0));
        QTest::keyClick(view, Qt::Key_F2);
        // F2 may open the editor with its text selected; End drops a selection and puts the cursor
        // last, so that the "7" is added to "57" and gives "577" and does not replace it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        typeAsAPerson("7");
        QCOMPARE(form->table().cell(1, 1), std::string("577")); // as typed, at once
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(form->table().cell(1, 1), std::string("57"));
        QCOMPARE(QApplication::focusWidget(), view);

        // Both shortcuts go to the table itself, which holds the focus once an edit is closed; an
        // open line edit would take Ctrl+Z as its own undo.
        const auto undo = [&] { QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier); };
        const auto redo = [&] { QTest::keyClick(view, Qt::Key_Y, Qt::ControlModifier); };
        typeAsAPerson("9\n");
        QCOMPARE(form->table().cell(1, 1), std::string("9"));
        undo();
        QCOMPARE(form->table().cell(1, 1), std::string("57"));
        redo();
        QCOMPARE(form->table().cell(1, 1), std::string("9"));
        undo();
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(form->table().cell(1, 1), std::string("9"));

        // Two rows of two columns, pasted from the top left cell: x becomes 1 and 3, y becomes 2
        // and 4. A single undo has to bring back "9", "1" and the empty cell together, so the
        // paste is one step and not four.
        QGuiApplication::clipboard()->setText("1\t2\n3\t4\n");
        view->setCurrentIndex(view->model()->index(0, 0)); // Enter moved down a row
        QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(form->table().cell(2, 2), std::string("4"));
        undo();
        QCOMPARE(form->table().cell(1, 1), std::string("9"));
        QCOMPARE(form->table().cell(2, 1), std::string("1"));
        QCOMPARE(form->table().cell(2, 2), std::string());

        // Clearing all the cells is one step as well: one undo brings back the "9".
        view->selectAll();
        QTest::keyClick(view, Qt::Key_Delete);
        QCOMPARE(form->table().cell(1, 1), std::string());
        undo();
        QCOMPARE(form->table().cell(1, 1), std::string("9"));

        QTemporaryDir folder;
        const QString name = writeFile(folder.filePath("dwa.dat"), "5 6\r\n7 8\r\n");
        // The file overwrites rows 1 and 2, and one undo restores the cells of both: "9" in the
        // first and an empty x in the second. The count box still shows 2 afterwards, since the
        // history covers the table's cells alone.
        form->openFile(QFile::encodeName(name).toStdString());
        QCOMPARE(form->table().cell(1, 2), std::string("7"));
        undo(); // the cells only: the boxes keep what the load wrote
        QCOMPARE(form->table().cell(1, 1), std::string("9"));
        QCOMPARE(form->table().cell(1, 2), std::string());
        QCOMPARE(text("ilpunk"), QStringLiteral("2"));
        redo();
        QCOMPARE(form->table().cell(1, 2), std::string("7"));
        QVERIFY(errors->shown.isEmpty());
    }

    // The history stops growing at its bound: the oldest steps go, the
    // newest still undo, down to the oldest step kept.
    void undoHistoryKeepsItsNewestSteps() {
        app::GridModel model;
        // 50 edits more than the history holds, so the 50 oldest steps have to be dropped.
        const int edits = app::GridModel::undoSteps + 50;
        for (int i = 0; i < edits; ++i) {
            // One Change object spans one edit, and the history gains one step for it. Declared
            // inside the loop, it ends with each pass; one object around the whole loop would not
            // give separate steps.
            const app::GridModel::Change change(model);
            model.cells().setCell(1, 1, std::to_string(i));
        }
        QUndoStack& history = model.undoStack();
        QCOMPARE(history.count(), app::GridModel::undoSteps);
        history.undo();
        // The values written run from 0 to edits - 1, so a single undo from the last one shows
        // edits - 2.
        QCOMPARE(model.cells().cell(1, 1), std::to_string(edits - 2));
        while (history.canUndo())
            history.undo();
        // undoSteps steps back from edits - 1 is edits - undoSteps - 1, which is 49 here whatever
        // the bound is. The values 0 to 48 can no longer be reached.
        QCOMPARE(model.cells().cell(1, 1), std::to_string(edits - app::GridModel::undoSteps - 1));
    }

    // Once "Rysuj" or "Wylicz parametry" is let go, the window repaints once:
    // the button drawn up and the plot drawn anew in the same repaint.
    void aPressReachesTheScreenInOneRepaint() {
        // Gives the points (1, 3), (2, 4), (3, 7), (4, 8) and (5, 11): close to a line but not on
        // it, so the fit has errors to show.
        for (int k = 1; k <= 5; ++k)
            typePoint(k, std::to_string(k).c_str(), std::to_string(2 * k + k % 2).c_str());
        // Installed on the application, it sees the events of all the widgets. It counts the
        // repaint requests of the window and the paint events by object name, and returns false so
        // that each event still reaches its receiver.
        struct Counter : QObject {
            QObject* window = nullptr;
            int repaints = 0;
            QMap<QString, int> paints;
            bool eventFilter(QObject* watched, QEvent* event) override {
                repaints += watched == window && event->type() == QEvent::UpdateRequest;
                if (event->type() == QEvent::Paint)
                    ++paints[watched->objectName()];
                return false;
            }
        } counter;
        counter.window = form.get();
        // Everything posted is handled: nothing waits to be painted.
        const auto settle = [] {
            // Handling one event may post others, such as a layout followed by a repaint, so the
            // queue is emptied several times before anything is counted.
            for (int pass = 0; pass < 3; ++pass) {
                QCoreApplication::sendPostedEvents();
                QCoreApplication::processEvents();
            }
        };
        qApp->installEventFilter(&counter);
        // The first fit's new results are painted twice (their selectable
        // labels lay the new text out in their first paint); a fit whose
        // results read as before, once.
        for (const char* name : {"Button1", "Button2", "Button1", "Button2", "Button1"}) {
            auto* button = child<QAbstractButton>(name);
            // Read before the press, while the action still tells the state before this command:
            // it is disabled until a fit has given results, so this is true for the first
            // "Button2" and false for the second.
            const bool newResults =
                name == std::string("Button2") && !form->report().copyResults->isEnabled();
            QTest::mousePress(button, Qt::LeftButton);
            settle();
            // The press has already drawn the button down, and that repaint is not to count. The
            // numbers start from the release on, which is when the command runs.
            counter.repaints = 0;
            counter.paints.clear();
            QTest::mouseRelease(button, Qt::LeftButton);
            settle();
            QCOMPARE(counter.repaints, newResults ? 2 : 1);
            // Drawing the plot line by line, or drawing it once for the button and once for the
            // command, would give more than one paint here, which a user sees as flicker.
            QCOMPARE(counter.paints.value("rys1"), 1);
            QCOMPARE(counter.paints.value(name), 1);
            QVERIFY(!button->isDown());
        }
        qApp->removeEventFilter(&counter);
        QVERIFY(errors->shown.isEmpty());
        QCOMPARE(form->plotFrame().right, 280);
    }

    // Enter, the keypad's too, presses the focused button; the Menu key and Shift+F10 open the
    // menus; the report's entries all have keys.
    void everyCommandCanBeReachedByKeyboard() {
        auto* draw = child<QPushButton>("Button1");
        draw->setFocus();
        typePoint(1, "1", "1");
        typePoint(2, "2", "3");
        QTest::keyClick(draw, Qt::Key_Return);
        // The plot's frame has its right edge at 280 once a draw has set it, and the count box
        // says 2 for the two points typed, so the key really ran the draw.
        QCOMPARE(form->plotFrame().right, 280);
        QCOMPARE(text("ilpunk"), QStringLiteral("2"));
        // The keypad's Enter too.
        typePoint(3, "3", "4");
        QTest::keyClick(draw, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(text("ilpunk"), QStringLiteral("3"));

        // The menu does not block: the next lines run while it is open. It has to be closed before
        // the next key, as an open popup takes the keyboard.
        QTest::keyClick(child("Button2"), Qt::Key_F10, Qt::ShiftModifier);
        QCOMPARE(QApplication::activePopupWidget(), form->report().menu());
        form->report().menu()->close();
        QTest::keyClick(child("Tabela"), Qt::Key_Menu);
        auto* tableMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(tableMenu && tableMenu->objectName() == QStringLiteral("menuTabeli"));
        QStringList entries;
        // Separators have no text of their own to compare, so a dash stands for them, which also
        // checks that the table's own commands are kept apart from the report's.
        for (QAction* action : tableMenu->actions())
            entries << (action->isSeparator() ? QStringLiteral("—") : action->text());
        QCOMPARE(entries, (QStringList{"Cofnij", "Ponów", "—", "Kopiuj wyniki", "Kopiuj wykres",
                                       "Zapisz wykres…", "Opis wykresu…", "Wykres do raportu",
                                       "Drukuj…", "Reszty…"}));
        tableMenu->close();
        // An edit box keeps its own menu.
        QTest::keyClick(child("ilpunk"), Qt::Key_F10, Qt::ShiftModifier);
        QWidget* own = QApplication::activePopupWidget();
        // A line edit has Qt's own menu for cut and paste. The test does not check what is in it,
        // but that neither of the program's two menus replaced it.
        QVERIFY(own && own != form->report().menu() && own != tableMenu);
        own->close();
        QCOMPARE(form->report().copyPlot->shortcut(), QKeySequence("Ctrl+Shift+K"));
        QCOMPARE(form->report().residuals->shortcut(), QKeySequence("Ctrl+R"));
    }

    // With the design's fonts, every caption and every row number fits
    // where it stands.
    void noCaptionOrRowNumberIsClipped() {
        // Faults are gathered and reported together at the end, so a change of font shows all the
        // texts it affects in one run.
        QStringList clipped;
        for (QLabel* label : form->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty() && !label->wordWrap() &&
                label->fontMetrics().horizontalAdvance(label->text()) >
                    label->contentsRect().width())
                clipped << label->objectName() + ": " + label->text();
        for (QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
            if (!button->isVisible() || button->text().isEmpty())
                continue;
            // A push button writes its caption inside its border, less a small margin. A check box
            // or radio button has its mark on the same line, so the width of an icon is taken off
            // as an allowance for it.
            const int room = qobject_cast<QPushButton*>(button)
                                 ? button->contentsRect().width() - 4
                                 : button->width() - button->iconSize().width() - 4;
            // A single ampersand marks the underlined shortcut letter and takes no room, so it is
            // removed before the text is measured.
            if (button->fontMetrics().horizontalAdvance(QString(button->text()).remove('&')) > room)
                clipped << button->objectName() + ": " + button->text();
        }
        auto* view = child<QTableView>("Tabela");
        QHeaderView* rows = view->verticalHeader();
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            const QString number = view->model()->headerData(row, Qt::Vertical).toString();
            // The row numbers get the header's own font metrics and 4 pixels of margin. The widest
            // are those with two digits, which have to fit into the header's 15 pixels.
            if (rows->fontMetrics().horizontalAdvance(number) + 4 > rows->width())
                clipped << "row " + number;
        }
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(", ")));
    }

    void drawReadsTheTableIntoTheStoreAndTheBoxes() {
        click("Button1"); // an empty table at start: slot 0 is (0, 0)
        QCOMPARE(errors->shown, QStringList{"regresja|Floating point division by zero.\nW tabeli "
                                            "nie ma żadnego punktu: punktem jest wiersz z "
                                            "wypełnionymi kolumnami x i y."});
        // The failed draw has already written the count it found: the boxes show 0 in place of the
        // 100 and 4 they start with.
        QCOMPARE(text("ilpunk"), QStringLiteral("0"));
        QCOMPARE(text("pkon"), QStringLiteral("0"));

        typePoint(1, "1", "1");
        typePoint(2, "2", "4");
        // Rows 3 and 4 stay empty. The draw skips them, so row 5 becomes the third point: the
        // count is 3 and its x lies at index 2 of the store, which counts from 0.
        typePoint(5, "5", "3");
        click("Button1");
        QCOMPARE(errors->shown.size(), 1);
        QCOMPARE(text("ilpunk"), QStringLiteral("3"));
        // The draw also sets the last row of the range to the number of points, here 3, although
        // the third point stands in row 5. Tests that leave gaps in the table therefore set this
        // box themselves after drawing.
        QCOMPARE(text("pkon"), QStringLiteral("3"));
        QCOMPARE(form->pointStore().xs[2], 5.0);
        // The first row of the range is not touched by a draw; a user's choice there outlives it.
        QCOMPARE(text("ppocz"), QStringLiteral("1"));
    }

    void errorsAreShownWithTheFullStopRule() {
        typePoint(1, "1", "abc");
        click("Button1");
        // Calls the same wrapper with an exception thrown on the spot. The two messages differ in
        // their ending: the conversion error closes with a full stop, the list index error with
        // its number in brackets, and neither gains or loses a stop on the way.
        app::runCommand(*errors, "regresja",
                        [] { throw platform::EListError::indexOutOfBounds(-1); });
        QCOMPARE(errors->shown, (QStringList{"regresja|'abc' is not a valid floating point value."
                                             "\nWiersz 1, kolumna y: „abc” nie jest liczbą; "
                                             "separator dziesiętny to kropka.",
                                             "regresja|List index out of bounds (-1)"}));
        QVERIFY(form->isVisible());
    }

    // Every error box: the message first, then one Polish sentence saying
    // where and what; a fit that fails says what the command line's reason
    // says for the same points.
    void eachErrorBoxSaysWhereAndWhatInPolish() {
        // One failing command: the cells from row 1 on, the two range boxes, the button to press
        // and the exact text expected. The text has two lines, the general message first and the
        // Polish explanation after the line break; the comparison with the command line further
        // down uses the second part only.
        struct Case {
            const char* what;
            std::vector<std::pair<const char*, const char*>> rows; // from row 1
            const char *ppocz, *pkon;
            const char* button;
            QString shown;
        } cases[] = {
            {"a bad cell",
             {{"1", "0,1"}, {"2", "0,12"}, {"3", "0,15O"}},
             "1",
             "3",
             "Button1",
             "'0,15O' is not a valid floating point value.\nWiersz 3, kolumna y: „0,15O” nie jest "
             "liczbą; separator dziesiętny to przecinek."},
            {"a full stop where the comma belongs",
             {{"1.5", "1"}},
             "1",
             "3",
             "Button2",
             "'1.5' is not a valid floating point value.\nWiersz 1, kolumna x: „1.5” nie jest "
             "liczbą; separator dziesiętny to przecinek."},
            {"the first row's box",
             {},
             "a",
             "3",
             "Button2",
             "'a' is not a valid integer value.\nW polu „Xp=” musi być liczba całkowita: numer "
             "pierwszego wiersza dopasowania."},
            {"the last row's box",
             {},
             "1",
             "5,0",
             "Button2",
             "'5,0' is not a valid integer value.\nW polu „Xk=” musi być liczba całkowita: numer "
             "ostatniego wiersza dopasowania."},
            {"the header row",
             {},
             "0",
             "3",
             "Button2",
             "'    x' is not a valid floating point value.\nWiersz 0 to nagłówek tabeli, nie "
             "punkt; "
             "wiersze z punktami mają numery od 1 do 99."},
            {"too few points",
             {{"1", "1"}, {"2", "3"}},
             "1",
             "3",
             "Button2",
             "Invalid floating point operation.\nDo dopasowania prostej z błędami potrzeba co "
             "najmniej trzech punktów, a są tylko 2."},
            {"equal x",
             {{"2", "1"}, {"2", "2"}, {"2", "4"}},
             "1",
             "3",
             "Button2",
             "Invalid floating point operation.\nWszystkie x są równe, więc nachylenie prostej "
             "jest "
             "nieokreślone."},
            {"equal y",
             {{"1", "5"}, {"2", "5"}, {"3", "5"}},
             "1",
             "3",
             "Button2",
             "Invalid floating point operation.\nWszystkie y są równe, więc współczynnik korelacji "
             "r "
             "jest nieokreślony."},
            {"an empty range",
             {{"1", "5"}},
             "5",
             "3",
             "Button2",
             "Invalid floating point operation.\nZakres wierszy od 5 do 3 jest pusty: wiersz w "
             "polu "
             "„Xp=” leży za wierszem w polu „Xk=” (najwyżej 99)."},
            {"a draw of equal y",
             {{"1", "5"}, {"2", "5"}},
             "1",
             "3",
             "Button1",
             "Floating point division by zero.\nOś y nie ma długości: wszystkie y są równe."},
        };
        for (const Case& c : cases) {
            // A new window and an empty list of messages for each case, so cells or results of the
            // case before cannot influence this one.
            init();
            form->setDecimalSeparator(',');
            int row = 1;
            for (const auto& [x, y] : c.rows)
                typePoint(row++, x, y);
            child<QLineEdit>("ppocz")->setText(c.ppocz);
            child<QLineEdit>("pkon")->setText(c.pkon);
            click(c.button);
            QCOMPARE(errors->shown, QStringList{"regresja|" + c.shown});
            // The command line's reason for the same points, in a file.
            if (QString(c.button) != "Button2" || c.rows.size() < 2)
                continue;
            QTemporaryDir folder;
            QByteArray lines;
            // The cells were typed with the comma, but a point file is read with the full stop, so
            // the separators are changed on the way to the file. "0,1" is written as "0.1".
            for (const auto& [x, y] : c.rows)
                lines +=
                    QByteArray(x).replace(',', '.') + " " + QByteArray(y).replace(',', '.') + "\n";
            const QString file = writeFile(folder.filePath("p.dat"), lines);
            const batch::Result batch =
                batch::fitFile(QFile::encodeName(file).toStdString(), {}, batch::Format::Keys, '.');
            // section('\n', 1) is everything behind the first line break, that is the Polish
            // sentence. The command line gives it under the key "reason", and as the last line of
            // its output.
            QVERIFY2(QString::fromStdString(batch.text)
                         .endsWith("\nreason\t" + c.shown.section('\n', 1) + "\n"),
                     c.what);
        }
        // The count box of the save, and picking before any draw.
        init();
        // The dialogs are, in order, the one for loading, the one for saving and the question
        // about overwriting. The path for saving is in a folder that does not exist, but the bad
        // count is reported first, so nothing is written there.
        form->setDialogs(std::make_unique<AnsweringDialog>(),
                         std::make_unique<AnsweringDialog>("/nowhere/x"),
                         std::make_unique<AnsweringQuestion>());
        child<QLineEdit>("ilpunk")->setText("dużo");
        click("zapis");
        child<QCheckBox>("CheckBox1")->setChecked(true);
        child<QRadioButton>("x_pocz")->setChecked(true);
        child<QLineEdit>("ilpunk")->setText("3");
        // Picking is switched on but nothing has been drawn, so there is no x axis to turn the
        // pixel into a value. The click has to end in a message, not in a mark.
        QTest::mouseClick(child<app::PaintBox>("rys1"), Qt::LeftButton, {}, QPoint(100, 100));
        QCOMPARE(errors->shown,
                 (QStringList{"regresja|'dużo' is not a valid integer value.\nW polu liczby "
                              "punktów nad tabelą musi być liczba całkowita: ile punktów zapisać.",
                              "regresja|Floating point division by zero.\nWykres nie ma jeszcze "
                              "osi x, z której można odczytać wskazane miejsce: najpierw naciśnij "
                              "„Rysuj”."}));
        // A point file's bad line and a missing file, as the command line says them.
        QTemporaryDir folder;
        // The second point has "4,5", and a point file takes only the full stop, so the load stops
        // there and names point 2.
        const QString bad = writeFile(folder.filePath("zly.dat"), "1 2\r\n3 4,5\r\n");
        errors->shown.clear();
        // The window and the command line are asked for the same file and have to give the same
        // reason. The second name was never written, which covers the missing file.
        for (const QString& name : {bad, folder.filePath("brak.dat")}) {
            form->openFile(QFile::encodeName(name).toStdString());
            const batch::Result batch =
                batch::fitFile(QFile::encodeName(name).toStdString(), {}, batch::Format::Keys, '.');
            QVERIFY2(QString::fromStdString(batch.text)
                         .endsWith("\nreason\t" + errors->shown.back().section('\n', 1) + "\n"),
                     qPrintable(errors->shown.back()));
        }
        QCOMPARE(errors->shown,
                 (QStringList{"regresja|Invalid numeric input.\nPunkt nr 2 pliku nie jest parą "
                              "liczb: jego wiersz ma jedną liczbę albo coś, co nie jest liczbą; "
                              "separator dziesiętny w pliku punktów to kropka.",
                              "regresja|File not found.\nNie ma pliku „brak.dat”."}));
    }

    void thePlotIsAnImageThatSurvivesRepaints() {
        typePoint(1, "1", "1");
        typePoint(2, "2", "2");
        typePoint(3, "3", "3");
        click("Button1");
        QVERIFY(errors->shown.isEmpty());
        auto* box = child<app::PaintBox>("rys1");
        // A copy that later drawing cannot change, so it can serve below as the picture from
        // before the window was hidden.
        const QImage image = box->image();
        QCOMPARE(image.size(), QSize(364, 241));
        // The background of the plot is the palette's button colour, taken from the window and not
        // written as a number, so that the test holds under any light palette.
        const QRgb face = form->palette().color(QPalette::Button).rgb();
        // The ring of (1, 1) in the box (54, 183, 58, 187): pen on its edge,
        // background in its centre.
        QCOMPARE(image.pixel(55, 183) & 0xFFFFFF, 0u);
        QCOMPARE(image.pixel(54, 184) & 0xFFFFFF, 0u);
        QCOMPARE(image.pixel(55, 184), face);
        QCOMPARE(image.pixel(37, 150) & 0xFFFFFF, 0u); // the y axis
        QCOMPARE(image.pixel(300, 100), face);
        // Hides, minimises and shows the window again: each may make a window system throw its
        // pixels away. The plot has to be the same as before without another draw.
        form->hide();
        form->showMinimized();
        form->showNormal();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCOMPARE(box->image(), image);
        // Paints the widget afresh, so this checks that the kept image reaches the screen and not
        // just that it still exists.
        const QImage onScreen = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(onScreen.pixel(55, 183) & 0xFFFFFF, 0u);
    }

    void aPressOnThePlotReachesRangePickingWithItsPosition() {
        typePoint(1, "1", "1");
        typePoint(2, "2", "2");
        typePoint(3, "3", "3");
        click("Button1");
        child<QCheckBox>("CheckBox1")->setChecked(true);
        child<QRadioButton>("x_pocz")->setChecked(true);
        auto* box = child<app::PaintBox>("rys1");
        // The point x = 2 is drawn with its centre at column 154. A mark there as the start of the
        // range chooses row 3, while the same column as its end chooses row 2 below: the start
        // takes the next point to the right of the mark, the end the last one up to it.
        QTest::mouseClick(box, Qt::RightButton, {}, QPoint(154, 100));
        QCOMPARE(text("ppocz"), QStringLiteral("3"));
        QCOMPARE(form->rangeMarks().startMark.x, 154);
        // The mark for the start is red and the one for the end is blue; both clicks are on the
        // same pixel, so the second colour also shows that the later mark is drawn over the
        // earlier.
        QCOMPARE(box->image().pixel(154, 100) & 0xFFFFFF, 0xFF0000u);
        child<QRadioButton>("x_konc")->setChecked(true);
        // The two radio buttons exclude each other, so one click cannot move both ends of the
        // range.
        QVERIFY(!child<QRadioButton>("x_pocz")->isChecked());
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(154, 100));
        QCOMPARE(text("pkon"), QStringLiteral("2"));
        QCOMPARE(box->image().pixel(154, 100) & 0xFFFFFF, 0x0000FFu);
    }

    void fitShowsItsResultsOnTheWindow() {
        form->setDecimalSeparator(',');
        typePoint(1, "1", "2");
        typePoint(2, "2", "4,1");
        typePoint(3, "3", "5,9");
        typePoint(4, "4", "8,2");
        click("Button1");
        click("Button2");
        QVERIFY(errors->shown.isEmpty());
        const auto caption = [&](const char* name) { return child<QLabel>(name)->text(); };
        // With the means 2.5 and 5.05, A = 10.2 / 5 = 2.04 and B = 5.05 - 2.04 · 2.5 = -0.05. The
        // squares of the residuals add up to 0.042, so the error of A is the root of 0.042 / 2 /
        // 5, or 0.06481, and that of B is the same times the root of 30 / 4, or 0.1775.
        QCOMPARE(caption("Label11"), QStringLiteral(" 2,040E+0 "));
        QCOMPARE(caption("Label9"), QStringLiteral(" -5,000E-2 "));
        QCOMPARE(caption("Label8"), QStringLiteral(" 6,481E-2 "));
        QCOMPARE(caption("Label13"), QStringLiteral(" 1,775E-1 "));
        QCOMPARE(caption("Label10"), QStringLiteral("±"));
        QCOMPARE(text("poziom"), QStringLiteral("0,998992298023759"));
        QCOMPARE(text("ilpunk"), QStringLiteral("4"));
        QCOMPARE(child<QLabel>("Label8")->palette().color(QPalette::WindowText), QColor(Qt::red));
        // The labels start 3 pixels wide, so they have to grow with their text or the numbers
        // would be cut.
        QVERIFY(child<QLabel>("Label11")->width() >= child<QLabel>("Label11")->sizeHint().width());

        // A row before the header row is outside the list and gives the message about the index,
        // unlike row 0, which is the header and fails as text that is not a number.
        child<QLineEdit>("ppocz")->setText("-1");
        click("Button2");
        QCOMPARE(errors->shown, QStringList{"regresja|List index out of bounds (-1)\nTabela nie "
                                            "ma wiersza -1; wiersze z punktami mają numery od 1 "
                                            "do 99."});
        form->setDecimalSeparator('.');
    }

    void savedPointsLoadBackIntoTheTable() {
        QTemporaryDir folder;
        const std::string file = folder.filePath("punkty").toStdString();
        // The save is given a name without an extension, while the load asks for the same name
        // with ".dat". The load therefore works only if the save added the extension.
        form->setDialogs(std::make_unique<AnsweringDialog>(file + ".dat"),
                         std::make_unique<AnsweringDialog>(file),
                         std::make_unique<AnsweringQuestion>());
        typePoint(1, "1.5", "-2");
        typePoint(2, "0.001", "1e20");
        typePoint(3, "3", "7");
        click("Button1");
        click("zapis");
        QVERIFY(errors->shown.isEmpty());
        // Empties the cells, so that the values checked below can only come from the file.
        for (int row = 1; row <= 3; ++row)
            typePoint(row, "", "");
        click("Button3");
        QVERIFY(errors->shown.isEmpty());
        QCOMPARE(form->table().cell(1, 1), std::string("1.5"));
        QCOMPARE(form->table().cell(2, 1), std::string("-2"));
        QCOMPARE(form->table().cell(1, 2), std::string("0.001"));
        // "1e20" comes back as "1E20": the file holds the number and not the text typed, and the
        // load writes it in the table's own way. The other values here look the same either way.
        QCOMPARE(form->table().cell(2, 2), std::string("1E20"));
        QCOMPARE(form->table().cell(2, 3), std::string("7"));
        QCOMPARE(text("ilpunk"), QStringLiteral("3"));
        QCOMPARE(text("pkon"), QStringLiteral("3"));
        QCOMPARE(text("plik"), QStringLiteral("punkty.dat"));
    }

    // Ten points drawn, rows 3 to 9 fitted: the save keeps all ten, rows 1 to
    // 10; a count typed after the fit still chooses how many.
    void aSaveAfterAFitKeepsEveryPointDrawn() {
        QTemporaryDir folder;
        const std::string file = folder.filePath("punkty").toStdString();
        form->setDialogs(std::make_unique<AnsweringDialog>(),
                         std::make_unique<AnsweringDialog>(file),
                         std::make_unique<AnsweringQuestion>());
        for (int row = 1; row <= 10; ++row)
            typePoint(row, std::to_string(row).c_str(), std::to_string(row * row % 7).c_str());
        click("Button1");
        child<QLineEdit>("ppocz")->setText("3");
        child<QLineEdit>("pkon")->setText("9");
        click("Button2");
        QCOMPARE(text("ilpunk"), QStringLiteral("7"));
        // Reads the x values back from the saved file. If it cannot be read, the result is an
        // empty list, which equals none of the expected ones.
        const auto savedXs = [&] {
            const auto saved = commands::readPoints(file + ".dat");
            return saved ? saved->xs : std::vector<double>{};
        };
        const std::vector<double> all{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        // The fit of rows 3 to 9 has written 7 into the count box, yet the save has to keep all 10
        // points. The box counts as the user's choice only once the user has typed in it.
        click("zapis");
        QCOMPARE(savedXs(), all);
        // A count typed by the user, after the fit.
        auto* count = child<QLineEdit>("ilpunk");
        count->selectAll();
        // Typed as keys and not set by setText(), because a line edit sends textEdited only for
        // changes made by the user, and the test is about a count the user chose.
        QTest::keyClicks(count, "4");
        click("zapis");
        QCOMPARE(savedXs(), (std::vector<double>{1, 2, 3, 4}));
        // A failed fit writes its count too: still not the save's.
        child<QLineEdit>("pkon")->setText("4");
        // Rows 3 to 4 hold two points, too few for a fit with errors. The count box is set to 2
        // before the fit fails, and that overrides the 4 typed earlier, so the next save keeps all
        // ten points again.
        click("Button2");
        QCOMPARE(text("ilpunk"), QStringLiteral("2"));
        QCOMPARE(errors->shown.size(), 1);
        click("zapis");
        QCOMPARE(savedXs(), all);
    }

    // Rows 2 to 4 fitted, then another file loaded: the results are gone
    // (as at start) and the new file is fitted from its first row.
    void aLoadEmptiesTheResultsAndTheFirstRowOfTheRange() {
        for (int row = 1; row <= 4; ++row)
            typePoint(row, std::to_string(row).c_str(), std::to_string(row * row).c_str());
        click("Button1");
        child<QLineEdit>("ppocz")->setText("2");
        click("Button2");
        QVERIFY(!child<QLabel>("Label11")->text().isEmpty());
        // Label1 is never coloured by a result, so its text colour stands for the colour that the
        // error labels had before the fit turned them red.
        const QColor startColour = child<QLabel>("Label1")->palette().color(QPalette::WindowText);
        QTemporaryDir folder;
        QByteArray twelve;
        for (int i = 1; i <= 12; ++i)
            twelve += QByteArray::number(i) + " " + QByteArray::number(2 * i + i % 3) + "\r\n";
        // Opens the file directly, without the dialog. Its 12 points replace the 4 in the table
        // and take the results with them, since those belong to data that is gone.
        form->openFile(
            QFile::encodeName(writeFile(folder.filePath("d.dat"), twelve)).toStdString());
        QVERIFY(errors->shown.isEmpty());
        for (const char* name : {"Label8", "Label9", "Label10", "Label11", "Label12", "Label13"})
            QCOMPARE(child<QLabel>(name)->text(), QString());
        for (const char* name : {"Label8", "Label13"})
            QCOMPARE(child<QLabel>(name)->palette().color(QPalette::WindowText), startColour);
        // Back to the texts the boxes start with: 0 for the coefficient and 1 for the first row. A
        // first row left at 2 would silently drop a point of the new file.
        QCOMPARE(text("poziom"), QStringLiteral("0"));
        QCOMPARE(text("ppocz"), QStringLiteral("1"));
        QVERIFY(!form->report().copyResults->isEnabled());
        click("Button1");
        click("Button2");
        form->report().copyResults->trigger();
        // The copied block begins with the count and the range, so "12" and "1 to 12" show that
        // the draw and the fit took the whole of the new file.
        QVERIFY2(QGuiApplication::clipboard()->text().startsWith(
                     "Liczba punktów\t12\nZakres dopasowania (wiersze)\t1\t12\n"),
                 qPrintable(QGuiApplication::clipboard()->text()));
    }

    // A file of 120 points: told once, with the numbers and the command
    // line that fits them all; a file the table holds says nothing.
    void aLoadBeyondTheTableSaysSoOnce() {
        QTemporaryDir folder;
        QByteArray lines;
        for (int i = 1; i <= 120; ++i)
            lines += QByteArray::number(i) + ";" + QByteArray::number(3 * i) + "\n";
        const QString name = writeFile(folder.filePath("wiele.csv"), lines);
        form->openFile(QFile::encodeName(name).toStdString());
        QCOMPARE(errors->shown.size(), 1);
        // The table has 99 rows, so points 100 to 120 are left out. The message gives both limits
        // and ends with the command line that can fit the whole file.
        QVERIFY2(errors->shown[0].startsWith(
                     "regresja|Plik ma 120 punktów; tabela mieści 99, więc punktów od 100. do "
                     "120. w niej nie ma: nie użyją ich ani „Rysuj”, ani „Wylicz parametry”.\n"),
                 qPrintable(errors->shown[0]));
        QVERIFY2(errors->shown[0].endsWith("regresja --fit wiele.csv"),
                 qPrintable(errors->shown[0]));
        // The count box tells what the file holds, 120, and not what fits into the table.
        QCOMPARE(text("ilpunk"), QStringLiteral("120"));
        click("Button1"); // the table's 99 points, without a word
        QCOMPARE(errors->shown.size(), 1);
        form->openFile(
            QFile::encodeName(writeFile(folder.filePath("dwa.dat"), "1 2\n3 4\n")).toStdString());
        // Neither the draw nor a file that fits adds a message, so the number stays at 1.
        QCOMPARE(errors->shown.size(), 1);
    }

    // After a fit of rows 1 to 3, a change of those rows' data leaves the
    // results to other data: struck out, told to a screen reader, and not
    // handed on until the next fit; a change elsewhere does not.
    void resultsOfOtherDataAreMarkedAndNotHandedOn() {
        const QString refused =
            "regresja|" + QString::fromStdString(commands::staleResultsMessage());
        // Any dialog that would open by mistake is closed, so the test goes on.
        QTimer guard;
        // Runs through the whole test. Printing or the residuals of outdated results should be
        // refused before a window opens; if one opened all the same, it would block the test until
        // this timer closes it.
        connect(&guard, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        guard.start(200);
        // True when all three signs are there: A struck out, the word for a reader, and the
        // coefficient struck out. A half-marked window counts as not marked and fails the cases
        // that expect the mark.
        const auto stale = [&] {
            auto* A = child<QLabel>("Label11");
            return A->font().strikeOut() && A->accessibleDescription().contains("nieaktualne") &&
                   child<QLineEdit>("poziom")->font().strikeOut();
        };
        // The fit covers rows 1 to 3. A new x or y there makes the results outdated; a value in
        // row 5 does not, nor does a cell of the range that gets its own text again, so it is the
        // change of the data that counts and not the act of writing.
        struct Case {
            const char* what;
            int col, row;
            const char* text; // nullptr: the cell's own text again
            bool staleAfter;
        } cases[] = {
            {"a y of the range", 2, 2, "3.5", true},
            {"an x of the range", 1, 3, "2.5", true},
            {"a row below the range", 1, 5, "9", false},
            {"a cell written with its own text", 2, 1, nullptr, false},
        };
        for (const Case& c : cases) {
            init();
            drawAndFitThreePoints();
            QVERIFY(!stale());
            // Copied before the write, so the pointer passed to setCell() does not lead into the
            // cell that is being written.
            const std::string own = form->table().cell(c.col, c.row);
            form->table().setCell(c.col, c.row, c.text ? c.text : own.c_str());
            QVERIFY2(stale() == c.staleAfter, c.what);
            if (!c.staleAfter)
                continue;
            // A known text on the clipboard shows that a refused copy leaves the clipboard alone
            // instead of emptying it.
            QGuiApplication::clipboard()->setText("przed");
            form->report().copyResults->trigger();
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("przed"));
            form->report().residuals->trigger();
            QVERIFY(!form->findChild<app::ResidualsWindow*>());
            form->report().print->trigger();
            // Copying, the residuals and printing are each refused with the same message, in this
            // order.
            QCOMPARE(errors->shown, (QStringList{refused, refused, refused}));
            // The figure for the report can still be made, but the last entry of its legend, the
            // fitted line's, says that the line belongs to other data.
            const auto legend = plot::legendEntries(form->report().figure()->fittedLine);
            QCOMPARE(legend.back().text, std::string("dopasowanie: należy do innych danych, "
                                                     "naciśnij „Wylicz parametry”"));
            // The next fit belongs to the table's data again.
            click("Button2");
            QVERIFY(!stale());
            form->report().copyResults->trigger();
            QVERIFY(QGuiApplication::clipboard()->text().startsWith("Liczba punktów\t3\n"));
            QCOMPARE(errors->shown.size(), 3);
        }
        // An undo that changes the fitted rows, and a draw that fails.
        init();
        auto* view = child<QTableView>("Tabela");
        view->setFocus();
        view->setCurrentIndex(view->model()->index(1, 1));
        // The only step in the undo history: typed through the editor into the y of row 2. The
        // cells filled below go in without a step, so Ctrl+Z later undoes this one and empties
        // that cell.
        typeAsAPerson("7\n"); // undone below, to the empty cell it found
        typePoint(1, "1", "1");
        typePoint(2, "3", "3");
        typePoint(3, "2", "2.5");
        typePoint(4, "4", "4.2");
        click("Button2");
        QVERIFY(!stale());
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(form->table().cell(2, 2), std::string());
        // Undoing changed a cell within rows 1 to 4, the range of the fit, so it marks the results
        // just as typing would. Three complete points are left, which is enough for the fit that
        // follows.
        QVERIFY(stale());
        click("Button2");
        QCOMPARE(errors->shown.size(), 0);
        QVERIFY(!stale());
        // Row 8 is outside the fitted rows, but the draw reads the whole table and stops at "x". A
        // draw that fails leaves the results marked too.
        typePoint(8, "x", "1");
        click("Button1");
        QCOMPARE(errors->shown.size(), 1);
        QVERIFY(stale());
    }

    void fileDialogsRememberTheirOwnLastName() {
        QTemporaryDir folder;
        const QString name = folder.filePath("dane.dat");
        app::ToolkitFileDialog open(form.get(), app::ToolkitFileDialog::Mode::Open);
        app::ToolkitFileDialog save(form.get(), app::ToolkitFileDialog::Mode::Save);
        QStringList preselected;
        // Prepares the answer for the next dialog and returns at once, so accept and typed are
        // captured by value: they are gone by the time the timer fires inside the dialog's event
        // loop.
        const auto answer = [&](bool accept, const QString& typed) {
            QTimer::singleShot(0, [&, accept, typed] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
                preselected = dialog->selectedFiles();
                if (!typed.isEmpty())
                    dialog->selectFile(typed);
                // Called by name because QFileDialog declares accept() as protected; the
                // meta-object system can reach it as a slot all the same.
                QMetaObject::invokeMethod(dialog, accept ? "accept" : "reject");
            });
        };
        answer(true, name); // a file that does not exist yet is accepted
        QCOMPARE(open.Execute(), std::optional<std::string>(name.toStdString()));
        // The second time the dialog is cancelled. It returns no name, but it had the earlier one
        // preselected, and it still remembers that name afterwards.
        answer(false, {});
        QCOMPARE(open.Execute(), std::nullopt);
        QCOMPARE(preselected.value(0), name);
        QCOMPARE(open.qFileName(), name);
        // The dialog for saving has not been used, so it has no name: the two do not share what
        // they remember.
        QVERIFY(save.qFileName().isEmpty());
    }

    // The save dialog proposes the name in "nazwa pliku", beside the file
    // it was loaded from; both dialogs offer the point files, the
    // spreadsheets' and every file.
    void theFileDialogsProposeTheNameAndOfferTheKinds() {
        QTemporaryDir folder;
        const QString loaded = writeFile(folder.filePath("sprezyna.csv"), "1;2\n2;4\n");
        form->openFile(QFile::encodeName(loaded).toStdString());
        QCOMPARE(text("plik"), QStringLiteral("sprezyna.csv"));
        const QStringList kinds{"Pliki punktów (*.dat)", "Arkusz kalkulacyjny (*.csv)",
                                "Wszystkie pliki (*)"};
        struct Seen {
            QStringList selected, filters;
            QString filter;
        };
        // Notes what the next file dialog offers and cancels it, so that nothing is saved or
        // loaded. The variable is filled while click() is running, which is why a reference to it
        // is enough.
        const auto look = [](Seen& seen) {
            QTimer::singleShot(0, [&seen] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                seen = {dialog->selectedFiles(), dialog->nameFilters(),
                        dialog->selectedNameFilter()};
                dialog->reject();
            });
        };
        Seen save, open;
        look(save);
        click("zapis");
        QCOMPARE(save.selected, QStringList{loaded});
        QCOMPARE(save.filters, kinds);
        // The kind follows the name: a loaded ".csv" selects the spreadsheet filter, while
        // "pomiary", which has no extension, selects the point files below.
        QCOMPARE(save.filter, kinds[1]);
        look(open);
        click("Button3");
        QCOMPARE(open.filters, kinds);
        QCOMPARE(open.selected, QStringList{loaded});
        // A name typed there, saved beside the loaded file, as a point file.
        child<QLineEdit>("plik")->setText("pomiary");
        look(save);
        click("zapis");
        // Only the name is typed in the box; the folder is that of the file loaded last.
        QCOMPARE(save.selected, QStringList{folder.filePath("pomiary")});
        QCOMPARE(save.filter, kinds[0]);
        QVERIFY(errors->shown.isEmpty());
    }

    void tableTakesTheClipboardKeys() {
        auto* view = child<QTableView>("Tabela");
        view->setFocus();
        // The second line has three values. The table has two columns for data, so the "9" has
        // nowhere to go and must not run on into the next row or the row numbers.
        QGuiApplication::clipboard()->setText("1,5\t2\r\n3\t4\t9\r\n");
        view->setCurrentIndex(view->model()->index(0, 0));
        QTest::keySequence(view, QKeySequence::Paste);
        QCOMPARE(form->table().cell(1, 1), std::string("1,5"));
        QCOMPARE(form->table().cell(2, 2), std::string("4"));
        QCOMPARE(form->table().cell(0, 2), std::string("2"));

        // Selects the block of two by two cells, so that copying and deleting act on all four and
        // not on the current cell alone.
        view->selectionModel()->select(
            QItemSelection(view->model()->index(0, 0), view->model()->index(1, 1)),
            QItemSelectionModel::ClearAndSelect);
        QTest::keySequence(view, QKeySequence::Copy);
        // The copy uses tabs and plain line feeds, whatever the line ends of the text pasted
        // before, and the cells' own decimal comma.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("1,5\t2\n3\t4\n"));
        QTest::keyClick(view, Qt::Key_Delete);
        QCOMPARE(form->table().cell(1, 1), std::string(""));
        QCOMPARE(form->table().cell(2, 2), std::string(""));
        // Column 0 holds the row's number. Deleting the selected cells leaves it as it was.
        QCOMPARE(form->table().cell(0, 1), std::string("1"));
    }

    void aDroppedPointFileLoadsLikeWczytaj() {
        QTemporaryDir folder;
        const QString file = folder.filePath("upuszczony.dat");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("1 2\r\n3 4\r\n");
        out.close();
        // A plain pointer is kept because the window takes the ownership in the next step; the
        // test reads through it later which name the dialog was told to remember. The dialog
        // itself would answer with no file.
        auto* open = new AnsweringDialog(std::nullopt);
        form->setDialogs(std::unique_ptr<platform::FileDialog>(open),
                         std::make_unique<AnsweringDialog>(std::nullopt),
                         std::make_unique<AnsweringQuestion>());
        // Sends the two events of a real drop and returns whether the first was accepted, which is
        // what decides about the pointer's shape. The drop is sent even after a refusal, so the
        // test also sees that it then does nothing.
        const auto drop = [&](const QList<QUrl>& urls) {
            QMimeData data;
            data.setUrls(urls);
            QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                                  Qt::NoModifier);
            QApplication::sendEvent(form.get(), &enter);
            QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                               Qt::NoModifier);
            QApplication::sendEvent(form.get(), &dropped);
            return enter.isAccepted();
        };
        // A folder and two files at once are both refused, and the count box still says 100
        // afterwards. Only a single file can be loaded.
        QVERIFY(!drop({QUrl::fromLocalFile(folder.path())}));
        QVERIFY(!drop({QUrl::fromLocalFile(file), QUrl::fromLocalFile(file)}));
        QCOMPARE(text("ilpunk"), QStringLiteral("100"));
        QVERIFY(drop({QUrl::fromLocalFile(file)}));
        QCOMPARE(text("ilpunk"), QStringLiteral("2"));
        QCOMPARE(text("plik"), QStringLiteral("upuszczony.dat"));
        QCOMPARE(form->table().cell(2, 2), std::string("4"));
        // A dropped file counts as opened, so the next dialog for loading starts from it.
        QCOMPARE(QString::fromStdString(open->remembered), file);
        QVERIFY(errors->shown.isEmpty());
    }

    void resultsCanBeSelected() {
        // The labels stay labels, but a user can mark a number with the mouse and copy it alone.
        for (const char* name : {"Label8", "Label9", "Label10", "Label11", "Label12", "Label13"})
            QVERIFY(child<QLabel>(name)->textInteractionFlags() & Qt::TextSelectableByMouse);
    }

    void aLocaleChangeTakesTheSeparatorAgain() {
        // Whatever the locale the test runs under: the other separator
        // first, then the locale's own again.
        const char system = QLocale::system().decimalPoint() == QStringLiteral(",") ? ',' : '.';
        // Sets the separator that the system does not use. Had the system's own been set, the last
        // check would pass even if the event were ignored.
        form->setDecimalSeparator(system == ',' ? '.' : ',');
        QEvent change(QEvent::LocaleChange);
        QApplication::sendEvent(form.get(), &change);
        QCOMPARE(form->decimalSeparator(), system);
    }

    void theErrorBoxFitsTheScreenWhateverTheMessage_data() {
        QTest::addColumn<QString>("message");
        // 501 lines with tabs, the last of which carries the end of the sentence, as when a pasted
        // block of cells ends up in a message. The third row is one word of 5000 letters, which
        // offers no place to break a line.
        QString block = "'";
        for (int i = 0; i < 500; ++i)
            block += QString::number(i) + "\t" + QString::number(i * 2) + "\n";
        QTest::newRow("short") << QStringLiteral("'x' is not a valid floating point value.");
        QTest::newRow("a pasted block") << block + "' is not a valid floating point value.";
        QTest::newRow("one long word") << QString(5000, 'x');
    }
    void theErrorBoxFitsTheScreenWhateverTheMessage() {
        QFETCH(QString, message);
        const QRect area = form->screen()->availableGeometry();
        // Filled while the box is open and checked after it has closed. The button's rectangle is
        // turned into screen coordinates, so it can be compared with the screen's free area just
        // like the frame of the box.
        QRect box, ok;
        bool okIsDefault = false;
        QString shown;
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog)
                return;
            auto* button = dialog->findChild<QPushButton*>();
            box = dialog->frameGeometry();
            ok = QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
            // Enter and the focus have to lead to the button, since a box with a long text may
            // need to be closed without the mouse.
            okIsDefault = button->isDefault() && dialog->focusWidget() == button;
            shown = dialog->findChild<QLabel*>("message")->text();
            button->click();
        });
        app::MessageBoxErrorDisplay(form.get()).show("regresja", message.toStdString());
        QVERIFY2(area.contains(box), qPrintable(QString("box %1x%2 at %5,%6 on a screen of %3x%4")
                                                    .arg(box.width())
                                                    .arg(box.height())
                                                    .arg(area.width())
                                                    .arg(area.height())
                                                    .arg(box.x())
                                                    .arg(box.y())));
        QVERIFY(area.contains(ok));
        QVERIFY(okIsDefault);
        QCOMPARE(shown, message); // the whole text, to scroll through and select
        // The limit on the size must not make short messages large: a single sentence stays under
        // a third of the screen's height.
        if (message.size() < 100)
            QVERIFY(box.height() < area.height() / 3);
    }

    void tabAndShiftTabLeaveTheTableAlongTheTabOrder() {
        auto* view = child<QTableView>("Tabela");
        const auto index = [&](int row, int col) { return view->model()->index(row, col); };
        view->setFocus();
        view->setCurrentIndex(index(3, 0));
        // Tab leaves the table as a whole instead of going to the next cell, which Qt's table
        // would do by default; a keyboard user would otherwise have to pass through all 198 cells.
        QTest::keyClick(view, Qt::Key_Tab);
        QCOMPARE(form->focusWidget(), child("Button1"));
        // Shift+Tab reaches a widget as a key of its own, Backtab, together with the modifier.
        QTest::keyClick(child("Button1"), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(form->focusWidget(), view);

        // From an open editor, keeping what was typed.
        view->setCurrentIndex(index(0, 1));
        QTest::keyClick(view, '5');
        auto* editor = qobject_cast<QLineEdit*>(form->focusWidget());
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Tab);
        // The text typed so far is committed before the focus moves on, so a number is not lost by
        // leaving the editor with Tab.
        QCOMPARE(form->table().cell(2, 1), std::string("5"));
        QCOMPARE(form->focusWidget(), child("Button1"));
        QVERIFY(!qobject_cast<QLineEdit*>(form->focusWidget())); // the editor is closed

        // The arrows and the page keys still move within the table.
        view->setFocus();
        view->setCurrentIndex(index(0, 0));
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Right);
        QCOMPARE(view->currentIndex(), index(1, 1));
        QTest::keyClick(view, Qt::Key_PageDown);
        QVERIFY(view->currentIndex().row() > 1);
        QCOMPARE(form->focusWidget(), view);
    }

    void backspaceOpensTheCellsEditorEmptied() {
        auto* view = child<QTableView>("Tabela");
        // The x of row 2, which is index (1, 0) for the view.
        form->table().setCell(1, 2, "7,5");
        view->setFocus();
        view->setCurrentIndex(view->model()->index(1, 0));
        QTest::keyClick(view, Qt::Key_Backspace);
        auto* editor = qobject_cast<QLineEdit*>(form->focusWidget());
        QVERIFY(editor);
        QCOMPARE(editor->text(), QString());
        // The cell is empty as soon as the editor opens, in step with the rule that a command sees
        // an edit as it stands. The "8" typed next is likewise in the table at once.
        QCOMPARE(form->table().cell(1, 2), std::string(""));
        QTest::keyClick(editor, '8');
        QCOMPARE(form->table().cell(1, 2), std::string("8"));
    }

    void aBlockPastedIntoAnOpenEditorGoesIntoTheTable() {
        auto* view = child<QTableView>("Tabela");
        view->setFocus();
        view->setCurrentIndex(view->model()->index(0, 0));
        // Opens the editor with "9" in it. The pasted block starts at this same cell, so its "1"
        // has to replace the "9" and not join it.
        QTest::keyClick(view, '9');
        auto* editor = qobject_cast<QLineEdit*>(form->focusWidget());
        QVERIFY(editor);
        QGuiApplication::clipboard()->setText("1\t2\n3\t4\n");
        QTest::keySequence(editor, QKeySequence::Paste);
        QCOMPARE(form->table().cell(1, 1), std::string("1"));
        QCOMPARE(form->table().cell(2, 2), std::string("4"));
        QVERIFY(!qobject_cast<QLineEdit*>(form->focusWidget())); // the editor is closed

        // A single value pastes into the editor as text.
        view->setCurrentIndex(view->model()->index(4, 0));
        QTest::keyClick(view, '1');
        editor = qobject_cast<QLineEdit*>(form->focusWidget());
        QVERIFY(editor);
        QGuiApplication::clipboard()->setText(",25");
        QTest::keySequence(editor, QKeySequence::Paste);
        QCOMPARE(form->table().cell(1, 5), std::string("1,25"));
        QVERIFY(errors->shown.isEmpty());
    }

    void aPasteBeyondRow99WritesWhatFitsAndSaysSo() {
        auto* view = child<QTableView>("Tabela");
        QString rows;
        // Starting at row 1, 99 of the 120 lines fit and 21 do not, which is the number in the
        // message.
        for (int i = 1; i <= 120; ++i)
            rows += QString::number(i) + "\t" + QString::number(2 * i) + "\n";
        QGuiApplication::clipboard()->setText(rows);
        view->setFocus();
        view->setCurrentIndex(view->model()->index(0, 0));
        QTest::keySequence(view, QKeySequence::Paste);
        QCOMPARE(form->table().cell(1, 99), std::string("99"));
        QCOMPARE(errors->shown, QStringList{"regresja|Tabela mieści punkty tylko w wierszach 1–99: "
                                            "pominięto 21 wierszy wklejonego tekstu."});
    }

    void theHeadersUseTheTablesFontWhateverTheSystemFont() {
        const QFont saved = QApplication::font();
        QFont big = saved;
        big.setPixelSize(20);
        // Both the general font and the one registered for header views are enlarged, because a
        // font for a class takes precedence over the general one.
        QApplication::setFont(big);
        QApplication::setFont(big, "QHeaderView"); // as a desktop's header font would
        {
            // Created while the large fonts are in force, and gone before they are put back. The
            // headers and the corner label have to keep the 10 pixels of the table's own font.
            TForm1 other("regresja");
            auto* view = other.findChild<QTableView*>("Tabela");
            QCOMPARE(QFontInfo(view->horizontalHeader()->font()).pixelSize(), 10);
            QCOMPARE(QFontInfo(view->verticalHeader()->font()).pixelSize(), 10);
            QCOMPARE(QFontInfo(other.findChild<QLabel*>("TabelaCorner")->font()).pixelSize(), 10);
        }
        QApplication::setFont(saved, "QHeaderView");
        QApplication::setFont(saved);
    }

    void theWindowStaysOnASmallScreen_data() {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("place");
        // The window is 883 by 660 and wants to stand at (250, 101). Here it ends at column 1133
        // and row 761, inside the screen, so it stays.
        QTest::newRow("1280 x 900: the design's place")
            << QRect(0, 0, 1280, 900) << QPoint(250, 101);
        // On 1024 columns the left edge can be at most 1024 - 883 = 141, while 101 + 660 = 761
        // still fits in 768 rows. With 740 rows in the next case, the top moves up to 740 - 660 =
        // 80.
        QTest::newRow("1024 x 768: moved left only") << QRect(0, 0, 1024, 768) << QPoint(141, 101);
        QTest::newRow("1024 x 768 under a panel") << QRect(0, 0, 1024, 740) << QPoint(141, 80);
        // Neither side fits. The window then starts at the corner of the free area, so that its
        // title and first controls are seen; beside a panel that corner is (48, 27) and not (0,
        // 0).
        QTest::newRow("800 x 600: the top left") << QRect(0, 0, 800, 600) << QPoint(0, 0);
        QTest::newRow("800 x 600 beside a panel") << QRect(48, 27, 752, 573) << QPoint(48, 27);
        // This screen starts at column 1920, so the wished 250 lies to the left of it and becomes
        // 1920.
        QTest::newRow("a second screen on the right")
            << QRect(1920, 0, 1024, 768) << QPoint(1920, 101);
    }
    void theWindowStaysOnASmallScreen() {
        QFETCH(QRect, available);
        QFETCH(QPoint, place);
        // A plain calculation on rectangles, which is why screens of any size can be tried without
        // having them.
        QCOMPARE(app::placeOnScreen(available, QSize(883, 660), TForm1::designPosition), place);
    }

    // On a screen smaller than the window (the offscreen screen is 800 x
    // 600) the window's content stands in a scroll area that fits the
    // screen; every control can be scrolled into view, its place in the
    // design kept; "Zamknij" closes the whole window.
    void aSmallScreenScrollsTheWindow() {
        std::unique_ptr<QScrollArea> holder;
        TForm1 other("regresja");
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect area = screen->availableGeometry();
        // Makes sure that the test meets its case. On a larger screen no scroll area would be
        // needed, and the checks below would say nothing.
        QVERIFY(area.width() < 883 || area.height() < 660);
        QWidget* window = app::showMainWindow(other, TForm1::designPosition, screen, holder);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The window to show is the scroll area here and not the form, so its title, closing and
        // size on the screen are checked on it.
        QCOMPARE(window, holder.get());
        QCOMPARE(window->windowTitle(), QStringLiteral("Form1"));
        QVERIFY2(area.contains(window->frameGeometry()),
                 qPrintable(QString("%1x%2").arg(window->width()).arg(window->height())));
        QCOMPARE(other.size(), QSize(883, 660));
        auto* button = other.findChild<QPushButton*>("Button4");
        QCOMPARE(button->pos(), QPoint(256, 592)); // as the design places it
        // The visible part in screen coordinates. Each control is brought into the same
        // coordinates below, which spares the test the sums with scroll positions.
        const QRect seen(holder->viewport()->mapToGlobal(QPoint(0, 0)), holder->viewport()->size());
        for (QWidget* control : other.findChildren<QWidget*>()) {
            // Looks at the form's direct children only; what lies inside a panel moves with its
            // panel.
            if (!control->isVisible() || control->parentWidget() != &other)
                continue;
            // Scrolled as far as the control's corner, or as far as it goes.
            holder->horizontalScrollBar()->setValue(control->x());
            // A scroll bar keeps its value within its range, so a control near the right or lower
            // edge is scrolled as far as possible and then stands somewhere inside the visible
            // part.
            holder->verticalScrollBar()->setValue(control->y());
            const QRect at(control->mapToGlobal(QPoint(0, 0)), control->size());
            // Either the whole control is visible or it is larger than the visible part in one
            // direction, where showing it whole is impossible.
            QVERIFY2(seen.intersected(at).size() == at.size() || at.width() > seen.width() ||
                         at.height() > seen.height(),
                     qPrintable(control->objectName()));
        }
        // Tab from the table around the window: the area takes no stop, and
        // each control reached is scrolled into view whole.
        QCOMPARE(holder->focusPolicy(), Qt::NoFocus);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        holder->horizontalScrollBar()->setValue(0);
        holder->verticalScrollBar()->setValue(0);
        other.findChild<QWidget*>("Tabela")->setFocus();
        QStringList reached;
        // There are 14 stops, so 16 steps go once round the window and past the start. The focus
        // must not leave the form on the way.
        for (int i = 0; i < 16; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus && other.isAncestorOf(focus));
            reached << focus->objectName();
            const QRect view(holder->viewport()->mapToGlobal(QPoint(0, 0)),
                             holder->viewport()->size());
            const QRect at(focus->mapToGlobal(QPoint(0, 0)), focus->size());
            // The intersection equals the control's rectangle only if the whole of it is visible.
            // This happens without any scrolling by the test.
            QVERIFY2(view.intersected(at) == at, qPrintable(QString("%1 at %2,%3 %4x%5 in %6x%7")
                                                                .arg(focus->objectName())
                                                                .arg(at.x() - view.x())
                                                                .arg(at.y() - view.y())
                                                                .arg(at.width())
                                                                .arg(at.height())
                                                                .arg(view.width())
                                                                .arg(view.height())));
        }
        QVERIFY(reached.contains("poziom") && reached.contains("Button4"));
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!window->isVisible());
        // A scroll area deletes the widget it holds, but this one is a local variable. Taking it
        // back first leaves the variable as its only owner.
        holder->takeWidget(); // `other` ends on its own
    }

    // At a pixel ratio of 1 the plot area shows the design's pixels; at 2,
    // the same drawing at the device's resolution: one-pixel lines, not
    // the 1x picture doubled.
    void thePlotIsDrawnAtTheDevicesResolution() {
        drawAndFitThreePoints();
        auto* box = child<app::PaintBox>("rys1");
        // Renders the widget as a screen of that pixel ratio would. At 2 the image has 728 by 482
        // device pixels for the same 364 by 241 units of the design.
        const auto rendered = [&](int ratio) {
            QImage image(box->size() * ratio, QImage::Format_RGB32);
            image.setDevicePixelRatio(ratio);
            box->render(&image);
            return image.convertToFormat(QImage::Format_RGB32);
        };
        // At ratio 1 the widget shows exactly the kept image, so drawing for finer screens changes
        // nothing on ordinary ones.
        QCOMPARE(rendered(1), box->image().convertToFormat(QImage::Format_RGB32));
        const QImage twice = rendered(2);
        // In a picture that was merely doubled, the four pixels of each 2 by 2 block are equal.
        // Blocks with differing pixels come only from drawing at the finer resolution.
        int mixed = 0;
        for (int y = 0; y + 1 < twice.height(); y += 2)
            for (int x = 0; x + 1 < twice.width(); x += 2) {
                const QRgb p = twice.pixel(x, y);
                mixed += twice.pixel(x + 1, y) != p || twice.pixel(x, y + 1) != p ||
                         twice.pixel(x + 1, y + 1) != p;
            }
        QVERIFY2(mixed > 200, qPrintable(QString::number(mixed) + " mixed 2x2 blocks"));
        // The x axis (y = 200) is one device row, not two.
        const QRgb face = twice.pixel(4, 4);
        // The line runs through the middle of pixel row 200, at 200.5, which is device row 401.
        // Rows 400 and 402 keep the background, where a doubled line would cover 400 and 401.
        QVERIFY(twice.pixel(2 * 150, 2 * 200 + 1) != face);
        QCOMPARE(twice.pixel(2 * 150, 2 * 200), face);
        QCOMPARE(twice.pixel(2 * 150, 2 * 200 + 2), face);
    }

    // With the focus in the table, its current cell stands out from the cells
    // around it at 3:1 or more, measured on the pixels drawn, in a light, a
    // dark and a high-contrast palette.
    void theCurrentCellIsSeenWhileTheTableHasTheFocus() {
        const QPalette saved = QApplication::palette();
        // Starts from the palette in force and replaces only the roles for grounds and texts, so
        // the highlight colours stay whatever they were.
        const auto painted = [](QColor ground, QColor text) {
            QPalette p = QApplication::palette();
            for (const auto role : {QPalette::Window, QPalette::Button, QPalette::Base})
                p.setColor(role, ground);
            for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
                p.setColor(role, text);
            return p;
        };
        const struct {
            const char* what;
            QPalette palette;
        } cases[] = {
            {"light", saved},
            {"dark", painted(QColor(0x35, 0x35, 0x35), Qt::white)},
            {"high contrast", painted(Qt::black, QColor(Qt::yellow))},
        };
        for (const auto& c : cases) {
            // Set before the window is created, so that colours the window works out in its
            // constructor already come from this palette.
            QApplication::setPalette(c.palette);
            {
                TForm1 other("regresja");
                other.show();
                QVERIFY(QTest::qWaitForWindowExposed(&other));
                other.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&other));
                auto* view = other.findChild<QTableView*>("Tabela");
                view->setFocus();
                view->setCurrentIndex(view->model()->index(2, 1));
                // Without this the selection's colour would fill the cell, and the test would
                // measure that in place of the mark of the current cell.
                view->selectionModel()->clearSelection();
                QCoreApplication::processEvents();
                const QImage shot = view->viewport()->grab().toImage();
                const QRect cell = view->visualRect(view->model()->index(2, 1));
                const QRect left = view->visualRect(view->model()->index(2, 0));
                const auto at = [&](QPoint p) { return shot.pixel(p) & 0xFFFFFF; };
                // One pixel in from the left edge is where the frame of the current cell runs. It
                // is compared with the cell's own ground, taken a quarter of the height below the
                // centre, and with the middle of the neighbouring cell, which is empty.
                const QRgb frame = at(QPoint(cell.left() + 1, cell.center().y()));
                const double inside =
                    plot::contrastRatio(frame, at(cell.center() + QPoint(0, cell.height() / 4)));
                const double beside = plot::contrastRatio(frame, at(left.center()));
                QVERIFY2(inside >= 3 && beside >= 3,
                         qPrintable(QString("%1: %2 and %3").arg(c.what).arg(inside).arg(beside)));
            }
        }
        // The palette belongs to the application, so it has to be put back or the following tests
        // would run with yellow on black.
        QApplication::setPalette(saved);
    }

    void thePlotStaysReadableOnADarkPalette() {
        const QPalette saved = QApplication::palette();
        QPalette dark = saved;
        for (const auto role : {QPalette::Window, QPalette::Button, QPalette::Base})
            dark.setColor(role, QColor(0x35, 0x35, 0x35));
        for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            dark.setColor(role, Qt::white);
        QApplication::setPalette(dark);
        {
            // A window of its own, created under the dark palette; the one from init() was built
            // under the light one.
            TForm1 other("regresja");
            other.setErrorDisplay(std::make_unique<RecordedErrors>());
            other.setDecimalSeparator('.'); // the cells' "2.5" under any locale
            other.table().setCell(1, 1, "1");
            other.table().setCell(2, 1, "1");
            other.table().setCell(1, 2, "3");
            other.table().setCell(2, 2, "3");
            other.Button1Click();
            const QImage image = other.findChild<app::PaintBox*>("rys1")->image();
            // The plot keeps its light ground and black drawing although the window around it is
            // dark, so its red and blue marks stay readable.
            QCOMPARE(image.pixel(5, 5) & 0xFFFFFFu, 0xF0F0F0u);    // the light face
            QCOMPARE(image.pixel(55, 183) & 0xFFFFFFu, 0x000000u); // a ring of (1, 1)
            // The title black on lime; the red errors readable on the face.
            auto* title = other.findChild<QLabel*>("Label1");
            QCOMPARE(title->palette().color(QPalette::WindowText), QColor(Qt::black));
            other.table().setCell(1, 3, "2");
            other.table().setCell(2, 3, "2.5");
            other.findChild<QLineEdit*>("pkon")->setText("3");
            other.Button2Click();
            auto* error = other.findChild<QLabel*>("Label8");
            const QColor red = error->palette().color(QPalette::WindowText);
            // The pure red of the design would be too dim on this ground. The colour has to reach
            // a contrast of 4.5 and still differ from grey by its red part.
            QVERIFY(plot::contrastRatio(red.rgb() & 0xFFFFFF, 0x353535) >= 4.5);
            QVERIFY(red.red() > red.green() + 60); // still red
            // Read on its rendered pixels, antialiasing counted: the text's
            // strongest pixel against the label's ground.
            const QImage shown = error->grab().toImage();
            const QRgb ground = shown.pixel(0, 0) & 0xFFFFFF;
            // Thin letters are softened at their edges, so few pixels have the full text colour.
            // The most contrasting one tells what the eye gets; the ground is taken from the
            // label's corner, where there is no text.
            double strongest = 1;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    strongest = std::max(strongest,
                                         plot::contrastRatio(shown.pixel(x, y) & 0xFFFFFF, ground));
            QVERIFY2(strongest >= 4.5, qPrintable(QString::number(strongest)));
            // The check and radio marks stand out from what they are drawn
            // on: the pixels a tick changes, against the same pixels unticked.
            for (const char* name : {"CheckBox1", "x_pocz"}) {
                auto* mark = other.findChild<QAbstractButton*>(name);
                // Both states of the same widget are drawn, so the caption and the border cancel
                // out and only the pixels that the mark changes can give a contrast above 1.
                mark->setChecked(false);
                const QImage off = mark->grab().toImage();
                mark->setChecked(true);
                const QImage on = mark->grab().toImage();
                double most = 1;
                for (int y = 0; y < on.height(); ++y)
                    for (int x = 0; x < on.width(); ++x)
                        most = std::max(most, plot::contrastRatio(on.pixel(x, y) & 0xFFFFFF,
                                                                  off.pixel(x, y) & 0xFFFFFF));
                QVERIFY2(most >= 3, qPrintable(QString("%1: %2").arg(name).arg(most)));
            }
        }
        QApplication::setPalette(saved);
        // On a light palette, the design's red.
        drawAndFitThreePoints();
        QCOMPARE(child<QLabel>("Label8")->palette().color(QPalette::WindowText), QColor(Qt::red));
    }

    void theToolkitSpeaksPolishUnderAPolishLocale() {
        // Nothing is loaded for English, as the toolkit's own texts are English already; the
        // return value tells whether translations were installed.
        QVERIFY(!app::loadToolkitTranslations(QLocale(QLocale::English)));
        QVERIFY(app::loadToolkitTranslations(QLocale(QLocale::Polish, QLocale::Poland)));
        // Created after the translators are installed, since the buttons take their texts when the
        // box is made.
        QMessageBox box(QMessageBox::Question, "regresja", "?", QMessageBox::Yes | QMessageBox::No);
        const QString yes = box.button(QMessageBox::Yes)->text().remove('&');
        const QString no = box.button(QMessageBox::No)->text().remove('&');
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        const QString cancel = dialog.findChild<QDialogButtonBox*>()
                                   ->button(QDialogButtonBox::Cancel)
                                   ->text()
                                   .remove('&');
        const QStringList polishPrinting = printDialogTexts();
        // The paper sizes as the page setup's list names them.
        QStringList pointedSizes;
        // Goes through all the sizes Qt knows and keeps those whose name has a digit, a full stop
        // and a digit, such as an English "8.5". In Polish none may be left.
        for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
            const QString name = QPageSize(QPageSize::PageSizeId(id)).name();
            if (name.contains(QRegularExpression("\\d\\.\\d")))
                pointedSizes << name;
        }
        // The translators hang on the application and would change the texts in later tests. They
        // are removed before the first comparison, because a failed QCOMPARE leaves the function
        // at once.
        for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>())
            QCoreApplication::removeTranslator(translator);
        QCOMPARE(yes, QStringLiteral("Tak"));
        QCOMPARE(no, QStringLiteral("Nie"));
        QCOMPARE(cancel, QStringLiteral("Anuluj"));
        // Every word of the print dialog differs from the toolkit's English,
        // but for the few that both languages write alike.
        const QStringList english = printDialogTexts();
        // The two lists are compared item by item below, which makes sense only if both runs found
        // the same number of texts.
        QCOMPARE(polishPrinting.size(), english.size());
        const QSet<QString> alike = {"A4", "PDF", "Folder"};
        QStringList untranslated;
        // A text counts as untranslated if it is the same in both languages and has two letters in
        // a row. That leaves out numbers and signs, and the set above leaves out the words that
        // are the same in both.
        for (int i = 0; i < english.size(); ++i)
            if (polishPrinting[i] == english[i] &&
                english[i].contains(QRegularExpression("[A-Za-z]{2}")) &&
                !alike.contains(english[i]))
                untranslated << english[i];
        QCOMPARE(untranslated, QStringList());
        // The paper sizes' numbers with the decimal comma.
        QCOMPARE(pointedSizes, QStringList());
    }

    // The texts of the print dialog's controls, in their order: captions,
    // titles, items and tooltips.
    static QStringList printDialogTexts() {
        // The dialog is created but not shown: its controls and their texts exist already, and
        // nothing blocks.
        QPrinter printer;
        QPrintDialog dialog(&printer);
        QStringList texts;
        for (QWidget* w : dialog.findChildren<QWidget*>()) {
            if (auto* label = qobject_cast<QLabel*>(w))
                texts << label->text();
            // The shortcut letters may differ between the languages, so the ampersands are dropped
            // and only the words are compared.
            if (auto* button = qobject_cast<QAbstractButton*>(w))
                texts << button->text().remove('&');
            if (auto* group = qobject_cast<QGroupBox*>(w))
                texts << group->title().remove('&');
            if (auto* combo = qobject_cast<QComboBox*>(w))
                for (int i = 0; i < combo->count(); ++i)
                    texts << combo->itemText(i);
            if (!w->toolTip().isEmpty())
                texts << w->toolTip();
        }
        // Many controls have no caption. Dropping the empty texts keeps the lists short, and an
        // empty text could not show a missing translation anyway.
        texts.removeAll(QString());
        return texts;
    }

    // Under a comma, the preview's zoom reads "38,8 %" and takes a typed
    // "50" or a chosen "12,5 %" alike.
    void thePreviewsZoomIsWrittenWithTheComma() {
        drawAndFitThreePoints();
        form->setDecimalSeparator(',');
        QStringList items;
        QString shown;
        double typed = 0, chosen = 0;
        // Repeats every 20 ms, because the preview may not be up at the first try, and stops
        // itself once it has found it. The results go into the variables above and are checked
        // after the preview has closed.
        QTimer look; // until the preview is up; it is closed whatever is found
        connect(&look, &QTimer::timeout, [&] {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            if (!preview)
                return;
            look.stop();
            auto* zoom = preview->findChild<QComboBox*>();
            auto* widget = preview->findChild<QPrintPreviewWidget*>();
            for (int i = 0; i < zoom->count(); ++i)
                items << zoom->itemText(i);
            // Sets the zoom from the program, as the tools for zooming do. The box follows with
            // some delay, so the loop lets events run until it shows the new value, for 5 seconds
            // at most.
            widget->setZoomFactor(0.388);
            QElapsedTimer waited;
            waited.start();
            while (!zoom->lineEdit()->text().startsWith("38") && waited.elapsed() < 5000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            shown = zoom->lineEdit()->text();
            zoom->lineEdit()->clear();
            QTest::keyClicks(zoom->lineEdit(), "50");
            QTest::keyClick(zoom->lineEdit(), Qt::Key_Return); // zooms, does not print
            typed = widget->zoomFactor();
            // Emits the signal that choosing from the list would send, so the list itself need not
            // be opened.
            zoom->textActivated(zoom->itemText(0));
            chosen = widget->zoomFactor();
            preview->close();
        });
        look.start(20);
        form->report().print->trigger();
        QCOMPARE(items.value(0), QStringLiteral("12,5 %"));
        QCOMPARE(items.value(1), QStringLiteral("25 %"));
        QCOMPARE(shown, QStringLiteral("38,8 %"));
        // A typed "50" is 50 percent, so 0.5, even without the sign; "12,5 %" is read with the
        // comma and gives 0.125.
        QCOMPARE(typed, 0.5);
        QCOMPARE(chosen, 0.125);
    }

    // Three points drawn and fitted, (2, 2.5) off the line of the others.
    // The size of the figure the report makes of the plot as it stands.
    QSize figureSize() { return app::reportSize(*form->report().figure()); }
    // The line is y = x + 0.1667, and since (2, 2.5) lies off it, the errors and residuals are not
    // zero. The range is set after the draw, because a draw writes its own last row.
    void drawAndFitThreePoints() {
        typePoint(1, "1", "1");
        typePoint(2, "3", "3");
        typePoint(3, "2", "2.5");
        click("Button1");
        child<QLineEdit>("pkon")->setText("3");
        click("Button2");
        QVERIFY(errors->shown.isEmpty());
    }
    // The texts of the report menu from top to bottom, either all of them or just those that can
    // be chosen now.
    QStringList reportEntries(bool enabledOnly) {
        QStringList entries;
        for (QAction* action : form->report().menu()->actions())
            if (!enabledOnly || action->isEnabled())
                entries << action->text();
        return entries;
    }

    void theReportMenuOffersWhatTheFitAndThePlotAllow() {
        const QStringList all = {"Kopiuj wyniki", "Kopiuj wykres",     "Zapisz wykres…",
                                 "Opis wykresu…", "Wykres do raportu", "Drukuj…",
                                 "Reszty…"};
        QCOMPARE(reportEntries(false), all);
        // Before a draw there is nothing to copy, save or print. The texts of the figure can be
        // edited and the window for the figure opened at any time.
        QCOMPARE(reportEntries(true), (QStringList{"Opis wykresu…", "Wykres do raportu"}));
        typePoint(1, "1", "1");
        typePoint(2, "3", "3");
        click("Button1");
        // Two points make a plot but not a fit, so the entries about the plot appear while the
        // results and the residuals stay disabled.
        QCOMPARE(reportEntries(true),
                 (QStringList{"Kopiuj wykres", "Zapisz wykres…", "Opis wykresu…",
                              "Wykres do raportu", "Drukuj…"}));
        typePoint(3, "2", "2.5");
        child<QLineEdit>("pkon")->setText("3");
        click("Button2");
        QCOMPARE(reportEntries(true), all);
        // A fit that fails leaves no results to copy, nor residuals.
        child<QLineEdit>("pkon")->setText("1");
        click("Button2");
        QCOMPARE(errors->shown.size(), 1);
        QVERIFY(!form->report().copyResults->isEnabled());
        QVERIFY(!form->report().residuals->isEnabled());
        errors->shown.clear();
        child<QLineEdit>("pkon")->setText("3");
        click("Button2");
        QCOMPARE(reportEntries(true), all);
        // The keys are the window's.
        QCOMPARE(form->report().copyResults->shortcut(), QKeySequence("Ctrl+Shift+C"));
        QCOMPARE(form->report().print->shortcut(), QKeySequence("Ctrl+P"));
        QCOMPARE(form->report().savePlot->shortcut(), QKeySequence("Ctrl+Shift+S"));
        QVERIFY(form->actions().contains(form->report().copyResults));

        // The results panel and the plot open it; with picking on, the
        // plot's right button picks instead.
        auto* box = child<app::PaintBox>("rys1");
        // Sent directly, as a simulated click does not by itself cause the request for a menu that
        // a window system would send.
        QContextMenuEvent onPlot(QContextMenuEvent::Mouse, QPoint(100, 100),
                                 box->mapToGlobal(QPoint(100, 100)));
        QApplication::sendEvent(box, &onPlot);
        QCOMPARE(QApplication::activePopupWidget(), form->report().menu());
        form->report().menu()->close();
        child<QCheckBox>("CheckBox1")->setChecked(true);
        child<QRadioButton>("x_pocz")->setChecked(true);
        // With picking on, the right button belongs to the range: the same event opens nothing,
        // and the click after it sets the mark at column 154.
        QApplication::sendEvent(box, &onPlot);
        QVERIFY(!QApplication::activePopupWidget());
        QTest::mouseClick(box, Qt::RightButton, {}, QPoint(154, 100));
        QVERIFY(form->rangeMarks().startMark.x == 154);
        auto* label = child<QLabel>("Label11");
        QContextMenuEvent onResult(QContextMenuEvent::Mouse, QPoint(2, 2),
                                   label->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(label, &onResult);
        QCOMPARE(QApplication::activePopupWidget(), form->report().menu());
        form->report().menu()->close();
    }

    void copiesTheResultsBlock() {
        drawAndFitThreePoints();
        form->report().copyResults->trigger();
        const QString text = QGuiApplication::clipboard()->text();
        QVERIFY2(text.startsWith("Liczba punktów\t3\nZakres dopasowania (wiersze)\t1\t3\n"),
                 qPrintable(text));
        // Three points less two parameters leave one degree of freedom, for which the 95 % factor
        // of Student's distribution is 12.706.
        QVERIFY(text.contains("\n95 %\t12.7062047361747\t"));
        QGuiApplication::clipboard()->clear();
        form->report().copyPlot->trigger();
        // The picture on the clipboard has twice the figure's width and height, so that it stays
        // sharp in a document.
        QCOMPARE(QGuiApplication::clipboard()->image().size(), 2 * figureSize());
    }

    // The stored setting cannot be turned against the user: a FIFO in its
    // place is not read (start-up does not wait on it), a link is not written
    // through, and the setting that cannot be stored is told once.
    void theStoredSettingIsOnlyAFileOfTheUsersOwn() {
        const QString conf =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
            QStringLiteral("/regresja/regresja.conf");
        const QByteArray name = QFile::encodeName(conf);
        QFile::remove(conf);
        // Opening such a pipe for reading waits for someone to write. If the program tried to, the
        // test would hang here instead of returning the default name.
        QVERIFY(::mkfifo(name.constData(), 0600) == 0);
        QCOMPARE(app::storedFigureText().xName, plot::FigureText().xName);
        QVERIFY(QFile::remove(conf));

        QTemporaryDir other;
        const QString target = other.filePath(QStringLiteral("cel.conf"));
        writeFile(target, "[wykres]\ntytul=cudzy\n");
        QVERIFY(QFile::link(target, conf));
        // The title in the linked file is not used: the link is not followed when reading.
        QCOMPARE(app::storedFigureText().title, std::string());
        drawAndFitScatteredPoints(',');
        // The dialog is accepted twice, and both times the texts cannot be stored. The message
        // comes once only, so a user who edits the texts often is not told again and again.
        for (int i = 0; i < 2; ++i) {
            QTimer::singleShot(0, [] {
                auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog && dialog->objectName() == "opisWykresu");
                dialog->findChild<QLineEdit*>("tytul")->setText("Sprężyna");
                dialog->accept();
            });
            form->report().describePlot->trigger();
        }
        QCOMPARE(errors->shown.size(), 1);
        QVERIFY2(
            errors->shown[0].endsWith(QStringLiteral("|Nie można zapamiętać ustawień w pliku „") +
                                      conf + QStringLiteral("”: to nie jest zwykły plik.")),
            qPrintable(errors->shown[0]));
        // Although nothing was stored, the title is in force in this window until it closes.
        QCOMPARE(form->report().figureText().title, std::string("Sprężyna")); // for this run
        QVERIFY(QFileInfo(conf).isSymLink());
        QFile kept(target);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // The file behind the link has the same bytes as before, and the link is still a link, so
        // it was neither written through nor replaced.
        QCOMPARE(kept.readAll(), QByteArray("[wykres]\ntytul=cudzy\n"));
        // Removes the link, or the settings of the following tests could not be stored.
        QVERIFY(QFile::remove(conf));
    }

    // "Opis wykresu…": the texts typed there are remembered, and every
    // figure made for a report shows them, its legend naming the fitted line
    // until the next "Rysuj"; the screen keeps its picture.
    void aReportFigureHasATitleAxisNamesAndALegend() {
        drawAndFitScatteredPoints(',');
        const QImage screenBefore = child<app::PaintBox>("rys1")->image();
        // The dialog is modal, so its boxes are filled by a timer that fires inside its event
        // loop. They are found by the object names the dialog gives them.
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog && dialog->objectName() == "opisWykresu");
            dialog->findChild<QLineEdit*>("tytul")->setText("Sprężyna");
            dialog->findChild<QLineEdit*>("osX")->setText("m [kg]");
            dialog->findChild<QLineEdit*>("osY")->setText("Δl [m]");
            dialog->accept();
        });
        form->report().describePlot->trigger();
        QCOMPARE(app::storedFigureText().yName, std::string("Δl [m]")); // for the next run
        // The names belong to the figure for the report. The plot on the screen has to stay the
        // same to the pixel.
        QCOMPARE(child<app::PaintBox>("rys1")->image(), screenBefore);
        // The copied block's report lines end with the units of the names.
        form->report().copyResults->trigger();
        const QString copied = QGuiApplication::clipboard()->text();
        // The errors are rounded to two digits and the values to the same place: 0.0648 gives
        // 0,065 and 0.1775 gives 0,18. The units come from the brackets in the axis names: A is in
        // those of y over x, m/kg, and B in those of y.
        QVERIFY2(copied.endsWith("\ndo tekstu\n"
                                 "A = (2,040 ± 0,065) m/kg\n"
                                 "B = (−0,05 ± 0,18) m\n"
                                 "LaTeX\n"
                                 "$A = (2{,}040 \\pm 0{,}065)\\,\\mathrm{m/kg}$\n"
                                 "$B = (-0{,}05 \\pm 0{,}18)\\,\\mathrm{m}$\n"),
                 qPrintable(copied));

        QTemporaryDir folder;
        // Sets the file that the next save will choose, saves and returns the bytes written. If no
        // file came of it, the result is empty and the checks on its content fail.
        const auto save = [&](const QString& name) {
            const std::string path = QFile::encodeName(folder.filePath(name)).toStdString();
            form->report().setPlotFileChooser([path] { return plot::plotFile(path, 1); });
            form->report().savePlot->trigger();
            QFile file(folder.filePath(name));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        // SVG, parsed: the texts, the y name turned, the background white.
        const QString xml = QString::fromUtf8(save("opis.svg"));
        QDomDocument svg;
        QVERIFY(svg.setContent(xml));
        // A text drawn in two fonts (the Δ from another) comes as two
        // elements of one group on one baseline: the text is their join.
        QStringList texts;
        QString yNameTransform;
        const QDomNodeList nodes = svg.elementsByTagName("text");
        QDomNode group;
        QString baseline;
        for (int i = 0; i < nodes.size(); ++i) {
            const QDomElement text = nodes.at(i).toElement();
            // A second element belongs to the text before it if it has the same parent and the
            // same height. "Δ" and "l [m]" then become one entry, and the ticks' numbers, which
            // have other parents or heights, stay apart.
            if (text.parentNode() == group && text.attribute("y") == baseline && !texts.isEmpty())
                texts.back() += text.text().trimmed();
            else
                texts << text.text().trimmed();
            group = text.parentNode();
            baseline = text.attribute("y");
            if (texts.back() == "Δl [m]")
                yNameTransform = group.toElement().attribute("transform");
        }
        const QString line = "dopasowanie: y = 2,040·x - 0,05";
        // Every text of the figure, each whole: the ticks' numbers with the
        // separator (the plot's own "y" is the screen's alone), then the
        // names, the legend and the title.
        QStringList expected;
        // The expected numbers come from the same calculation of the ticks that the plot uses,
        // with the comma. They are followed by the two names, the legend's two entries and the
        // title, in the order of the file.
        const plot::AxisTicks ticks = plot::axisTicks(form->plotFrame(), ',');
        for (const auto* axis : {&ticks.x, &ticks.y})
            for (const plot::Tick& t : *axis)
                expected << QString::fromStdString(t.label);
        expected << "m [kg]"
                 << "Δl [m]"
                 << "pomiary" << line << "Sprężyna";
        QCOMPARE(texts, expected);
        // Turned a quarter to the left: matrix(0,-1,1,0,x,y).
        QVERIFY2(yNameTransform.startsWith("matrix(0,-1,1,0,"), qPrintable(yNameTransform));
        QVERIFY(xml.contains(R"(fill="#ffffff")"));

        // The PDF, rendered, stands on white and carries the same texts.
        save("opis.pdf");
        QProcess render;
        // At 72 dots per inch one point of the PDF becomes one pixel, so the corner pixel is
        // enough to see that the page is white and not transparent.
        render.start("pdftoppm", {"-r", "72", "-png", "-singlefile", folder.filePath("opis.pdf"),
                                  folder.filePath("opis")});
        QVERIFY2(render.waitForFinished(30000) && render.exitCode() == 0,
                 "pdftoppm (Debian poppler-utils) failed");
        const QImage page(folder.filePath("opis.png"));
        QCOMPARE(page.pixel(1, 1) & 0xFFFFFFu, 0xFFFFFFu);
        QProcess toText;
        toText.start("pdftotext", {folder.filePath("opis.pdf"), "-"});
        QVERIFY(toText.waitForFinished(30000) && toText.exitCode() == 0);
        const QString pdfText = QString::fromUtf8(toText.readAllStandardOutput());
        for (const QString& wanted :
             {QString("Sprężyna"), QString("m [kg]"), QString("Δl [m]"), QString("pomiary"), line})
            QVERIFY2(pdfText.contains(wanted), qPrintable(wanted + " not in " + pdfText));

        // The printed page is headed by the title.
        {
            // The printer lives in a block of its own: the PDF is complete only once the printer
            // is gone, and the file is read right after.
            QPrinter printer(QPrinter::HighResolution);
            printToPdf(printer, folder.filePath("wydruk.pdf"));
            form->report().paintReport(printer);
        }
        QCOMPARE(textInsidePage(folder.filePath("wydruk.pdf")).split('\n').value(0).trimmed(),
                 QStringLiteral("Sprężyna"));

        // After a new draw the legend shows only the points.
        click("Button1");
        // The new draw has removed the line, so the legend may not name it any more, though the
        // title and the axis names remain.
        const QString redrawn = QString::fromUtf8(save("potem.svg"));
        QVERIFY(redrawn.contains("pomiary"));
        QVERIFY(!redrawn.contains("dopasowanie"));
    }

    // Runs a tool of the test's (Debian's poppler-utils, librsvg2-bin); its output.
    static QByteArray runTool(const QString& program, const QStringList& arguments) {
        QProcess tool;
        tool.start(program, arguments);
        // A program that is not installed, one that runs longer than 30 seconds and one that ends
        // with an error are all fatal, because the comparisons afterwards would have nothing to
        // compare.
        if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit ||
            tool.exitCode() != 0)
            qFatal("%s failed", qPrintable(program));
        return tool.readAllStandardOutput();
    }
    // Which columns of the rows top..bottom hold ink.
    static QVector<bool> inkedColumns(const QImage& image, int top, int bottom) {
        QVector<bool> columns(image.width());
        // A column counts as inked as soon as one of its pixels is darker than mid-grey, and the
        // search in that column ends there. The row bottom itself is not included.
        for (int x = 0; x < image.width(); ++x)
            for (int y = top; y < bottom && !columns[x]; ++y)
                columns[x] = qGray(image.pixel(x, y)) < 128;
        return columns;
    }

    // Every version of the figure shows what an instructor takes: the last
    // draw's points and the last fit's line alone (no range mark, no earlier
    // line, no second "y"), every text in one family the package depends
    // on, and an SVG that rsvg-convert renders as the PNG shows it.
    void aFigureShowsOnlyTheLastFitInOneFamilyAlikeInEveryReader() {
        const char* ys[] = {"0.0001", "0.00025", "0.00031", "0.00046"};
        for (int row = 1; row <= 4; ++row)
            typePoint(row, std::to_string(row).c_str(), ys[row - 1]);
        click("Button1");
        child<QLineEdit>("pkon")->setText("4");
        click("Button2");
        // A start-of-range mark between x = 1 and 2 picks point 2; the
        // line of rows 2 to 4 is drawn red over the first one.
        child<QCheckBox>("CheckBox1")->setChecked(true);
        child<QRadioButton>("x_pocz")->setChecked(true);
        // The frame gives the columns of x = 1 and x = 2. The click between them makes row 2 the
        // first of the range, and the fit that follows covers rows 2 to 4.
        const plot::PlotFrame& frame = form->plotFrame();
        const int x1 = plot::pixelX(frame, 1), x2 = plot::pixelX(frame, 2);
        QTest::mouseClick(child<app::PaintBox>("rys1"), Qt::LeftButton, {},
                          QPoint((x1 + x2) / 2, 100));
        QCOMPARE(text("ppocz"), QString("2"));
        click("Button2");
        QVERIFY(errors->shown.isEmpty());

        QTemporaryDir folder;
        const auto save = [&](const QString& name) {
            const std::string path = QFile::encodeName(folder.filePath(name)).toStdString();
            form->report().setPlotFileChooser([path] { return plot::plotFile(path, 1); });
            form->report().savePlot->trigger();
            return folder.filePath(name);
        };
        // The "@2x" in the name doubles the scale, although the chooser passes 1: the size checked
        // below is twice the figure's.
        const QImage png = QImage(save("wykres@2x.png")).convertToFormat(QImage::Format_RGB32);
        const QString svgPath = save("wykres.svg");
        const QString pdfPath = save("wykres.pdf");
        QCOMPARE(png.size(), 2 * figureSize());
        // The three formats are brought to the same number of pixels, so that one loop can examine
        // them all. For the PDF, 144 dots per inch mean two pixels per point.
        runTool("rsvg-convert",
                {"-w", QString::number(png.width()), "-h", QString::number(png.height()), "-b",
                 "white", "-o", folder.filePath("svg.png"), svgPath});
        runTool("pdftoppm", {"-r", "144", "-png", "-singlefile", pdfPath, folder.filePath("pdf")});
        const QImage svg = QImage(folder.filePath("svg.png")).convertToFormat(QImage::Format_RGB32);
        const QImage pdf = QImage(folder.filePath("pdf.png")).convertToFormat(QImage::Format_RGB32);
        form->report().copyPlot->trigger();
        const QImage copied =
            QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);

        // Where the figure shows the area: the plot's group in the SVG.
        QFile svgFile(svgPath);
        QVERIFY(svgFile.open(QIODevice::ReadOnly));
        const QString xml = QString::fromUtf8(svgFile.readAll());
        // Where the figure shows the area: the translation of the group
        // that holds the plot's rings.
        const auto group =
            QRegularExpression(
                R"re(transform="matrix\(1,0,0,1,([1-9]\d*),(\d+)\)"[^>]*>\s*<(?:circle|ellipse))re")
                .match(xml);
        QVERIFY(group.hasMatch());
        const int plotX = group.captured(1).toInt(), plotY = group.captured(2).toInt();
        const struct {
            const char* what;
            const QImage& image;
        } versions[] = {{"PNG", png}, {"SVG", svg}, {"PDF", pdf}, {"clipboard", copied}};
        for (const auto& version : versions) {
            const char* what = version.what;
            const QImage& image = version.image;
            QCOMPARE(image.size(), png.size());
            int marked = 0, earlier = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c(image.pixel(x, y));
                    // The marks are red and blue, and so the screen's last line.
                    marked +=
                        std::abs(c.red() - c.blue()) > 80 || std::abs(c.red() - c.green()) > 80;
                }
            // Between the rings of x = 1 and 2 only the first fit's line
            // would cross the plot.
            for (int y = 2 * (plotY + frame.top); y < 2 * (plotY + frame.bottom - 3); ++y)
                for (int x = 2 * (plotX + x1 + 4); x < 2 * (plotX + x2 - 4); ++x)
                    earlier += qGray(image.pixel(x, y)) < 128;
            QVERIFY2(marked == 0,
                     qPrintable(QString("%1: %2 coloured pixels").arg(what).arg(marked)));
            QVERIFY2(
                earlier == 0,
                qPrintable(QString("%1: %2 pixels of an earlier line").arg(what).arg(earlier)));
        }

        // One family, by its name, for every text: the SVG's and the PDF's.
        QSet<QString> families;
        const QRegularExpression family("font-family=\"([^\"]*)\"");
        for (auto m = family.globalMatch(xml); m.hasNext();)
            families << m.next().captured(1);
        QCOMPARE(families, QSet<QString>{"DejaVu Sans"});
        const QStringList fonts =
            QString::fromUtf8(runTool("pdffonts", {pdfPath})).split('\n', Qt::SkipEmptyParts);
        // The tool prints two lines of heading and then one line for each font, so three lines
        // mean a single font.
        QCOMPARE(fonts.size(), 3); // the table's heading, its rule and one font
        QVERIFY2(fonts[2].startsWith("DejaVuSans "), qPrintable(fonts[2]));

        // The legend's line, one text in the SVG, renders as the PNG shows
        // it: the same columns inked along its row.
        const QString legend = "dopasowanie: y = 1.05·10⁻⁴·x + 2.5·10⁻⁵";
        QVERIFY2(xml.contains(">" + legend + "</text>"), qPrintable(xml));
        // The legend is the lowest row of the figure. Its top is found from the figure's height
        // less a margin of 6 and the height of its font, doubled for the 2x picture.
        const int rowTop =
            2 * (figureSize().height() - 6 - QFontMetrics(app::figureFont()).height());
        const QVector<bool> want = inkedColumns(png, rowTop, png.height());
        const QVector<bool> got = inkedColumns(svg, rowTop, svg.height());
        int inked = 0, differ = 0;
        for (int x = 0; x < want.size(); ++x) {
            inked += want[x];
            differ += want[x] != got[x];
        }
        QVERIFY(inked > 200);
        // Two programs draw letters slightly differently, so up to a tenth of the inked columns
        // may differ. The check before it makes sure that there is a text in that row at all.
        QVERIFY2(differ < inked / 10,
                 qPrintable(QString("%1 of %2 columns differ").arg(differ).arg(inked)));
    }

    // Pixels of `a` that differ from `b` placed at `at` (beyond what
    // antialiasing leaves).
    static int differingPixels(const QImage& a, const QImage& b, QPoint at = {}) {
        int differing = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QPoint p(x - at.x(), y - at.y());
                // Where b does not reach, white is assumed, so a drawing in a that goes beyond b
                // counts as a difference. With b placed at (100, 0), column 100 of a is compared
                // with column 0 of b.
                const int other = b.rect().contains(p) ? qGray(b.pixel(p)) : 255;
                differing += std::abs(qGray(a.pixel(x, y)) - other) > 96;
            }
        return differing;
    }

    // "Wykres do raportu": the report's figure itself in a window the user
    // sizes, fitted to it and redrawn after each draw, fit and "Opis
    // wykresu…"; its menu copies and saves it, Escape closes it.
    void theReportFigureWindowShowsTheFigureAtItsSize() {
        form->report().reportFigure->trigger();
        app::FigureWindow* window = form->report().figureWindow();
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->windowTitle(), QString("Wykres do raportu"));
        auto* view = window->findChild<QWidget*>("wykres");
        QVERIFY(view);
        int paints = 0;
        // Counts the times the figure's widget is painted, so the test can tell that a command had
        // the window redrawn without any action on the window.
        struct PaintCounter : QObject {
            int& count;
            explicit PaintCounter(int& c) : count(c) {}
            bool eventFilter(QObject*, QEvent* event) override {
                count += event->type() == QEvent::Paint;
                return false;
            }
        } counter(paints);
        view->installEventFilter(&counter);

        QTemporaryDir folder;
        // Saves the figure at twice its size and reads it back. The earlier file is deleted first,
        // so no question about overwriting comes up and an old picture cannot pass for the new
        // one.
        const auto twice = [&] {
            const std::string path = QFile::encodeName(folder.filePath("f@2x.png")).toStdString();
            QFile::remove(folder.filePath("f@2x.png"));
            form->report().setPlotFileChooser([path] { return plot::plotFile(path, 1); });
            form->report().savePlot->trigger();
            return QImage(folder.filePath("f@2x.png")).convertToFormat(QImage::Format_RGB32);
        };
        const auto shown = [&] { return window->image().convertToFormat(QImage::Format_RGB32); };
        // Runs a change and waits until at least one paint event has followed. The count starts at
        // zero just before the change, so earlier paints do not help.
        const auto repainted = [&](const std::function<void()>& change) {
            paints = 0;
            change();
            QTRY_VERIFY(paints > 0);
        };

        repainted([&] { drawAndFitScatteredPoints(','); });
        // Sized to twice the figure: the 2x PNG's pixels.
        QSize size = 2 * figureSize();
        // At this size the window has just the pixels of the 2x picture, which makes an exact
        // comparison possible.
        window->resize(size);
        QTRY_COMPARE(view->size(), size);
        QImage png = twice();
        QCOMPARE(shown().size(), png.size());
        QCOMPARE(differingPixels(shown(), png), 0);
        // Wider than the figure: as large as the height allows, centred.
        window->resize(size.width() + 200, size.height());
        QTRY_COMPARE(view->size(), QSize(size.width() + 200, size.height()));
        // The window is 200 pixels wider than the figure needs, so 100 are left on either side.
        // The drawing may be off by a fraction at its edges, hence the small allowance of one
        // pixel in 500.
        QVERIFY(differingPixels(shown(), png, QPoint(100, 0)) < png.width() * png.height() / 500);
        window->resize(size);
        QTRY_COMPARE(view->size(), size);

        // New texts, a new draw: redrawn, as the file now has them.
        const QImage before = shown();
        // A change of the texts in the dialog has to reach the open window by itself, and its
        // picture has to differ from the one kept just before.
        repainted([&] {
            QTimer::singleShot(0, [] {
                auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                dialog->findChild<QLineEdit*>("osY")->setText("Δl [m]");
                dialog->accept();
            });
            form->report().describePlot->trigger();
        });
        QVERIFY(differingPixels(shown(), before) > 0);
        repainted([&] { click("Button1"); }); // the legend without the line
        // The size is asked for again, because a figure with other texts and another legend may
        // need other room.
        size = 2 * figureSize();
        window->resize(size);
        QTRY_COMPARE(view->size(), size);
        png = twice();
        QCOMPARE(differingPixels(shown(), png), 0);
        repainted([&] { click("Button2"); });

        // Its menu: the figure as shown on the clipboard; Escape closes.
        QGuiApplication::clipboard()->clear();
        window->copyFigure->trigger();
        // What is copied is the picture at the window's present size, not the fixed 2x one that
        // the report's own copy command gives.
        QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
                 shown());
        QCOMPARE(view->actions(), (QList<QAction*>{window->copyFigure, window->saveFigure}));
        QCOMPARE(window->saveFigure->text(), QString("Zapisz wykres…"));
        QTest::keyClick(view, Qt::Key_Escape);
        QVERIFY(!window->isVisible());
        QVERIFY(errors->shown.isEmpty());
    }

    void savesThePlotAsPngSvgAndPdf() {
        drawAndFitThreePoints();
        QTemporaryDir folder;
        // Saves under the name given at the scale given and returns the path. The name also
        // decides the format, by its extension.
        const auto saveAs = [&](const QString& name, int scale) {
            const std::string path = QFile::encodeName(folder.filePath(name)).toStdString();
            form->report().setPlotFileChooser(
                [path, scale] { return plot::plotFile(path, scale); });
            form->report().savePlot->trigger();
            return folder.filePath(name);
        };
        const QImage screen = child<app::PaintBox>("rys1")->image();

        // 1x: the figure at the screen's scale, as the 2x halved.
        const QImage once = QImage(saveAs("raport.png", 1)).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(once.size(), figureSize());
        // 2x: redrawn at twice the pixels, ticks added on the left.
        const QImage twice(saveAs("raport@2x.png", 1));
        QCOMPARE(twice.size(), 2 * figureSize());
        const QImage halved =
            twice.convertToFormat(QImage::Format_RGB32)
                .scaled(figureSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Halving the large picture smooths it, so it cannot equal the small one. Fewer than one
        // pixel in 100 may differ clearly, which leaves room for soft edges but not for a shifted
        // or missing part.
        QVERIFY(differingPixels(once, halved) < once.width() * once.height() / 100);

        // SVG: the rings as ellipses at the centres of the canvas's boxes,
        // in the plot's group, which stands right of the ticks' room.
        QFile svg(saveAs("raport.svg", 1));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        const QString xml = QString::fromUtf8(svg.readAll());
        QSet<QString> centres;
        QPoint plotAt;
        // Takes each shifted group with its two numbers and its content. The content is matched up
        // to the first closing tag, across line ends, so the groups do not run together.
        const QRegularExpression group(
            R"re(<g [^>]*transform="matrix\(1,0,0,1,(\d+),(\d+)\)"[^>]*>(.*?)</g>)re",
            QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpression ellipse(
            R"re(<(?:circle|ellipse) cx="([-\d.]+)" cy="([-\d.]+)")re");
        for (auto g = group.globalMatch(xml); g.hasNext();) {
            const auto inGroup = g.next();
            if (inGroup.captured(1) == "0") // the legend's ring stands in the figure itself
                continue;
            for (auto m = ellipse.globalMatch(inGroup.captured(3)); m.hasNext();) {
                const auto match = m.next();
                // The centres are noted in the plot's own coordinates, since the shift stands on
                // the group. They can thus be compared with the places of the rings on the screen.
                centres << match.captured(1) + "," + match.captured(2);
                plotAt = QPoint(inGroup.captured(1).toInt(), inGroup.captured(2).toInt());
            }
        }
        // (1, 1), (3, 3) and (2, 2.5): boxes (54, 183, 58, 187),
        // (249, 34, 253, 38) and (152, 72, 156, 76).
        QCOMPARE(centres, (QSet<QString>{"56,185", "251,36", "154,74"}));
        // The y numbers and the turned y name left of it, and no more.
        const plot::DrawnExtent drawn = plot::drawnExtent(form->plotFrame(), '.');
        // The extent's left side is negative, as the numbers stand left of the plot's area. Adding
        // it to the place of the area gives the free room before them, which has to hold the
        // turned name and little more.
        QVERIFY2(plotAt.x() + drawn.left >= 12 && plotAt.x() + drawn.left <= 30,
                 qPrintable(QString::number(plotAt.x())));
        // The 2x PNG: white around the plot, a ring dark where it stands.
        QCOMPARE(twice.pixel(1, 1) & 0xFFFFFFu, 0xFFFFFFu);
        // Column 55 and row 183 are on the edge of the ring of (1, 1), as in the test of the
        // screen's image; here they are shifted by the place of the area and doubled.
        QVERIFY(qGray(twice.pixel(2 * (plotAt.x() + 55), 2 * (plotAt.y() + 183))) < 128);
        // The axes from MoveTo(37, 200), LineTo(280, 200) and LineTo(37, 10),
        // between pixel centres.
        QVERIFY(xml.contains(R"(points="37.5,200.5 280.5,200.5 ")"));
        QVERIFY(xml.contains(R"(points="37.5,200.5 37.5,10.5 ")"));

        // PDF: rendered back, it shows the screen's picture beside its ticks.
        const QString pdf = saveAs("raport.pdf", 1);
        QProcess render;
        render.start("pdftoppm",
                     {"-r", "72", "-png", "-singlefile", pdf, folder.filePath("strona")});
        QVERIFY2(render.waitForFinished(30000) && render.exitCode() == 0,
                 "pdftoppm (Debian poppler-utils) failed");
        const QImage page =
            QImage(folder.filePath("strona.png")).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(page.size(), figureSize());
        int differing = 0;
        // Down to the x axis's numbers: below them the x name takes the
        // place; across what the figure shows of the area.
        const int shownWidth = std::min(364, page.width() - plotAt.x());
        QVERIFY(shownWidth >= drawn.right);
        // Compares the page with the screen's picture pixel by pixel, with the screen's shifted to
        // its place on the page. One pixel in 50 may differ, since the two are drawn by different
        // programs.
        for (int y = 0; y < 220; ++y)
            for (int x = 0; x < shownWidth; ++x) {
                const QColor a(screen.pixel(x, y)), b(page.pixel(x + plotAt.x(), y + plotAt.y()));
                differing += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) > 160;
            }
        QVERIFY2(differing < 364 * 220 / 50,
                 qPrintable(QString::number(differing) + " pixels differ"));

        // A file that cannot be written is reported, and nothing else breaks.
        saveAs("brak/raport.png", 1);
        QCOMPARE(errors->shown.size(), 1);
        QVERIFY(errors->shown[0].startsWith("regresja|Nie można zapisać wykresu w pliku"));
    }

    // The worked example's scattered points, typed with the separator.
    regression::FitRecord drawAndFitScatteredPoints(char separator) {
        // Types the four points of the worked example, draws and fits them, and builds the same
        // fit once more without the window. The record returned lets a test compare what the
        // window or a page shows with values computed from the same points.
        form->setDecimalSeparator(separator);
        const char* ys[] = {"2", "4.1", "5.9", "8.2"};
        regression::FitRecord record;
        for (int row = 1; row <= 4; ++row) {
            std::string y = ys[row - 1];
            // The numbers are written here with a full stop and changed to the separator wanted,
            // so that cell and window agree. The same text is then converted for the record, and
            // both start from equal values.
            std::replace(y.begin(), y.end(), '.', separator);
            typePoint(row, std::to_string(row).c_str(), y.c_str());
            record.xs.push_back(row);
            record.ys.push_back(points::StrToFloat(y, separator));
        }
        click("Button1");
        click("Button2");
        record.firstRow = 1;
        record.lastRow = 4;
        record.fit = regression::fitLine(record.xs, record.ys);
        return record;
    }

    // The page's text as a reader sees it: only what lies inside the media
    // box, as pdftotext lays it out.
    static QString textInsidePage(const QString& pdf) {
        QProcess info;
        // The page size is needed in points, because pdftotext at 72 dots per inch measures its
        // window in the same unit. Text that was printed beyond the edge of the paper is then
        // missing from the result, as it would be on paper.
        info.start("pdfinfo", {pdf});
        if (!info.waitForFinished(30000) || info.exitCode() != 0)
            qFatal("pdfinfo (Debian poppler-utils) failed");
        const auto size = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)")
                              .match(QString::fromUtf8(info.readAllStandardOutput()));
        if (!size.hasMatch())
            qFatal("pdfinfo gave no page size");
        QProcess text;
        text.start("pdftotext", {"-layout", "-r", "72", "-x", "0", "-y", "0", "-W",
                                 QString::number(int(size.captured(1).toDouble())), "-H",
                                 QString::number(int(size.captured(2).toDouble())), pdf, "-"});
        if (!text.waitForFinished(30000) || text.exitCode() != 0)
            qFatal("pdftotext (Debian poppler-utils) failed");
        return QString::fromUtf8(text.readAllStandardOutput());
    }

    void printsEveryNumberOfTheBlockInsideThePage() {
        for (const char separator : {',', '.'})
            for (const auto pageSize : {QPageSize::A4, QPageSize::Letter}) {
                // Four runs, for two separators and two sizes of paper, each with its own window.
                // cleanup() at the end of each closes that window before the next one opens.
                init();
                const regression::FitRecord record = drawAndFitScatteredPoints(separator);
                QVERIFY(errors->shown.isEmpty());
                QTemporaryDir folder;
                const QString pdf = folder.filePath("wydruk.pdf");
                {
                    // The block ends the printer's life, and with it the writing of the file,
                    // before the text is read from it.
                    QPrinter printer(QPrinter::HighResolution);
                    printToPdf(printer, pdf);
                    printer.setPageSize(QPageSize(pageSize));
                    form->report().paintReport(printer);
                }
                const QStringList lines = textInsidePage(pdf).split('\n');
                // The heading first, then the figure with its legend's line,
                // then the block.
                const QString page = lines.join('\n');
                QVERIFY2(lines.value(0).trimmed() == "Regresja liniowa", qPrintable(page));
                const QString legend = separator == ',' ? "dopasowanie: y = 2,040·x - 0,05"
                                                        : "dopasowanie: y = 2.040·x - 0.05";
                // The legend is above the block of results, so its text has to come first on the
                // page. The figures in it use the same separator as the rest.
                QVERIFY2(page.indexOf(legend) > 0 &&
                             page.indexOf(legend) < page.indexOf("Liczba punktów"),
                         qPrintable(page));
                // No LaTeX source on paper.
                QVERIFY2(!page.contains("\\pm") && !page.contains('$'), qPrintable(page));
                // Each row of the printed block on one line: its label
                // first, then every value in order (the bounds as the report
                // lines round them).
                for (const auto& row : regression::resultsRows(record, separator, {},
                                                               regression::ResultsFor::Paper)) {
                    QStringList cells;
                    for (const auto& cell : row)
                        if (!cell.text.empty())
                            cells << QRegularExpression::escape(QString::fromStdString(cell.text));
                    // Between the cells any amount of space may stand, as the columns are spread
                    // over the page, but nothing else. The texts are escaped, since full stops,
                    // brackets and plus signs would have a meaning in a pattern.
                    const QRegularExpression shown("^\\s*" + cells.join("\\s+") + "\\s*$");
                    bool found = false;
                    for (const QString& line : lines)
                        found = found || shown.match(line).hasMatch();
                    QVERIFY2(found, qPrintable(cells.join(" ") + " not on the page:\n" +
                                               lines.join('\n')));
                }
                cleanup();
            }
    }

    // y near 1e16: the ticks' steps are 2 where a double can hold them; a
    // copy, a file and a print of that plot end, and so does the program's
    // run of them.
    void exportsAndPrintsAPlotOfHugeNearlyEqualValues() {
        // At this size neighbouring doubles are 2 apart, so the three values are just distinct. A
        // step of 1 between ticks could be added without any change of the sum, and a loop over
        // such ticks would not end.
        typePoint(1, "1", "10000000000000000");
        typePoint(2, "2", "10000000000000002");
        typePoint(3, "3", "10000000000000004");
        click("Button1");
        form->report().copyPlot->trigger();
        // Room on the left for "1.0000000000000002E16", 95 pixels left of the area.
        QCOMPARE(plot::drawnExtent(form->plotFrame(), '.').left, -95);
        QCOMPARE(QGuiApplication::clipboard()->image().size(), 2 * figureSize());
        QTemporaryDir folder;
        // Each format goes its own way through the drawing, so each is tried; the size of the file
        // shows that the save came to an end and wrote something.
        for (const char* name : {"duze@2x.png", "duze.svg", "duze.pdf"}) {
            const std::string path = QFile::encodeName(folder.filePath(name)).toStdString();
            form->report().setPlotFileChooser([path] { return plot::plotFile(path, 1); });
            form->report().savePlot->trigger();
            QVERIFY2(QFileInfo(folder.filePath(name)).size() > 0, name);
        }
        QPrinter printer(QPrinter::HighResolution);
        printToPdf(printer, folder.filePath("wydruk.pdf"));
        form->report().paintReport(printer);
        QVERIFY(errors->shown.isEmpty());
    }

    // The question comes for the name the file gets, its extension added;
    // a failed export or print to a file tells why in Polish and leaves no
    // file behind.
    void exportsAskForTheFinalNameAndTellWhyTheyFail() {
        // Kept as a plain pointer besides the window's ownership, so the test can change the
        // answer between two saves and read what was asked.
        auto* question = new AnsweringQuestion;
        form->setDialogs(std::make_unique<AnsweringDialog>(), std::make_unique<AnsweringDialog>(),
                         std::unique_ptr<platform::Question>(question));
        drawAndFitThreePoints();
        QTemporaryDir folder;
        const std::string chosen = QFile::encodeName(folder.filePath("wykres")).toStdString();
        writeFile(folder.filePath("wykres.png"), "old");
        // The name chosen has no extension. The program adds ".png", and that file exists, so the
        // question has to name the file that would really be replaced.
        form->report().setPlotFileChooser([chosen] { return plot::plotFile(chosen, 2); });
        question->yes = false;
        form->report().savePlot->trigger();
        QCOMPARE(question->asked.size(), 1u);
        QCOMPARE(QString::fromStdString(question->asked[0]),
                 QString::fromStdString("Plik „" + chosen +
                                        ".png” już istnieje.\nCzy zastąpić go nowym?"));
        // The three bytes of "old" are still there after the answer "no".
        QCOMPARE(QFileInfo(folder.filePath("wykres.png")).size(), 3); // kept
        question->yes = true;
        form->report().savePlot->trigger();
        const QImage saved(folder.filePath("wykres.png"));
        QCOMPARE(saved.size(), 2 * figureSize());
        // 192 dots per inch divided by 0.0254 metres is 7559 dots per metre. A document that
        // honours it shows the doubled picture at its single size.
        QCOMPARE(saved.dotsPerMeterX(), 7559); // 192 dpi: printed at the 1x size
        QCOMPARE(saved.dotsPerMeterY(), 7559);

        // A full disk: the export and the print say so and leave no file.
        files::systemCalls().write = [](int, const void*, size_t) -> ssize_t {
            errno = ENOSPC;
            return -1;
        };
        const std::string pdf = QFile::encodeName(folder.filePath("raport.pdf")).toStdString();
        form->report().setPlotFileChooser([pdf] { return plot::plotFile(pdf, 1); });
        form->report().savePlot->trigger();
        QPrinter printer(QPrinter::HighResolution);
        printToPdf(printer, folder.filePath("wydruk.pdf"));
        QString printFailure;
        // printPage() does not show its error itself but throws it, so the test catches it here.
        // The text has no full stop at its end, unlike the one the error display received for the
        // export.
        try {
            form->report().printPage(printer); // the preview runs it through the error display
        } catch (const platform::EInOutError& e) {
            printFailure = QString::fromStdString(e.message());
        }
        files::systemCalls() = files::realSystemCalls();
        QCOMPARE(errors->shown,
                 QStringList{QString::fromStdString("regresja|Nie można zapisać wykresu w pliku „" +
                                                    pdf + "”: brak miejsca na dysku.")});
        QCOMPARE(printFailure, "Nie można zapisać wydruku w pliku „" +
                                   folder.filePath("wydruk.pdf") + "”: brak miejsca na dysku");
        // Hidden files are listed as well, so a temporary file left under a hidden name would be
        // noticed too.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"wykres.png"});
        // The same print with room on the disk: the whole page.
        form->report().printPage(printer);
        QVERIFY(textInsidePage(folder.filePath("wydruk.pdf")).contains("Liczba punktów"));
    }

    // Without the print and export module beside the program, an SVG save
    // and the print say in Polish which file is missing, and the window goes
    // on: PNG and PDF still save, and once the module is there again, so
    // does the SVG.
    void aMissingPrintModuleIsToldAndTheWindowGoesOn() {
        drawAndFitThreePoints();
        QTemporaryDir empty;
        QTemporaryDir folder;
        app::setPrintModuleFolder(empty.path());
        // Found again by the tests after this one, whatever this one finds.
        const auto found = qScopeGuard(
            [] { app::setPrintModuleFolder(QStringLiteral(REGRESJA_PRINT_MODULE_FOLDER)); });
        const std::string missing =
            "regresja|Nie można wczytać modułu drukowania i eksportu do SVG „" +
            QFile::encodeName(QDir(empty.path()).filePath("print_export.so")).toStdString() +
            "”: nie ma takiego pliku; zainstaluj ponownie pakiet regresja.";
        // The size of a file that does not exist is 0, so one number tells a failed save from a
        // successful one.
        const auto saveAs = [&](const char* name) {
            const std::string path = QFile::encodeName(folder.filePath(name)).toStdString();
            form->report().setPlotFileChooser([path] { return plot::plotFile(path, 1); });
            form->report().savePlot->trigger();
            return QFileInfo(folder.filePath(name)).size();
        };
        QCOMPARE(saveAs("wykres.svg"), 0);
        QVERIFY(saveAs("wykres.pdf") > 0); // the toolkit writes PDF itself
        QVERIFY(form->report().print->isEnabled());
        form->report().print->trigger();
        QCOMPARE(errors->shown,
                 (QStringList{QString::fromStdString(missing), QString::fromStdString(missing)}));
        // While the preview is open, its own print key is in use and the window's action is off.
        // It has to be on again even though the preview could not be opened.
        QVERIFY(form->report().print->isEnabled()); // the window's Ctrl+P is its own again
        QVERIFY(saveAs("wykres.png") > 0);
        app::setPrintModuleFolder(QStringLiteral(REGRESJA_PRINT_MODULE_FOLDER));
        // The module is looked for again at the next use; an earlier failure is not remembered.
        QVERIFY(saveAs("wykres.svg") > 0);
        QCOMPARE(errors->shown.size(), 2);
    }

    // A load that takes long shows its progress; "Anuluj" leaves the table
    // and every box as they were.
    void aLongLoadCanBeCancelled() {
        QTemporaryDir folder;
        const QString name = writeFile(folder.filePath("wielki.dat"), "7 8\r\n");
        // The file is lengthened without writing any data, so on a file system with sparse files
        // it takes almost no room. Reading it through would take long enough for the progress to
        // appear.
        QVERIFY(QFile::resize(name, qint64(20) << 30)); // 20 GiB, sparse: blanks to the end
        form->setDialogs(std::make_unique<AnsweringDialog>(QFile::encodeName(name).toStdString()),
                         std::make_unique<AnsweringDialog>(),
                         std::make_unique<AnsweringQuestion>());
        typePoint(1, "1", "2");
        const QString count = text("ilpunk");
        bool shown = false;
        QTimer cancel;
        QElapsedTimer waited;
        waited.start();
        // Looks every 20 ms for the progress dialog, notes whether it is as it should be and
        // presses its button. If none comes within 30 seconds, the program is ended, because the
        // load would otherwise go on reading blanks.
        connect(&cancel, &QTimer::timeout, [&] {
            if (auto* progress =
                    qobject_cast<QProgressDialog*>(QApplication::activeModalWidget())) {
                // From its first display it tells a real value, never the
                // toolkit's "none yet" (-1).
                shown = progress->isVisible() &&
                        progress->findChild<QPushButton*>()->text() == QStringLiteral("Anuluj") &&
                        progress->value() >= 0;
                progress->findChild<QPushButton*>()->click();
            } else if (waited.elapsed() > 30000) {
                qFatal("no progress dialog within 30 s");
            }
        });
        cancel.start(20);
        click("Button3");
        cancel.stop();
        QVERIFY(shown);
        QVERIFY(errors->shown.isEmpty());
        // The file begins with "7 8", so the "1" and "2" still in the cells show that no part of
        // the load was written to the table before it was cancelled.
        QCOMPARE(QString::fromStdString(form->table().cell(1, 1)), QStringLiteral("1"));
        QCOMPARE(QString::fromStdString(form->table().cell(2, 1)), QStringLiteral("2"));
        QCOMPARE(text("ilpunk"), count);
        QCOMPARE(text("plik"), QString());
    }

    // Whatever a report action throws, memory included, reaches the error
    // display and the window goes on.
    void reportActionsThatFailShowTheirMessage() {
        RecordedErrors shown;
        // The report actions are built here without a window: these functions stand for the
        // window's fit, its plot and its way of running commands, so each can be made to fail at
        // will.
        app::ReportActions::Sources sources;
        const regression::FitRecord record = drawAndFitScatteredPoints('.');
        // The functions have to work while the actions are being created, and fail afterwards.
        // They hold it by reference, so setting it later is enough.
        bool failing = false; // once the actions stand ready
        sources.fit = [&]() -> const regression::FitRecord* {
            if (failing)
                throw std::bad_alloc();
            return &record;
        };
        sources.picture = [&]() -> std::optional<app::PlotPicture> {
            if (failing)
                throw platform::EInOutError("Nie można narysować");
            return std::nullopt;
        };
        // Runs each command through the same wrapper as the window, which turns exceptions into
        // messages. They go into a list of their own, apart from the one of the window.
        sources.run = [&](const std::function<void()>& command) {
            app::runCommand(shown, "regresja", command);
        };
        QWidget owner;
        app::ReportActions actions(&owner, sources);
        failing = true;
        for (QAction* action :
             {actions.copyResults, actions.copyPlot, actions.savePlot, actions.residuals}) {
            // Enabled by hand, because with no plot to offer the actions may be disabled, and a
            // disabled action does nothing when triggered.
            action->setEnabled(true);
            action->trigger();
        }
        // The preview asks for its page as it opens; the page cannot be had.
        QTimer::singleShot(0, [] {
            if (QWidget* preview = QApplication::activeModalWidget())
                preview->close();
        });
        actions.print->setEnabled(true);
        actions.print->trigger();
        const QString outOfMemory = "regresja|Out of memory.\nZabrakło pamięci: polecenie "
                                    "przerwano, a okno działa dalej.";
        // The order is that of the actions above. Copying the results and the residuals ask for
        // the fit and run out of memory; copying and saving the plot ask for the picture and fail
        // with the other error, which gains its full stop on the way.
        QCOMPARE(shown.shown.value(0), outOfMemory);
        QCOMPARE(shown.shown.value(1), QStringLiteral("regresja|Nie można narysować."));
        QCOMPARE(shown.shown.value(2), QStringLiteral("regresja|Nie można narysować."));
        QCOMPARE(shown.shown.value(3), outOfMemory);
        // The preview may ask for its page more than once, so there can be more messages than
        // five; the fifth is the first from printing.
        QVERIFY(shown.shown.size() >= 5);
        QCOMPARE(shown.shown.value(4), QStringLiteral("regresja|Nie można narysować."));
        // The window's own table is as it was.
        QCOMPARE(QString::fromStdString(form->table().cell(2, 2)), QStringLiteral("4.1"));
    }

    // A file whose values need 16 or 17 digits: the table keeps them, and
    // the window's fit shows what the command line prints for the file.
    void aLoadedFileFitsAsOnTheCommandLine() {
        form->setDecimalSeparator(',');
        QTemporaryDir folder;
        const QString name =
            writeFile(folder.filePath("dokladne.dat"), "1000000000000001 3000000000000003\n"
                                                       "1000000000000002 3000000000000006\n"
                                                       "1000000000000003 3000000000000009\n"
                                                       "1000000000000007 3000000000000021.5\n"
                                                       "0.30000000000000004 0.1\n");
        form->openFile(QFile::encodeName(name).toStdString());
        QVERIFY(errors->shown.isEmpty());
        // All 16 digits are in the cell. With the usual 15, the first rows would be rounded to
        // other values and the window would fit different points from those in the file.
        QCOMPARE(QString::fromStdString(form->table().cell(1, 1)),
                 QStringLiteral("1,000000000000001E15"));
        QCOMPARE(QString::fromStdString(form->table().cell(1, 5)),
                 QStringLiteral("0,30000000000000004"));
        QCOMPARE(QString::fromStdString(form->table().cell(2, 3)),
                 QStringLiteral("3,000000000000009E15"));
        // The first range has the four large values alone; the second adds the small fifth point,
        // which stretches x over many orders of magnitude.
        for (const auto& [from, to] : {std::pair{"1", "4"}, std::pair{"1", "5"}}) {
            child<QLineEdit>("ppocz")->setText(from);
            child<QLineEdit>("pkon")->setText(to);
            click("Button2");
            QVERIFY(errors->shown.isEmpty());
            batch::Range range;
            range.from = std::stoi(from);
            range.to = std::stoi(to);
            // Asks the command line's code for the same rows in the window's own format and
            // separator, so that the texts can be compared as they stand, without rounding again.
            const batch::Result batch = batch::fitFile(QFile::encodeName(name).toStdString(), range,
                                                       batch::Format::Window, ',');
            QVERIFY(batch.ok);
            QMap<QString, QString> printed;
            // Each line has a key, a tab and a value. Lines without a tab, or with nothing in
            // front of it, are passed over.
            for (const QString& line : QString::fromStdString(batch.text).split('\n'))
                if (const int tab = line.indexOf('\t'); tab > 0)
                    printed[line.left(tab)] = line.mid(tab + 1);
            QCOMPARE(child<QLabel>("Label11")->text().trimmed(), printed["A"]);
            QCOMPARE(child<QLabel>("Label8")->text().trimmed(), printed["sA"]);
            QCOMPARE(child<QLabel>("Label9")->text().trimmed(), printed["B"]);
            QCOMPARE(child<QLabel>("Label13")->text().trimmed(), printed["sB"]);
            QCOMPARE(text("poziom"), printed["r"]);
            QCOMPARE(text("ilpunk"), printed["n"]);
        }
        QCOMPARE(child<QLabel>("Label11")->text().trimmed(), QStringLiteral("3,000E+0"));
    }

    void theResidualsWindowFollowsEachFit() {
        drawAndFitThreePoints();
        form->report().residuals->trigger();
        auto* window = form->findChild<app::ResidualsWindow*>();
        QVERIFY(window && window->isVisible());
        QVERIFY(window->isWindow());
        // The table's columns are the row number, x, y, the fitted y and the residual; the third
        // point is (2, 2.5), so its x reads "2".
        auto* table = window->findChild<QTableWidget*>("resztyTabela");
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(table->item(2, 1)->text(), QStringLiteral("2"));
        // A screen reader hears each value with its column's name.
        QAccessibleInterface* cells = QAccessible::queryAccessibleInterface(table);
        QVERIFY(cells && cells->tableInterface());
        QAccessibleInterface* cell = cells->tableInterface()->cellAt(2, 1);
        QVERIFY(cell);
        // A screen reader that lands on a single cell gets no header with it, so the cell's name
        // has to contain the column's.
        QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("x: 2"));
        window->copy();
        QVERIFY(QGuiApplication::clipboard()->text().startsWith(
            "Nr\tx\ty\ty dopasowane\treszta\n1\t1\t1\t"));
        // A later fit over rows 2 to 4 updates it.
        typePoint(4, "4", "4");
        child<QLineEdit>("ppocz")->setText("2");
        child<QLineEdit>("pkon")->setText("4");
        click("Button2");
        // The same window is used again: there are still three rows, but the first is now row 2 of
        // the main table, whose x is 3.
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(table->item(0, 1)->text(), QStringLiteral("3"));
        window->close();
    }

    // Points in rows 2, 3, 5 and 7: the residuals' "Nr" is the row, each
    // value is shown with at most 6 significant digits, the copy keeps all.
    void theResidualsReadAsTheTableWithSixDigits() {
        form->setDecimalSeparator(',');
        const char* ys[] = {"2", "4,1", "5,9", "8,2"};
        const int rows[] = {2, 3, 5, 7};
        for (int i = 0; i < 4; ++i)
            typePoint(rows[i], std::to_string(i + 1).c_str(), ys[i]);
        click("Button1");
        // The draw has set the last row to 4, the number of points, but the points go down to row
        // 7. Without this the fit would leave out the ones in rows 5 and 7.
        child<QLineEdit>("pkon")->setText("7");
        click("Button2");
        QVERIFY(errors->shown.isEmpty());
        form->report().residuals->trigger();
        auto* window = form->findChild<app::ResidualsWindow*>();
        QVERIFY(window);
        auto* table = window->findChild<QTableWidget*>("resztyTabela");
        QStringList numbers, residuals;
        for (int row = 0; row < table->rowCount(); ++row) {
            numbers << table->item(row, 0)->text();
            residuals << table->item(row, 4)->text();
        }
        QCOMPARE(numbers, (QStringList{"2", "3", "5", "7"}));
        // The line is y = 2.04x - 0.05, so the fitted values are 1.99, 4.03, 6.07 and 8.11, and
        // the residuals 0.01, 0.07, -0.17 and 0.09. The table shows a true minus sign.
        QCOMPARE(residuals, (QStringList{"0,01", "0,07", "−0,17", "0,09"}));
        window->copy();
        const QStringList copied = QGuiApplication::clipboard()->text().split('\n');
        // The copy gives the difference as the computer holds it, not rounded to 0,01, and with a
        // plain hyphen for the minus, so that a spreadsheet can go on calculating with it.
        QCOMPARE(copied.value(1), QStringLiteral("2\t1\t2\t1,99\t0,00999999999999996"));
        QVERIFY2(copied.value(3).startsWith("5\t3\t5,9\t6,07\t-0,1699999999999"),
                 qPrintable(copied.value(3)));
        window->close();
    }

    // The residual plot: numbers on both axes, and its own figure copied and
    // saved from its menu, its axes named after the main figure's.
    void theResidualPlotHasNumbersAndItsOwnFigure() {
        drawAndFitScatteredPoints('.');
        form->report().residuals->trigger();
        auto* window = form->findChild<app::ResidualsWindow*>();
        QVERIFY(window);
        auto* plotWidget = window->findChild<QWidget*>("residualPlot");
        QStringList entries;
        for (QAction* action : plotWidget->actions())
            entries << action->text();
        QCOMPARE(entries, (QStringList{"Kopiuj wykres", "Zapisz wykres…"}));

        QTemporaryDir folder;
        const std::string path = QFile::encodeName(folder.filePath("reszty.svg")).toStdString();
        // The residuals window saves through the report's chooser, so setting that one decides
        // where its figure goes as well.
        form->report().setPlotFileChooser([path] { return plot::plotFile(path, 1); });
        window->saveFigure->trigger();
        QFile svg(folder.filePath("reszty.svg"));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        QDomDocument document;
        QVERIFY(document.setContent(svg.readAll()));
        QStringList texts;
        const QDomNodeList nodes = document.elementsByTagName("text");
        for (int i = 0; i < nodes.size(); ++i)
            texts << nodes.at(i).toElement().text().trimmed();
        // No texts were set, so the names are the defaults, and the y axis says that it shows the
        // residual of y.
        QVERIFY2(texts.contains("reszta: y") && texts.contains("x"), qPrintable(texts.join("|")));
        // x from 1 to 4 and residuals within ±0.2: numbers of both.
        QVERIFY2(texts.contains("2") && texts.contains("3"), qPrintable(texts.join("|")));
        QVERIFY2(texts.contains("0") && texts.contains("-0.1"), qPrintable(texts.join("|")));

        QGuiApplication::clipboard()->clear();
        window->copyFigure->trigger();
        // The size comes from the residuals' own figure and not the main one, so a copy of the
        // wrong plot would normally be noticed.
        QCOMPARE(QGuiApplication::clipboard()->image().size(),
                 2 * app::reportSize(window->figure(form->report().figureText())));
        QVERIFY(errors->shown.isEmpty());
        window->close();
    }

    // 99 points of offset data: every text of the residuals' table whole on
    // one line; Escape and Ctrl+W close the window; it opens beside the main
    // window where there is room, else over its right part, on the screen.
    void theResidualsWindowIsReadable() {
        // The x values have 14 digits and the y values up to 17, so the columns have to be much
        // wider than for simple numbers.
        for (int row = 1; row <= 99; ++row)
            typePoint(row, QByteArray::number(1e13 + row, 'f', 0).constData(),
                      QByteArray::number(0.5 * row + (row % 7) * 0.013, 'g', 17).constData());
        click("Button1");
        click("Button2");
        QVERIFY(errors->shown.isEmpty());
        form->report().residuals->trigger();
        auto* window = form->findChild<app::ResidualsWindow*>();
        QVERIFY(window && window->isVisible());
        auto* table = window->findChild<QTableWidget*>("resztyTabela");
        QCOMPARE(table->rowCount(), 99);
        for (int row = 0; row < table->rowCount(); ++row)
            for (int col = 0; col < table->columnCount(); ++col) {
                const QString text = table->item(row, col)->text();
                // Measured with the table's font: a text wider than its column would be shortened
                // or broken into a second line.
                QVERIFY2(table->fontMetrics().horizontalAdvance(text) <= table->columnWidth(col),
                         qPrintable(text));
            }
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(table, Qt::Key_Escape);
        QVERIFY(!window->isVisible());
        // A closed window can be shown again, so Escape hides it and does not destroy it; Ctrl+W
        // is then tried on the same one.
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(table, Qt::Key_W, Qt::ControlModifier);
        QVERIFY(!window->isVisible());

        const QRect area(0, 0, 1280, 900);
        // The window is 460 wide. To the right of 250 + 883 = 1133 there are only 147 columns
        // left, so it is placed with its right edge at 1133, which gives 673.
        QCOMPARE(app::besideWindow(QRect(250, 101, 883, 690), QSize(460, 420), area),
                 QPoint(250 + 883 - 460, 101)); // no room on the right: over its right part
        // Here the main window ends at 710, and 710 + 460 = 1170 still fits into 1280, so the two
        // stand side by side.
        QCOMPARE(app::besideWindow(QRect(10, 101, 700, 600), QSize(460, 420), area),
                 QPoint(710, 101));
        // There is room on the right, at column 200, but 700 + 420 would go below the screen, so
        // the top moves up to 900 - 420 = 480.
        QCOMPARE(app::besideWindow(QRect(-100, 700, 300, 300), QSize(460, 420), area),
                 QPoint(200, 480)); // kept on the screen
    }

    void closeEndsTheProgram() {
        typePoint(1, "1", "1"); // unsaved points ask nothing
        // No dialog is prepared here: a question about unsaved points would block this click, and
        // the test would not come to its end.
        click("Button4");
        QVERIFY(!form->isVisible());
    }
};

// Supplies main(), which creates the QApplication and runs the slots of the class. The moc output
// is included after it because the class with Q_OBJECT is defined in a source file and not in a
// header.
QTEST_MAIN(WindowTest)
#include "window_test.moc"
