// A user's paths through the real window: typing, clicking, Enter, the
// error box, focus keys and page switching.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <utility>
#include <vector>

#include "Fixture.h"
#include "FormTables.h"
#include "Main.h"
#include "TestMain.h"

namespace {

// Drives the whole window by object name: a code such as "olkv" and a suffix such as "p1" make
// "edit_olkv_p1", and the same code makes "Btn_olkv". Most cases bring a page to the front, fill
// its fields, start a run with a click or a key, and then read the result field, the status bar
// panel or the message boxes that were caught. The boxes come from takeBoxes, so a case that
// provokes a failure collects them before it goes on. Each case and each data row starts in a
// newly opened window, so no text or page choice carries over between them.
const QString kTitle = QStringLiteral("青屿控制阀Cv/Kv值流量系数计算(V1.0)");

// One field to fill. The field member is just the suffix of the object name, so "p1" means
// edit_olkv_p1 on one page and edit_nlkv_p1 on another.
struct Input {
    const char* field;
    const char* text;
};

// The ways to start a calculation. Enter is sent as Key_Return, and KeypadEnter as Key_Enter with
// the keypad modifier, because Qt reports the two keys differently and both must work.
enum class Run { Click, Enter, KeypadEnter };

// Worked examples of the calculations, typed into their pages.
struct Example {
    // Names the data row in the test output.
    const char* name;
    // Object name of the calculation page, which has to be showing before its button or the Enter
    // key can be used.
    const char* sheet;
    // The middle part of the page's object names: "olkv" gives edit_olkv_p1, edit_olkv_result and
    // Btn_olkv.
    const char* code;
    // Typed in this order, so the focus is in the last of these fields when the run starts.
    std::vector<Input> inputs;
    Run run;
    // The exact text of the result field, padding included. Values below ten carry a leading
    // space, as in " 6.52", and dropping it from a row makes the comparison fail.
    const char* result;
};

// Built once at the first call and then shared, so an index handed out by examples_data still
// names the same row in the test. The rows cover TabSheet5 to TabSheet12, with TabSheet6 taken
// twice for its choked and normal results, and each way of starting a run occurs at least once.
const std::vector<Example>& examples() {
    static const std::vector<Example> rows = {
        {"liquid old", "TabSheet5", "olkv", {{"p1", "600"}, {"p2", "400"}, {"q", "25"}, {"r", "1"}}, Run::Click,
            "17.68"},
        {"liquid new, choked", "TabSheet6", "nlkv",
            {{"p1", "500"}, {"p2", "100"}, {"q", "10"}, {"r", "1"}, {"fl", "0.75"}, {"pc", "400"}, {"pv", "100"}},
            Run::Enter, " 6.52"},
        {"liquid new, normal", "TabSheet6", "nlkv",
            {{"p1", "500"}, {"p2", "400"}, {"q", "10"}, {"r", "1"}, {"fl", "0.75"}, {"pc", "400"}, {"pv", "100"}},
            Run::Click, "10.00"},
        {"gas old, normal", "TabSheet7", "oqkv",
            {{"p1", "500"}, {"p2", "400"}, {"qn", "190"}, {"rn", "1.25"}, {"t", "20"}}, Run::KeypadEnter, " 3.19"},
        {"gas new, choked", "TabSheet8", "nqkv",
            {{"p1", "500"}, {"p2", "250"}, {"qn", "100"}, {"rn", "1.25"}, {"t", "20"}, {"fl", "0.9"}}, Run::Click,
            " 1.33"},
        {"saturated old, choked", "TabSheet9", "obhqt", {{"p1", "400"}, {"p2", "100"}, {"gs", "276"}}, Run::Enter,
            " 5.00"},
        {"saturated new, choked", "TabSheet10", "nbhqt", {{"p1", "400"}, {"p2", "100"}, {"gs", "500"}, {"fl", "0.9"}},
            Run::Click, "10.09"},
        {"superheated old", "TabSheet11", "ogrqt", {{"p1", "500"}, {"p2", "400"}, {"gs", "800"}, {"tsh", "100"}},
            Run::Click, "18.83"},
        {"superheated new, choked", "TabSheet12", "ngrqt",
            {{"p1", "400"}, {"p2", "100"}, {"gs", "500"}, {"tsh", "100"}, {"fl", "0.9"}}, Run::Enter, "11.40"},
    };
    return rows;
}

// Joins the parts with underscores: "olkv" and "p1" give "edit_olkv_p1". The bytes belong to the
// returned array, so a caller that needs them beyond one statement must keep the array itself.
QByteArray fieldName(const char* code, const char* suffix) { return QByteArray("edit_") + code + '_' + suffix; }

}  // namespace

class PathTest : public WindowFixture {
    Q_OBJECT

private slots:
    // QtTest calls this before each test function and also before each data row, so the rows of
    // examples do not see one another's input.
    void init() { openWindow(); }
    void cleanup() { closeWindow(); }

    void startState();
    void examples_data();
    void examples();
    void enterAtStartFailsAtP1();
    void failureKeepsResultAndNextRunWorks();
    void modifiedEnterRunsNothing_data();
    void modifiedEnterRunsNothing();
    void hiddenPageNeverRuns();
    void escapeRunsNothing();
    void ctrlTabSwitchesTopPages_data();
    void ctrlTabSwitchesTopPages();
    void switchingKeepsPagesAndTexts();
    void typedResultStaysUntilSuccess();
    void commaSeparator();
    void longPasteKeptWhole();
    void contextMenuInChinese();
    void errorBoxButtonInChinese();
    void resultPanel();
    void hiddenPageBuiltWhenFirstShown();

private:
    void fill(const char* code, const std::vector<Input>& inputs);
};

// Fills just the fields that are listed and leaves the others as they are. Later steps use this to
// change a single value, such as q, between two runs.
void PathTest::fill(const char* code, const std::vector<Input>& inputs) {
    // The temporary name lives until the end of the full expression, so the pointer from constData
    // stays valid throughout the call to type.
    for (const Input& input : inputs) type(fieldName(code, input.field).constData(), QString::fromLatin1(input.text));
}

// The window must open with the focus on the top tab row, which enterAtStartFailsAtP1 builds on
// when it presses Enter straight away.
void PathTest::startState() {
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(pageControl()->tabBar()));
    QCOMPARE(pageControl()->currentIndex(), 0);
    QVERIFY(widget("TabSheet5")->isVisible());
    for (const char* sheet : {"TabSheet7", "TabSheet10", "TabSheet11"}) {
        QWidget* page = widget(sheet);
        // These pages lie under top pages that are not showing, so isVisible would be false even
        // for the right one. The check asks the page's own tab widget instead. That is two parents
        // up, because QTabWidget keeps its pages in an inner stacked widget.
        QCOMPARE(qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget())->currentWidget(), page);
    }
}

void PathTest::examples_data() {
    QTest::addColumn<int>("index");
    // The leading :: is needed because the member slot examples hides the function of the same
    // name inside the class.
    for (int i = 0; i < int(::examples().size()); ++i) QTest::newRow(::examples()[i].name) << i;
}

// Runs one worked example from typing to result. The page is shown first, since the click needs a
// visible button and Enter acts on the showing page.
void PathTest::examples() {
    QFETCH(int, index);
    const Example& row = ::examples()[index];
    showPage(row.sheet);
    fill(row.code, row.inputs);
    const QByteArray result = fieldName(row.code, "result");
    switch (row.run) {
    case Run::Click:
        QTest::mouseClick(find<QAbstractButton>(QByteArray("Btn_").append(row.code).constData()), Qt::LeftButton);
        break;
    case Run::Enter:
        // No field or button is focused by hand here. The key goes to the last field typed into,
        // and the page's button must run from there.
        press(Qt::Key_Return);
        break;
    case Run::KeypadEnter:
        press(Qt::Key_Enter, Qt::KeypadModifier);
        break;
    }
    QCOMPARE(text(result.constData()), QString::fromLatin1(row.result));
}

// Nothing has been typed, so all inputs are empty, yet exactly one box is expected: the first
// failed conversion ends the run instead of reporting field after field. The empty quotes in the
// message are the empty text quoted as it stands.
void PathTest::enterAtStartFailsAtP1() {
    press(Qt::Key_Return);
    const QList<ShownBox> boxes = takeBoxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].caption, kTitle);
    QCOMPARE(boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes[0].text, QStringLiteral("'' is not a valid floating point value."));
    QCOMPARE(boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(text("edit_olkv_result"), QString());
}

// Puts a good result in place, then alternates failing and good runs. A failure must show one box
// and leave the old result, and the run after it must work without a new window.
void PathTest::failureKeepsResultAndNextRunWorks() {
    fill("olkv", {{"p1", "600"}, {"p2", "400"}, {"q", "25"}, {"r", "1"}});
    press(Qt::Key_Return);
    QCOMPARE(text("edit_olkv_result"), QStringLiteral("17.68"));

    struct Failure {
        Input input;
        const char* message;
    };
    // The first entry fails while the text is converted, the others in the arithmetic. With p1 at
    // 600, a p2 of 600 makes p1 - p2 zero and a p2 of 700 makes it -100, and the two cases have
    // different messages.
    const Failure failures[] = {
        {{"q", "25 m3"}, "'25 m3' is not a valid floating point value."},
        {{"p2", "600"}, "Floating point division by zero."},
        {{"p2", "700"}, "Invalid floating point operation."},
    };
    for (const Failure& failure : failures) {
        fill("olkv", {failure.input});
        press(Qt::Key_Return);
        const QList<ShownBox> boxes = takeBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QString::fromLatin1(failure.message));
        QCOMPARE(text("edit_olkv_result"), QStringLiteral("17.68"));
        // Put the field back; the next run starts clean.
        fill("olkv", {{"p1", "600"}, {"p2", "400"}, {"q", "25"}});
        press(Qt::Key_Return);
        QCOMPARE(text("edit_olkv_result"), QStringLiteral("17.68"));
    }
    // The reruns in the loop give the same 17.68 that was already in the field. A negative q is
    // accepted and gives a different text, which shows that a run after the failures really writes
    // its result.
    fill("olkv", {{"q", "-25"}});
    press(Qt::Key_Return);
    QCOMPARE(text("edit_olkv_result"), QStringLiteral("-17.68"));
}

// Four modifier combinations with two keys each make eight rows. Key and modifiers travel as int
// columns and are cast back to their Qt types in the test.
void PathTest::modifiedEnterRunsNothing_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    const std::pair<const char*, Qt::KeyboardModifiers> held[] = {{"Shift", Qt::ShiftModifier},
        {"Ctrl", Qt::ControlModifier}, {"Alt", Qt::AltModifier},
        {"Ctrl+Shift", Qt::ControlModifier | Qt::ShiftModifier}};
    for (const auto& [name, modifiers] : held) {
        QTest::addRow("%s+Return", name) << int(Qt::Key_Return) << int(modifiers);
        // The keypad modifier is added to the held ones, as a real keypad Enter would carry it
        // too.
        QTest::addRow("%s+keypad Enter", name) << int(Qt::Key_Enter) << int(modifiers | Qt::KeypadModifier);
    }
}

// With the fields filled, a run would change the result; with them empty it
// would show a box. Both are watched, from a field, a tab row and a button.
void PathTest::modifiedEnterRunsNothing() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    fill("olkv", {{"p1", "600"}, {"p2", "400"}, {"q", "25"}, {"r", "1"}});
    // All inputs are valid here, so an unwanted run would show itself by writing 17.68 to the
    // empty result field.
    for (const char* focus : {"edit_olkv_q", "Btn_olkv"}) {
        widget(focus)->setFocus();
        press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(text("edit_olkv_result"), QString());
    }
    pageControl()->tabBar()->setFocus();
    // With p1 empty, an unwanted run would show a box instead of a result. Typing moves the focus
    // into the field, so the tab row has to be given the focus again before the key is pressed.
    type("edit_olkv_p1", QString());
    pageControl()->tabBar()->setFocus();
    press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(takeBoxes().isEmpty());
}

// Enter must run the page that is showing and no other. The old liquid page is filled with valid
// values first, so that a stray run of it would leave 17.68 behind.
void PathTest::hiddenPageNeverRuns() {
    fill("olkv", {{"p1", "600"}, {"p2", "400"}, {"q", "25"}, {"r", "1"}});
    showPage("TabSheet6");
    fill("nlkv", {{"p1", "500"}, {"p2", "400"}, {"q", "10"}, {"r", "1"}, {"fl", "0.75"}, {"pc", "400"}, {"pv", "100"}});
    press(Qt::Key_Return);
    QCOMPARE(text("edit_nlkv_result"), QStringLiteral("10.00"));
    QCOMPARE(text("edit_olkv_result"), QString());

    // The gas page with its empty fields runs, and fails; the liquid ones rest.
    type("edit_nlkv_result", QString());
    showPage("TabSheet7");
    press(Qt::Key_Return);
    const QList<ShownBox> boxes = takeBoxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("'' is not a valid floating point value."));
    QCOMPARE(text("edit_olkv_result"), QString());
    QCOMPARE(text("edit_nlkv_result"), QString());
}

// Qt dialogs close on Escape by default. This window must stay open and run nothing, whether a
// field, the tab row or the button has the focus.
void PathTest::escapeRunsNothing() {
    for (QWidget* focus :
        {widget("edit_olkv_p1"), static_cast<QWidget*>(pageControl()->tabBar()), widget("Btn_olkv")}) {
        focus->setFocus();
        press(Qt::Key_Escape);
        QVERIFY(window().isVisible());
    }
    QVERIFY(takeBoxes().isEmpty());
}

void PathTest::ctrlTabSwitchesTopPages_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("step");
    QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << int(Qt::ControlModifier) << 1;
    QTest::newRow("Ctrl+Shift+Backtab") << int(Qt::Key_Backtab) << int(Qt::ControlModifier | Qt::ShiftModifier) << -1;
    // Shift+Tab can arrive as Backtab or as Tab with Shift held, and both forms must step
    // backwards.
    QTest::newRow("Ctrl+Shift+Tab") << int(Qt::Key_Tab) << int(Qt::ControlModifier | Qt::ShiftModifier) << -1;
}

// From inside a sub page, where Qt would switch the sub page control.
void PathTest::ctrlTabSwitchesTopPages() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, step);
    auto* liquid = find<QTabWidget>("PageControl1");
    widget("edit_olkv_q")->setFocus();
    int expected = 0;
    // Five presses go once past the end of the four pages: forwards 1, 2, 3, 0, 1 and backwards 3,
    // 2, 1, 0, 3.
    for (int i = 0; i < 5; ++i) {
        press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Adding 4 keeps the left side from going negative, since C++ gives -1 for -1 % 4. From
        // page 0 a step of -1 gives (0 - 1 + 4) % 4 = 3.
        expected = (expected + step + 4) % 4;
        QCOMPARE(pageControl()->currentIndex(), expected);
        // The liquid page control must stay on its first page, which shows that the key moved the
        // top pages and not the sub pages.
        QCOMPARE(liquid->currentIndex(), 0);
        // Keep the focus inside a sub page control for the next press.
        auto* sub = pageControl()->currentWidget()->findChild<QTabWidget*>();
        sub->currentWidget()->findChild<QLineEdit*>()->setFocus();
    }
}

// Leaves top pages 0 and 1 on sub pages they do not open with, then goes to a third one, so each
// click on a tab is a real change. Coming back must show the same sub page and the same text.
void PathTest::switchingKeepsPagesAndTexts() {
    showPage("TabSheet6");
    // Not a valid number on purpose: spaces, comma and letter must survive, since switching pages
    // neither checks nor tidies a field.
    type("edit_nlkv_q", QStringLiteral(" 12,5x "));
    showPage("TabSheet8");
    type("edit_nqkv_t", QStringLiteral("20"));
    showPage("TabSheet9");
    QTabBar* bar = pageControl()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    QVERIFY(widget("TabSheet6")->isVisible());
    QCOMPARE(text("edit_nlkv_q"), QStringLiteral(" 12,5x "));
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    QVERIFY(widget("TabSheet8")->isVisible());
    QCOMPARE(text("edit_nqkv_t"), QStringLiteral("20"));
}

void PathTest::typedResultStaysUntilSuccess() {
    type("edit_olkv_result", QStringLiteral("my note"));
    // r is left out, so the run fails on an empty field and the note in the result field must
    // stay.
    fill("olkv", {{"p1", "600"}, {"p2", "400"}, {"q", "25"}});
    press(Qt::Key_Return);
    QCOMPARE(takeBoxes().size(), 1);
    QCOMPARE(text("edit_olkv_result"), QStringLiteral("my note"));
    fill("olkv", {{"r", "1"}});
    press(Qt::Key_Return);
    QCOMPARE(text("edit_olkv_result"), QStringLiteral("17.68"));
}

// The user's separator reaches both the parsing and the result text.
void PathTest::commaSeparator() {
    // init has already opened a window with the default separator, so that one is closed before a
    // window with a comma is opened. cleanup closes the new one.
    closeWindow();
    openWindow(',');
    fill("olkv", {{"p1", "600"}, {"p2", "400"}, {"q", "25,0"}, {"r", "1"}});
    press(Qt::Key_Return);
    QCOMPARE(text("edit_olkv_result"), QStringLiteral("17,68"));

    // Under a comma separator the point is not accepted as a second spelling: "1.0" fails, and the
    // earlier 17,68 stays.
    fill("olkv", {{"r", "1.0"}});
    press(Qt::Key_Return);
    const QList<ShownBox> boxes = takeBoxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("'1.0' is not a valid floating point value."));
    QCOMPARE(text("edit_olkv_result"), QStringLiteral("17,68"));
}

// A paste far beyond Qt's usual limit of 32,767 characters reaches the
// calculation whole, and it gives what the command-line tool gives.
void PathTest::longPasteKeptWhole() {
    // 39,997 spaces and three digits make 40,000 characters. The number stands at the very end, so
    // a text cut short would lose it.
    const QString p1 = QString(39997, QLatin1Char(' ')) + QStringLiteral("600");
    fill("olkv", {{"p2", "400"}, {"q", "25"}, {"r", "1"}});
    QGuiApplication::clipboard()->setText(p1);
    // Empties the field and leaves the focus in it, which is where the paste then goes.
    type("edit_olkv_p1", QString());
    press(Qt::Key_V, Qt::ControlModifier);
    // The lengths are compared first, so a cut text is reported as two numbers. The whole strings
    // are compared with QVERIFY, which does not print them.
    QCOMPARE(text("edit_olkv_p1").size(), p1.size());
    QVERIFY(text("edit_olkv_p1") == p1);
    press(Qt::Key_Return);
    QVERIFY(takeBoxes().isEmpty());
#ifdef Q_OS_WIN
    QSKIP("a Windows command line holds at most 32,767 characters: the tool cannot take this text as an argument");
#endif

    QProcess cli;
    // The arguments go to the program as a list with no shell between, so the spaces inside the p1
    // argument arrive intact.
    cli.start(QStringLiteral(KVCALC_CLI), {QStringLiteral("olkv"), QStringLiteral("p1=") + p1, QStringLiteral("p2=400"),
                                              QStringLiteral("q=25"), QStringLiteral("r=1")});
    QVERIFY(cli.waitForFinished(30000));
    QCOMPARE(cli.exitCode(), 0);
    // The tool ends its output with a newline, and chopped(1) removes it before the texts are
    // compared.
    QCOMPARE(text("edit_olkv_result"), QString::fromUtf8(cli.readAllStandardOutput()).chopped(1));
}

// Qt's own texts read as on a Chinese system: the edit boxes' menu.
void PathTest::contextMenuInChinese() {
    auto* edit = find<QLineEdit>("edit_olkv_p1");
    type("edit_olkv_p1", QStringLiteral("600"));
    const QPoint at = edit->rect().center();
    // The event needs the position both in the edit's own coordinates and on the screen, where the
    // menu opens.
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, edit->mapToGlobal(at));
    QApplication::sendEvent(edit, &click);
    // Qt's line edit opens its menu without waiting for it to close, so sendEvent has returned and
    // the menu is the active popup.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    // The texts are copied before the menu is closed, because Qt's line edit menu deletes itself
    // on closing.
    QStringList texts;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator()) texts << action->text();
    menu->close();
    const QString all = texts.join(QLatin1Char('|'));
    // Qt's catalogue writes Undo as 撤消, Windows as 撤销.
    const QRegularExpression chinese(QStringLiteral("^撤[消销].*\\|重做.*\\|剪切.*\\|复制.*\\|粘贴.*\\|删除\\|全选"));
    // The pattern fixes the order of the entries and allows for a mnemonic or shortcut after most
    // names. On a failure the joined texts are printed.
    QVERIFY2(chinese.match(all).hasMatch(), qPrintable(all));
    for (const char* english : {"Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select"})
        QVERIFY2(!all.contains(QLatin1String(english)), qPrintable(all));
}

// The error box's one button reads 确定.
void PathTest::errorBoxButtonInChinese() {
    // The watch reads the button while the box is open, from inside its loop.
    press(Qt::Key_Return);
    // With p1 empty, the Enter above is the shortest way to an error box.
    const QList<ShownBox> boxes = takeBoxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.front().okText, QStringLiteral("确定"));
}

// The status bar's second panel follows the showing page's last result.
void PathTest::resultPanel() {
    auto* bar = find<QStatusBar>("StatusBar1");
    auto* panel = bar->findChild<QLabel*>(QStringLiteral("ResultPanel"));
    QVERIFY(panel);
    const QString address = bar->currentMessage();
    // Checks the panel together with the address text, so that a result shown in the panel must
    // never displace the bar's message.
    const auto shows = [&](const QString& expected) {
        QCOMPARE(panel->text(), expected);
        QCOMPARE(bar->currentMessage(), address);
    };
    shows(QString());

    // A formula that makes no test shows Cv alone.
    fill("olkv", {{"p1", "600"}, {"p2", "400"}, {"q", "25"}, {"r", "1"}});
    press(Qt::Key_Return);
    // The panel gives Cv while the result field gives Kv for the same run. The factor between them
    // is 1.156: 17.68 x 1.156 = 20.44, and on the next page 10.00 x 1.156 = 11.56.
    shows(QStringLiteral("Cv = 20.44"));

    // Another page shows its own last result, nothing before its first.
    showPage("TabSheet6");
    shows(QString());
    fill("nlkv", {{"p1", "500"}, {"p2", "100"}, {"q", "10"}, {"r", "1"}, {"fl", "0.75"}, {"pc", "400"}, {"pv", "100"}});
    QTest::mouseClick(find<QAbstractButton>("Btn_nlkv"), Qt::LeftButton);
    shows(QStringLiteral("阻塞流动   Cv = 7.54"));
    // Changing p2 alone from 100 to 400 takes the same page from choked to normal flow, so the
    // word before Cv has to change with the number.
    fill("nlkv", {{"p2", "400"}});
    press(Qt::Key_Return);
    shows(QStringLiteral("一般流动   Cv = 11.56"));
    showPage("TabSheet5");
    shows(QStringLiteral("Cv = 20.44"));

    // A failure leaves it, as it leaves the result field.
    fill("olkv", {{"q", "25 m3"}});
    press(Qt::Key_Return);
    QCOMPARE(takeBoxes().size(), 1);
    shows(QStringLiteral("Cv = 20.44"));

    // A hand edit of the result field: this page's state and Cv are gone,
    // the other page keeps its own, and the next success brings them back.
    type("edit_olkv_result", QStringLiteral("17.7"));
    shows(QString());
    showPage("TabSheet6");
    shows(QStringLiteral("一般流动   Cv = 11.56"));
    showPage("TabSheet5");
    shows(QString());
    fill("olkv", {{"q", "-25"}});
    press(Qt::Key_Return);
    shows(QStringLiteral("Cv = -20.44"));

    // Switching top pages shows the sub page's result as well.
    showPage("TabSheet7");
    shows(QString());
    QTabBar* topBar = pageControl()->tabBar();
    // The first top page still has TabSheet5 in front, so its last result must come back without a
    // new run.
    QTest::mouseClick(topBar, Qt::LeftButton, {}, topBar->tabRect(0).center());
    shows(QStringLiteral("Cv = -20.44"));
}

// A page that does not show at the start is built when it is first shown,
// even before the window's first paint has had the others built, and works
// as a page built with the window: laid out, in the tab chain after its
// page control's tabs, its fields described, its button bound, its result
// in the status bar.
void PathTest::hiddenPageBuiltWhenFirstShown() {
    // The names and numbers below, such as "ngrqt" and top page 3, belong to this row. The
    // comparison after it fails if the table is ever reordered.
    const table::CalcPage& row = table::kCalcPages[7];
    QCOMPARE(row.sheet, "TabSheet12");
    // A second window of its own, beside the one init opened, so everything is looked up through
    // form and not through the fixture's helpers.
    TMain_Form form('.');
    // show returns before the first paint has been delivered. No events may be processed between
    // here and the page switches, or the page could be built by the paint instead of by being
    // shown.
    form.show();
    QVERIFY2(!form.findChild<QWidget*>(QStringLiteral("edit_ngrqt_p1")), "the page was built before the first paint");

    auto* top = form.findChild<QTabWidget*>(QStringLiteral("Page_Control"));
    auto* sub = form.findChild<QTabWidget*>(QLatin1String(row.pageControl));
    top->setCurrentIndex(3);
    sub->setCurrentIndex(row.index);
    auto* sheet = form.findChild<QWidget*>(QLatin1String(row.sheet));
    auto* box = form.findChild<QGroupBox*>(QLatin1String(row.groupBox));
    QVERIFY(box && sheet->isVisible() && box->isVisible());
    QCOMPARE(box->parentWidget(), sheet);
    QCOMPARE(box->geometry(), QRect(0, 0, sheet->width(), 360));

    // What Tab reaches from the page control's tabs, as Qt walks the chain.
    QList<QWidget*> expected = {sub->tabBar()};
    // The table's tab order can hold null entries, which are skipped.
    for (const char* name : row.tabOrder)
        if (name) expected.append(form.findChild<QWidget*>(QLatin1String(name)));
    expected.append(top->tabBar());
    QList<QWidget*> walked = {sub->tabBar()};
    // Follows the focus chain without sending keys and keeps the widgets Tab would stop at: those
    // with tab focus, without a focus proxy, visible and enabled. It ends when enough are found or
    // when the chain comes round, so a missing widget gives a short list and not an endless loop.
    for (QWidget* w = sub->tabBar()->nextInFocusChain(); walked.size() < expected.size() && w != sub->tabBar();
         w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isVisibleTo(&form) && w->isEnabled())
            walked.append(w);
    QCOMPARE(walked, expected);

    auto* p1 = form.findChild<QLineEdit*>(QStringLiteral("edit_ngrqt_p1"));
    QCOMPARE(p1->accessibleDescription(), QStringLiteral("单位：kPa"));
    // The first pair is spelled out so that the compiler can deduce the element type for the
    // braces after it.
    for (const auto& [suffix, text] :
        {std::pair{"p1", "400"}, {"p2", "100"}, {"gs", "500"}, {"tsh", "100"}, {"fl", "0.9"}})
        form.findChild<QLineEdit*>(QString::fromLatin1(fieldName("ngrqt", suffix)))->setText(QString::fromLatin1(text));
    QTest::mouseClick(form.findChild<QAbstractButton*>(QStringLiteral("Btn_ngrqt")), Qt::LeftButton);
    QCOMPARE(form.findChild<QLineEdit*>(QStringLiteral("edit_ngrqt_result"))->text(), QStringLiteral("11.40"));
    auto* panel = form.findChild<QLabel*>(QStringLiteral("ResultPanel"));
    // These inputs match the last worked example, 11.40, and 11.40 x 1.156 = 13.18.
    QCOMPARE(panel->text(), QStringLiteral("阻塞流动   Cv = 13.18"));
    // The panel watches the page's result field too.
    QTest::keyClick(form.findChild<QLineEdit*>(QStringLiteral("edit_ngrqt_result")), Qt::Key_Backspace);
    QCOMPARE(panel->text(), QString());
}

KVCALC_TEST(PathTest)
#include "PathTest.moc"
