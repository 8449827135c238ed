// A monkey at the keyboard and the mouse: a seeded random walk of user input
// through the real window. After every key, click or typed text the window
// is still there, shows no box but a calculation error whose text the core
// gives for the showing page's fields, and has changed no field but the one
// typed into and the result of the calculation that ran.
//
// KVCALC_MONKEY_SEED and KVCALC_MONKEY_STEPS pick another walk; a failure or
// a crash prints the seed and the step, and a run with the same seed walks
// the same way.

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <unistd.h>

#include "BoxWatch.h"
#include "Calculations.h"
#include "Errors.h"
#include "Main.h"
#include "TestMain.h"
#include "Utf8.h"

namespace {

const QString kTitle = QStringLiteral("青屿控制阀Cv/Kv值流量系数计算(V1.0)");
constexpr std::uint64_t kDefaultSeed = 20240611;

std::uint64_t fromEnvironment(const char* name, std::uint64_t fallback) {
    const QByteArray value = qgetenv(name);
    if (value.isEmpty()) return fallback;
    bool ok = false;
    const std::uint64_t number = value.toULongLong(&ok, 0);
    return ok ? number : fallback;
}

// Where the walk is, kept ready for a crash: a signal handler may only
// write out what is already there.
char whereText[1024];

void tellWhere() {
    const std::size_t length = std::strlen(whereText);
    if (length > 0) (void)!::write(STDERR_FILENO, whereText, length);
}

constexpr std::array kFatalSignals{SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
struct sigaction previousActions[kFatalSignals.size()];

void onFatalSignal(int signal) {
    tellWhere();
    // Then Qt Test's own handler, which names the test and ends the run.
    for (std::size_t i = 0; i < kFatalSignals.size(); ++i)
        if (kFatalSignals[i] == signal) sigaction(signal, &previousActions[i], nullptr);
    raise(signal);
}

// Installed for one walk.
class CrashNote {
public:
    CrashNote() {
        struct sigaction action {};
        action.sa_handler = onFatalSignal;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < kFatalSignals.size(); ++i)
            sigaction(kFatalSignals[i], &action, &previousActions[i]);
        // A sanitizer's report ends the process without a signal. GCC links
        // ASan and UBSan as two runtimes, each with its own callback.
        using SetDeathCallback = void (*)(void (*)());
        for (const char* runtime : {static_cast<const char*>(nullptr), "libubsan.so.1"})
            if (void* handle = dlopen(runtime, RTLD_NOW | RTLD_NOLOAD))
                if (auto set = reinterpret_cast<SetDeathCallback>(dlsym(handle, "__sanitizer_set_death_callback")))
                    set(tellWhere);
    }
    ~CrashNote() {
        whereText[0] = '\0';
        for (std::size_t i = 0; i < kFatalSignals.size(); ++i)
            sigaction(kFatalSignals[i], &previousActions[i], nullptr);
    }
    CrashNote(const CrashNote&) = delete;
    CrashNote& operator=(const CrashNote&) = delete;
};

// Qt Test warns for every key a widget leaves to its parents, which most
// of a monkey's keys are, and the offscreen platform for every box it sizes.
QtMessageHandler forwardedHandler = nullptr;

void quietKeyWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && (message == QLatin1String("Keyboard event not accepted by receiving widget") ||
                                    message == QLatin1String("This plugin does not support propagateSizeHints()")))
        return;
    forwardedHandler(type, context, message);
}

class QuietKeys {
public:
    QuietKeys() { forwardedHandler = qInstallMessageHandler(quietKeyWarnings); }
    ~QuietKeys() { qInstallMessageHandler(forwardedHandler); }
    QuietKeys(const QuietKeys&) = delete;
    QuietKeys& operator=(const QuietKeys&) = delete;
};

class Random {
public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}

    // Plain modulo instead of the library's distributions, whose results
    // differ between standard libraries: a seed must walk the same way
    // everywhere.
    int below(int n) { return int(engine_() % std::uint64_t(n)); }
    bool percent(int p) { return below(100) < p; }
    double uniform(double low, double high) { return low + (high - low) * double(engine_() >> 11) * 0x1.0p-53; }
    template <class T, std::size_t N>
    const T& pick(const std::array<T, N>& items) {
        return items[std::size_t(below(int(N)))];
    }

private:
    std::mt19937_64 engine_;
};

struct Page {
    const kv::Calculation* calculation;
    QWidget* sheet;
    QTabWidget* pageControl;  // its sub page control
    QAbstractButton* button;
    QLineEdit* result;
    std::vector<std::pair<std::string, QLineEdit*>> inputs;  // in the core's order
    QString code() const { return uishared::qs(calculation->code); }
    QLineEdit* input(std::string_view suffix) const {
        for (const auto& [name, edit] : inputs)
            if (name == suffix) return edit;
        return nullptr;
    }
};

// What the core makes of a page's field texts.
struct Outcome {
    std::optional<kv::Result> result;
    QString boxText;
    QString errorKind;
};

struct Tally {
    int inputs = 0;
    int runs = 0;
    std::map<QString, int> successes;  // "code state"
    std::map<QString, int> errors;     // error kind
    std::map<QString, int> dismissals;
};

QString visible(const QString& text) {
    QString shown;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || (c.unicode() >= 0x80 && c.unicode() < 0xa0) ||
            c.unicode() == 0xa0 || c.unicode() == 0x200b || c.unicode() == 0x200f)
            shown += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

class Monkey {
public:
    Monkey(TMain_Form& window, char separator, std::uint64_t seed, QString walk)
        : window_(window), separator_(separator), seed_(seed), walk_(std::move(walk)), random_(seed),
          watch_(&window, seed ^ 0x9e3779b97f4a7c15u) {
        top_ = window.findChild<QTabWidget*>(QStringLiteral("Page_Control"));
        const auto calculations = kv::calculations();
        for (std::size_t i = 0; i < calculations.size(); ++i) {
            Page page;
            page.calculation = &calculations[i];
            page.sheet = window.findChild<QWidget*>(QStringLiteral("TabSheet%1").arg(5 + i));
            page.pageControl =
                page.sheet ? qobject_cast<QTabWidget*>(page.sheet->parentWidget()->parentWidget()) : nullptr;
            page.button = window.findChild<QAbstractButton*>(QStringLiteral("Btn_") + page.code());
            page.result = window.findChild<QLineEdit*>(QStringLiteral("edit_%1_result").arg(page.code()));
            for (const std::string_view suffix : page.calculation->inputs)
                page.inputs.emplace_back(std::string(suffix),
                    window.findChild<QLineEdit*>(QStringLiteral("edit_%1_%2").arg(page.code(), QLatin1String(suffix))));
            pages_.push_back(page);
        }
        for (const Page& page : pages_) {
            fields_.push_back(page.result);
            for (const auto& [suffix, edit] : page.inputs) fields_.push_back(edit);
        }
    }

    // Empty when the window is as designed, else what is missing.
    QString missingControls() const {
        if (!top_) return QStringLiteral("Page_Control");
        for (const Page& page : pages_)
            if (!page.sheet || !page.pageControl || !page.button ||
                std::find(fields_.begin(), fields_.end(), nullptr) != fields_.end())
                return QStringLiteral("the controls of page ") + page.code();
        return {};
    }

    // The walk; empty when every input passed, else the failure and where.
    QString walk(int steps) {
        for (step_ = 0; step_ < steps && failure_.isEmpty(); ++step_) act();
        // A stray box shown after the last input.
        QCoreApplication::processEvents();
        for (const SeenBox& box : watch_.take())
            fail(QStringLiteral("a box appeared after the walk: ") + visible(box.text));
        return failure_;
    }

    const Tally& tally() const { return tally_; }

private:
    // One of the user's actions, each one input or a few.
    void act() {
        const int roll = random_.below(1000);
        if (roll < 160)
            fillPage();
        else if (roll < 290)
            replaceField();
        else if (roll < 390)
            typeJunk(randomVisibleField());
        else if (roll < 470)
            typeJunk(nullptr);
        else if (roll < 500)
            imeCommit();
        else if (roll < 520)
            paste();
        else if (roll < 560)
            selectAllAndDelete();
        else if (roll < 640)
            tabs();
        else if (roll < 680)
            ctrlTabs();
        else if (roll < 800)
            enter();
        else if (roll < 880)
            clickButton();
        else if (roll < 950)
            clickTab();
        else if (roll < 965)
            key(Qt::Key_Escape, {}, QStringLiteral("\x1b"));
        else if (roll < 985)
            click(randomVisibleField());
        else
            key(Qt::Key_Space, {}, QStringLiteral(" "));
    }

    // Every input field of the showing page, in a random order, with a
    // plausible number, and often the calculation at once.
    void fillPage() {
        const Page& page = showing();
        std::map<std::string, double> values;
        std::vector<QLineEdit*> order;
        for (const auto& [suffix, edit] : page.inputs) order.push_back(edit);
        for (std::size_t i = order.size(); i > 1; --i)
            std::swap(order[i - 1], order[std::size_t(random_.below(int(i)))]);
        for (QLineEdit* edit : order) {
            const std::string suffix = suffixOf(page, edit);
            replaceText(edit, plausible(page, suffix, values));
            if (!failure_.isEmpty()) return;
        }
        if (random_.percent(70)) {
            if (random_.percent(50))
                enter();
            else
                clickButton();
        }
    }

    void replaceField() {
        const Page& page = showing();
        QLineEdit* edit = page.inputs[std::size_t(random_.below(int(page.inputs.size())))].second;
        std::map<std::string, double> values;
        replaceText(edit, plausible(page, suffixOf(page, edit), values));
    }

    void replaceText(QLineEdit* edit, const QString& text) {
        click(edit);
        selectAllAndDelete();
        typeText(text);
    }

    void selectAllAndDelete() {
        if (random_.percent(60)) {
            key(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
        } else {
            key(Qt::Key_Home, {}, {});
            key(Qt::Key_End, Qt::ShiftModifier, {});
        }
        if (random_.percent(50))
            key(Qt::Key_Delete, {}, QStringLiteral("\x7f"));
        else
            key(Qt::Key_Backspace, {}, QStringLiteral("\b"));
    }

    // Types characters one key at a time, as a keyboard sends them.
    void typeText(const QString& text) {
        for (const QChar c : text) typeChar(c);
    }

    void typeChar(QChar c) {
        const ushort u = c.unicode();
        if (u >= '0' && u <= '9' && random_.percent(15)) {
            key(Qt::Key(Qt::Key_0 + (u - '0')), Qt::KeypadModifier, QString(c));
            return;
        }
        if (u == '.' && random_.percent(15)) {
            key(Qt::Key_Period, Qt::KeypadModifier, QString(c));
            return;
        }
        if (u < 0x100) {
            const QChar upper = c.toUpper();
            const int code = upper.unicode() < 0x100 ? upper.unicode() : u;
            const bool shifted = (c.isLetter() && c.isUpper()) || QStringLiteral("+<>&%\"!@#$^*()_{}|:?~").contains(c);
            key(Qt::Key(code), shifted ? Qt::ShiftModifier : Qt::NoModifier, QString(c));
            return;
        }
        // Beyond Latin-1 the input method commits it.
        ime(QString(c));
    }

    void typeJunk(QLineEdit* into) {
        if (into) click(into);
        const int pieces = 1 + random_.below(8);
        for (int i = 0; i < pieces && failure_.isEmpty(); ++i) junkPiece();
    }

    void junkPiece() {
        static const std::array<const char*, 26> texts{"0", "1", "7", "42", "600", "0.5", "+", "-", ".", ",", "e", "E",
            "e-", " ", "  ", "x", "kPa", "inf", "nan", "0x1F", "<b>", "&lt;", "<br>", "%s", "'", "é"};
        static const std::array<const char*, 8> odd{"µ", "²", "\u00a0", "×", "½", "&amp;", "<i>5</i>", "%1%n"};
        switch (random_.below(12)) {
        case 0:
        case 1:
        case 2:
            typeText(QString::fromUtf8(random_.pick(texts)));
            break;
        case 3:
            typeText(QString::fromUtf8(random_.pick(odd)));
            break;
        case 4:
            typeText(QString::number(random_.below(100000)));
            break;
        case 5: {
            const QChar letter(ushort((random_.percent(50) ? 'a' : 'A') + random_.below(26)));
            typeChar(letter);
            break;
        }
        case 6:
            editingKey();
            break;
        case 7:
            controlChar();
            break;
        case 8:
            imeCommit();
            break;
        case 9:
            if (random_.percent(30))
                tabs();
            else
                typeText(QString(QChar(ushort(0x21 + random_.below(0x5e)))));
            break;
        default:
            typeText(QString::number(random_.uniform(-10, 2000), 'f', random_.below(4)));
            break;
        }
    }

    void editingKey() {
        struct Key {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            const char* text;
        };
        static const std::array<Key, 16> keys{{
            {Qt::Key_Backspace, {}, "\b"},
            {Qt::Key_Delete, {}, "\x7f"},
            {Qt::Key_Left, {}, ""},
            {Qt::Key_Right, {}, ""},
            {Qt::Key_Home, {}, ""},
            {Qt::Key_End, {}, ""},
            {Qt::Key_Left, Qt::ShiftModifier, ""},
            {Qt::Key_Home, Qt::ShiftModifier, ""},
            {Qt::Key_Z, Qt::ControlModifier, "\x1a"},
            {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "\x1a"},
            {Qt::Key_Y, Qt::ControlModifier, "\x19"},
            {Qt::Key_X, Qt::ControlModifier, "\x18"},
            {Qt::Key_C, Qt::ControlModifier, "\x03"},
            {Qt::Key_V, Qt::ControlModifier, "\x16"},
            {Qt::Key_Backspace, Qt::ControlModifier, "\b"},
            {Qt::Key_Delete, Qt::ControlModifier, "\x7f"},
        }};
        const Key& k = random_.pick(keys);
        key(k.key, k.modifiers, QString::fromLatin1(k.text));
    }

    // Ctrl with a letter: the key code is the letter's, the text a control
    // character.
    void controlChar() {
        const int letter = random_.below(26);
        key(Qt::Key(Qt::Key_A + letter), Qt::ControlModifier, QString(QChar(ushort(1 + letter))));
    }

    void imeCommit() {
        static const std::array<const char*, 14> texts{"阀前压力", "千帕", "一二三", "１２３", "５．５", "，", "。",
            "😀", "🔥1", "e\u0301", "\u200b5", "\u200f12", "٣", "℃"};
        ime(QString::fromUtf8(random_.pick(texts)));
    }

    // The user copied something elsewhere, then pastes it with Ctrl+V.
    void paste() {
        static const std::array<const char*, 10> texts{
            "12\t34", "600\n", "\t5", "1 000", "1e5\r\n", "\x01\x02", "<b>5</b>", " 42 ", "3.5e38", "1e4999"};
        QString text = QString::fromUtf8(random_.pick(texts));
        if (random_.percent(10)) text = QStringLiteral("5") + QChar(0) + QStringLiteral("0");
        QGuiApplication::clipboard()->setText(text);
        key(Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    }

    void tabs() {
        const int presses = 1 + random_.below(3);
        for (int i = 0; i < presses; ++i) {
            if (random_.percent(60))
                key(Qt::Key_Tab, {}, QStringLiteral("\t"));
            else
                key(Qt::Key_Backtab, Qt::ShiftModifier, {});
        }
    }

    void ctrlTabs() {
        switch (random_.below(3)) {
        case 0:
            key(Qt::Key_Tab, Qt::ControlModifier, QStringLiteral("\t"));
            break;
        case 1:
            key(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("\t"));
            break;
        default:
            key(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, {});
            break;
        }
    }

    void enter() {
        static const std::array<Qt::KeyboardModifiers, 8> held{Qt::NoModifier, Qt::NoModifier, Qt::NoModifier,
            Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier, Qt::ControlModifier | Qt::ShiftModifier,
            Qt::AltModifier | Qt::ShiftModifier};
        const Qt::KeyboardModifiers modifiers = random_.pick(held);
        if (random_.percent(50))
            key(Qt::Key_Return, modifiers, QStringLiteral("\r"));
        else
            key(Qt::Key_Enter, modifiers | Qt::KeypadModifier, QStringLiteral("\r"));
    }

    void clickButton() {
        // Modifiers do not change what a click does.
        const Qt::KeyboardModifiers modifiers = random_.percent(10) ? Qt::ShiftModifier : Qt::NoModifier;
        click(showing().button, modifiers);
    }

    void clickTab() {
        if (random_.percent(50)) {
            QTabBar* bar = top_->tabBar();
            clickTabOf(top_, random_.below(bar->count()));
        } else {
            QTabWidget* sub = showing().pageControl;
            clickTabOf(sub, random_.below(sub->count()));
        }
    }

    QLineEdit* randomVisibleField() {
        const Page& page = showing();
        const int index = random_.below(int(page.inputs.size()) + 1);
        return index == int(page.inputs.size()) ? page.result : page.inputs[std::size_t(index)].second;
    }

    QString plausible(const Page& page, const std::string& suffix, std::map<std::string, double>& values) {
        if (random_.percent(4)) return extreme();
        const auto current = [&](const std::string& name, double low, double high) {
            if (const auto it = values.find(name); it != values.end()) return it->second;
            if (QLineEdit* edit = page.input(name)) {
                try {
                    const long double value = kv::StrToFloat(edit->text().toStdString(), separator_);
                    if (value > 0 && value < 1e9) return double(value);
                } catch (const kv::ECalcError&) {
                }
            }
            return random_.uniform(low, high);
        };
        double value = 0;
        if (suffix == "p1") {
            value = random_.uniform(50, 3000);
        } else if (suffix == "p2") {
            const double p1 = current("p1", 50, 3000);
            const int roll = random_.below(100);
            if (roll < 8 && page.input("p1")) return page.input("p1")->text();
            if (roll < 14)
                value = p1 * random_.uniform(1.0, 1.5);
            else if (roll < 17)
                value = 0;
            else
                value = p1 * random_.uniform(0.02, 0.98);
        } else if (suffix == "q") {
            value = random_.uniform(0.5, 500);
        } else if (suffix == "r") {
            value = random_.uniform(0.6, 1.6);
        } else if (suffix == "qn") {
            value = random_.uniform(10, 20000);
        } else if (suffix == "rn") {
            value = random_.uniform(0.08, 3);
        } else if (suffix == "t") {
            value = random_.uniform(-40, 450);
        } else if (suffix == "gs") {
            value = random_.uniform(10, 50000);
        } else if (suffix == "tsh") {
            value = random_.uniform(0, 350);
        } else if (suffix == "fl") {
            value = random_.uniform(0.5, 0.98);
        } else if (suffix == "pc") {
            value = random_.uniform(1000, 23000);
        } else if (suffix == "pv") {
            value = current("p1", 50, 3000) * random_.uniform(0, 1.1);
        }
        values[suffix] = value;
        return numberText(value);
    }

    QString extreme() {
        static const std::array<const char*, 12> texts{
            "0", "-5", "1e-40", "1e30", "3.4e38", "3.5e38", "1e300", "1e4000", "1e5000", ".", "-.", "1e"};
        return separated(QString::fromLatin1(random_.pick(texts)));
    }

    // The same number as a user might write it.
    QString numberText(double value) {
        QString text;
        const int style = random_.below(10);
        if (style < 5)
            text = QString::number(value, 'f', random_.below(4));
        else if (style < 7)
            text = QString::number(value, 'f', 0);
        else if (style < 8)
            text = QString::number(value, random_.percent(50) ? 'e' : 'E', random_.below(5));
        else if (style < 9)
            text = QString::number(value, 'g', 6);
        else
            text = QString::number(value, 'f', 1) + QStringLiteral("0");
        if (text.startsWith(QLatin1String("0.")) && random_.percent(30)) text.remove(0, 1);
        if (value > 0 && random_.percent(5)) text.prepend(QLatin1Char('+'));
        if (random_.percent(5)) text.prepend(QLatin1Char(' '));
        if (random_.percent(5)) text.append(QLatin1Char(' '));
        return separated(text);
    }

    QString separated(QString text) const { return text.replace(QLatin1Char('.'), QLatin1Char(separator_)); }

    void key(Qt::Key code, Qt::KeyboardModifiers modifiers, const QString& text) {
        if (!failure_.isEmpty()) return;
        activate();
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window_;
        const bool enter = (code == Qt::Key_Return || code == Qt::Key_Enter) &&
                           !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
        const Page* runs = enter ? &showing() : nullptr;
        // A focused button is clicked by Space.
        if (code == Qt::Key_Space)
            for (const Page& page : pages_)
                if (target == page.button) runs = &page;
        const bool moves = code == Qt::Key_Tab || code == Qt::Key_Backtab || code == Qt::Key_Return ||
                           code == Qt::Key_Enter || code == Qt::Key_Escape;
        const bool switchesTop = (code == Qt::Key_Tab || code == Qt::Key_Backtab) && (modifiers & Qt::ControlModifier);
        const int step = code == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier) ? 1 : -1;
        const int topBefore = top_->currentIndex();

        const QString what = QStringLiteral("key %1 %2 at %3")
                                 .arg(QKeySequence(code | modifiers.toInt()).toString(), visible(text), nameOf(target));
        checked(
            what, runs, moves ? nullptr : qobject_cast<QLineEdit*>(target),
            [&] { QTest::sendKeyEvent(QTest::Click, target, code, text, modifiers); },
            [&]() -> QString {
                if (switchesTop && top_->currentIndex() != (topBefore + step + 4) % 4)
                    return QStringLiteral("Ctrl+Tab went from top page %1 to %2")
                        .arg(topBefore)
                        .arg(top_->currentIndex());
                return {};
            });
    }

    void ime(const QString& commit) {
        if (!failure_.isEmpty()) return;
        activate();
        // An input method serves only widgets that take text.
        auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!edit) return;
        checked(QStringLiteral("input method commits %1 at %2").arg(visible(commit), nameOf(edit)), nullptr, edit, [&] {
            QInputMethodEvent event;
            event.setCommitString(commit);
            QApplication::sendEvent(edit, &event);
        });
    }

    void click(QWidget* target, Qt::KeyboardModifiers modifiers = {}) {
        if (!failure_.isEmpty()) return;
        activate();
        if (!target->isVisible()) {
            fail(QStringLiteral("wanted to click %1, which is hidden").arg(nameOf(target)));
            return;
        }
        const Page* runs = nullptr;
        for (const Page& page : pages_)
            if (target == page.button) runs = &page;
        checked(QStringLiteral("click %1").arg(nameOf(target)), runs, nullptr,
            [&] { QTest::mouseClick(target, Qt::LeftButton, modifiers); });
    }

    void clickTabOf(QTabWidget* control, int index) {
        if (!failure_.isEmpty()) return;
        activate();
        QTabBar* bar = control->tabBar();
        checked(
            QStringLiteral("click tab %1 of %2").arg(index).arg(control->objectName()), nullptr, nullptr,
            [&] { QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center()); },
            [&]() -> QString {
                if (control->currentIndex() != index)
                    return QStringLiteral("the tab click left %1 at page %2")
                        .arg(control->objectName())
                        .arg(control->currentIndex());
                return {};
            });
    }

    // The oracle. Before the input: the texts and, if a calculation is to
    // run, what the core makes of the page's texts. After it: the boxes and
    // every field.
    void checked(const QString& what, const Page* runs, QLineEdit* typedInto, const std::function<void()>& input,
        const std::function<QString()>& extra = {}) {
        ++tally_.inputs;
        note(what);
        const std::vector<QString> before = texts();
        std::optional<Outcome> expected;
        if (runs) {
            expected = outcome(*runs);
            ++tally_.runs;
        }

        input();

        const std::vector<SeenBox> boxes = watch_.take();
        for (const SeenBox& box : boxes) ++tally_.dismissals[box.dismissedBy];
        if (!window_.isVisible()) return fail(QStringLiteral("the window is no longer shown"));
        if (QWidget* focus = QApplication::focusWidget(); focus && focus->window() != &window_)
            return fail(QStringLiteral("the focus left the window for ") + nameOf(focus));

        const bool failed = expected && !expected->result;
        if (failed) {
            if (boxes.size() != 1)
                return fail(QStringLiteral("%1 box(es) where the core failed with %2")
                                .arg(boxes.size())
                                .arg(visible(expected->boxText)));
            if (const QString wrong = wrongBox(boxes.front(), expected->boxText); !wrong.isEmpty()) return fail(wrong);
            ++tally_.errors[expected->errorKind];
        } else if (!boxes.empty()) {
            return fail(QStringLiteral("%1 box(es) where none was due, the first %2 %3")
                            .arg(boxes.size())
                            .arg(boxes.front().className, visible(boxes.front().text)));
        }

        const std::vector<QString> after = texts();
        QLineEdit* ranResult = expected && expected->result ? runs->result : nullptr;
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            QLineEdit* field = fields_[i];
            if (field == ranResult) {
                const QString due = QString::fromStdString(expected->result->text);
                if (after[i] != due)
                    return fail(QStringLiteral("%1 shows %2 where the core gives %3")
                                    .arg(field->objectName(), visible(after[i]), visible(due)));
            } else if (after[i] != before[i] && field != typedInto) {
                return fail(QStringLiteral("%1 changed from %2 to %3")
                                .arg(field->objectName(), visible(before[i]), visible(after[i])));
            }
        }
        if (ranResult) {
            const kv::Result& result = *expected->result;
            ++tally_.successes[runs->code() + QLatin1Char(' ') + uishared::qs(kv::stateText(result.state))];
        }
        if (extra)
            if (const QString wrong = extra(); !wrong.isEmpty()) return fail(wrong);
        if (const QString wrong = oneShowingPage(); !wrong.isEmpty()) return fail(wrong);
    }

    Outcome outcome(const Page& page) {
        Outcome outcome;
        const kv::Fields fields(
            [&](std::string_view suffix) -> std::string {
                QLineEdit* edit = page.input(suffix);
                if (!edit)
                    throw std::logic_error("the core read a field the page does not have: " + std::string(suffix));
                return edit->text().toStdString();
            },
            separator_);
        try {
            outcome.result = page.calculation->run(fields);
        } catch (const kv::ECalcError& error) {
            outcome.boxText = QString::fromStdString(kv::boxText(error));
            outcome.errorKind = QStringLiteral("another ECalcError");
            if (dynamic_cast<const kv::EConvertError*>(&error))
                outcome.errorKind = QStringLiteral("EConvertError");
            else if (dynamic_cast<const kv::EZeroDivide*>(&error))
                outcome.errorKind = QStringLiteral("EZeroDivide");
            else if (dynamic_cast<const kv::EInvalidOp*>(&error))
                outcome.errorKind = QStringLiteral("EInvalidOp");
            else if (dynamic_cast<const kv::EOverflow*>(&error))
                outcome.errorKind = QStringLiteral("EOverflow");
        } catch (const std::exception& error) {
            fail(QStringLiteral("the core failed outside its four errors: ") + QString::fromUtf8(error.what()));
        }
        return outcome;
    }

    static QString wrongBox(const SeenBox& box, const QString& due) {
        if (!box.messageBox) return QStringLiteral("a %1 appeared instead of the message box").arg(box.className);
        QStringList wrong;
        if (box.caption != kTitle) wrong << QStringLiteral("caption %1").arg(visible(box.caption));
        if (box.icon != QMessageBox::Critical) wrong << QStringLiteral("icon %1").arg(int(box.icon));
        if (box.buttonCount != 1 || box.standardButtons != QMessageBox::Ok)
            wrong << QStringLiteral("%1 button(s), not OK alone").arg(box.buttonCount);
        if (!box.modal) wrong << QStringLiteral("not modal");
        if (box.text != due)
            wrong << QStringLiteral("text %1 where the core gives %2").arg(visible(box.text), visible(due));
        if (box.shownText != box.text || !box.shownPlain)
            wrong << QStringLiteral("its label shows %1 as %2")
                         .arg(visible(box.shownText),
                             box.shownPlain ? QStringLiteral("plain text") : QStringLiteral("rich text"));
        if (!box.informativeText.isEmpty() || !box.detailedText.isEmpty()) wrong << QStringLiteral("further texts");
        if (!box.closedByUser) wrong << QStringLiteral("did not close on ") + box.dismissedBy;
        return wrong.isEmpty() ? QString() : QStringLiteral("wrong box: ") + wrong.join(QStringLiteral("; "));
    }

    QString oneShowingPage() const {
        int shown = 0;
        for (const Page& page : pages_) shown += page.sheet->isVisible() ? 1 : 0;
        return shown == 1 ? QString() : QStringLiteral("%1 calculation pages showing").arg(shown);
    }

    const Page& showing() const {
        for (const Page& page : pages_)
            if (page.sheet->isVisible()) return page;
        return pages_.front();
    }

    std::vector<QString> texts() const {
        std::vector<QString> all;
        all.reserve(fields_.size());
        for (const QLineEdit* field : fields_) all.push_back(field->text());
        return all;
    }

    static std::string suffixOf(const Page& page, const QLineEdit* edit) {
        for (const auto& [suffix, field] : page.inputs)
            if (field == edit) return suffix;
        return {};
    }

    QString nameOf(const QWidget* widget) const {
        if (!widget) return QStringLiteral("nothing");
        if (!widget->objectName().isEmpty()) return widget->objectName();
        if (widget->parentWidget() && !widget->parentWidget()->objectName().isEmpty())
            return QStringLiteral("%1 of %2")
                .arg(QLatin1String(widget->metaObject()->className()), widget->parentWidget()->objectName());
        return QLatin1String(widget->metaObject()->className());
    }

    // A window manager gives the activation back when a box closes; the
    // offscreen platform does not, and shortcuts answer only in the active
    // window.
    void activate() {
        if (window_.isActiveWindow()) return;
        window_.activateWindow();
        QCoreApplication::processEvents();
        if (!window_.isActiveWindow() && !QTest::qWaitForWindowActive(&window_))
            fail(QStringLiteral("the window could not be made active"));
    }

    void note(const QString& what) {
        history_.push_back(QStringLiteral("step %1: %2").arg(step_).arg(what));
        if (history_.size() > 12) history_.pop_front();
        std::snprintf(whereText, sizeof whereText, "monkey: walk %s, seed %llu, step %d: %s\n",
            walk_.toUtf8().constData(), static_cast<unsigned long long>(seed_), step_, what.toUtf8().constData());
    }

    void fail(const QString& why) {
        if (!failure_.isEmpty()) return;
        // Joined, not formatted: the texts hold whatever the monkey typed,
        // "%1" included.
        QStringList lines{QStringLiteral("walk %1, seed %2, step %3: ").arg(walk_).arg(seed_).arg(step_) + why,
            QStringLiteral("replay: KVCALC_MONKEY_SEED=%1 KVCALC_MONKEY_STEPS=%2").arg(seed_).arg(step_ + 1),
            QStringLiteral("last inputs:")};
        for (const QString& line : history_) lines << QStringLiteral("  ") + line;
        failure_ = lines.join(QLatin1Char('\n'));
    }

    TMain_Form& window_;
    const char separator_;
    const std::uint64_t seed_;
    const QString walk_;
    Random random_;
    BoxWatch watch_;
    QTabWidget* top_ = nullptr;
    std::vector<Page> pages_;
    std::vector<QLineEdit*> fields_;
    Tally tally_;
    int step_ = 0;
    std::deque<QString> history_;
    QString failure_;
};

}  // namespace

class MonkeyTest : public QObject {
    Q_OBJECT

private slots:
    void walk_data();
    void walk();
};

void MonkeyTest::walk_data() {
    QTest::addColumn<char>("separator");
    QTest::addColumn<int>("defaultSteps");
    QTest::newRow("point") << '.' << 3000;
    // A comma separator: a hard-coded '.' anywhere would show here.
    QTest::newRow("comma") << ',' << 3000;
}

void MonkeyTest::walk() {
    QFETCH(char, separator);
    QFETCH(int, defaultSteps);
    const std::uint64_t seed = fromEnvironment("KVCALC_MONKEY_SEED", kDefaultSeed);
    const int steps = int(fromEnvironment("KVCALC_MONKEY_STEPS", std::uint64_t(defaultSteps)));
    qInfo("seed %llu, %d steps", static_cast<unsigned long long>(seed), steps);

    TMain_Form window(separator);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The pages not showing are built once the window has painted, the
    // last of them last.
    QTRY_VERIFY(window.findChild<QWidget*>(QStringLiteral("GroupBox8")));

    Monkey monkey(window, separator, seed, QString::fromLatin1(QTest::currentDataTag()));
    const QString missing = monkey.missingControls();
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("no ") + missing));
    QString failure;
    {
        const CrashNote crashNote;
        const QuietKeys quiet;
        failure = monkey.walk(steps);
    }

    const Tally& tally = monkey.tally();
    qInfo("%d inputs, %d calculations run", tally.inputs, tally.runs);
    for (const auto& [what, count] : tally.successes) qInfo("  success %s: %d", qPrintable(what), count);
    for (const auto& [what, count] : tally.errors) qInfo("  error %s: %d", qPrintable(what), count);
    for (const auto& [what, count] : tally.dismissals) qInfo("  box dismissed by %s: %d", qPrintable(what), count);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    // A walk of the default length with the default seed must have reached
    // every page's success, both flow states where a page tells them apart,
    // and all four errors, or the checks above proved little.
    if (seed != kDefaultSeed || steps < defaultSteps) return;
    static const std::map<std::string, std::vector<std::string>> states{
        {"olkv", {""}},
        {"nlkv", {"阻塞流动", "一般流动"}},
        {"oqkv", {"阻塞流动", "一般流动"}},
        {"nqkv", {"阻塞流动", "一般流动"}},
        {"obhqt", {"阻塞流动", "一般流动"}},
        {"nbhqt", {"阻塞流动", "一般流动"}},
        {"ogrqt", {""}},
        {"ngrqt", {"阻塞流动", "一般流动"}},
    };
    for (const auto& [code, names] : states)
        for (const std::string& state : names) {
            const QString key = QString::fromStdString(code + ' ' + state);
            QVERIFY2(tally.successes.count(key), qPrintable(QStringLiteral("no success of ") + key));
        }
    for (const char* kind : {"EConvertError", "EZeroDivide", "EInvalidOp", "EOverflow"})
        QVERIFY2(tally.errors.count(QLatin1String(kind)), kind);
}

KVCALC_TEST(MonkeyTest)
#include "MonkeyTest.moc"
