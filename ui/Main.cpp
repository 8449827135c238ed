#include "Main.h"

#include <QApplication>
#include <QFont>
#include <QKeySequence>
#include <QLineEdit>
#include <QPalette>
#include <QShortcut>
#include <QStatusBar>

#include <stdexcept>
#include <string>

#include "Application.h"
#include "Calculations.h"
#include "Centring.h"
#include "ErrorHandler.h"
#include "FieldDescriptions.h"
#include "ResultPanel.h"
#include "Utf8.h"
#include "ui_Main.h"

using uishared::qs;

TMain_Form::TMain_Form(char decimalSeparator, QWidget* parent)
    // A fixed dialog frame: caption, system menu and close box only.
    // Qt::Dialog would cost the window its taskbar entry.
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      ui(std::make_unique<Ui::TMain_Form>()), decimalSeparator_(decimalSeparator) {
    // The glyph lives in this static library, whose resource initialiser
    // the linker would otherwise drop.
    Q_INIT_RESOURCE(glyphs);
    // Set before the form's controls exist, which take it as they are made.
    setFont(kv::ui::windowFont());
    ui->setupUi(this);

    // The maker's address is a setting of the build, so it is the one text
    // the form cannot hold.
    ui->StatusBar1->showMessage(QStringLiteral("      官方地址：") + qs(KVCALC_MAKER_URL));
    // The status bar keeps the system's status-bar font and button-face
    // colour instead of inheriting the window's font and white. Every font
    // property is marked as set, or the window's would still show through.
    QFont barFont = QApplication::font(ui->StatusBar1);
    barFont.setResolveMask(QFont::AllPropertiesResolved);
    ui->StatusBar1->setFont(barFont);
    QPalette barPalette = ui->StatusBar1->palette();
    barPalette.setColor(QPalette::Window, QApplication::palette(ui->StatusBar1).color(QPalette::Window));
    ui->StatusBar1->setPalette(barPalette);
    ui->StatusBar1->setAutoFillBackground(true);

    // Enter clicks the showing page's calculate button wherever the focus
    // is, but only without Shift, Ctrl or Alt: a shortcut matches exactly
    // these keys, where Qt's default-button mechanism would take modified
    // ones too.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter})
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this, &TMain_Form::clickShowingButton);

    // Left alone, Qt lets Ctrl+Tab switch the innermost page control that
    // holds the focus; here it always switches the top pages.
    const auto switchOn = [this](QKeySequence keys, int step) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [this, step] { switchTopPage(step); });
    };
    switchOn(QKeySequence(Qt::CTRL | Qt::Key_Tab), +1);
    switchOn(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1);
    switchOn(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1);

    kv::ui::centreWhenShown(*this);
    kv::ui::describeFields(*this);
    resultPanel_ = new ResultPanel(*this, decimalSeparator_, ui->StatusBar1);
    ui->Page_Control->setFocus();
}

TMain_Form::~TMain_Form() = default;

void TMain_Form::Btn_olkvClick() { calculate("olkv"); }
void TMain_Form::Btn_nlkvClick() { calculate("nlkv"); }
void TMain_Form::Btn_oqkvClick() { calculate("oqkv"); }
void TMain_Form::Btn_nqkvClick() { calculate("nqkv"); }
void TMain_Form::Btn_obhqtClick() { calculate("obhqt"); }
void TMain_Form::Btn_nbhqtClick() { calculate("nbhqt"); }
void TMain_Form::Btn_ogrqtClick() { calculate("ogrqt"); }
void TMain_Form::Btn_ngrqtClick() { calculate("ngrqt"); }

void TMain_Form::calculate(std::string_view code) {
    kv::ui::runGuarded([&] {
        const kv::Calculation* calculation = kv::findCalculation(code);
        if (!calculation) throw std::logic_error("no calculation " + std::string(code));
        const kv::Fields fields(
            [&](std::string_view suffix) { return field(code, suffix).text().toStdString(); }, decimalSeparator_);
        const kv::Result result = calculation->run(fields);
        field(code, "result").setText(qs(result.text));
        resultPanel_->record(code, result);
    });
}

QLineEdit& TMain_Form::field(std::string_view code, std::string_view suffix) const {
    const QString name = QStringLiteral("edit_%1_%2").arg(qs(code), qs(suffix));
    auto* edit = findChild<QLineEdit*>(name);
    if (!edit) throw std::logic_error("no field " + name.toStdString());
    return *edit;
}

void TMain_Form::clickShowingButton() {
    // Every calculation's button is Btn_ and its code; a hidden page's
    // button is never visible to the window.
    for (const kv::Calculation& calculation : kv::calculations()) {
        auto* button = findChild<BitBtn*>(QStringLiteral("Btn_") + qs(calculation.code));
        if (button && button->isVisibleTo(this)) {
            button->click();
            return;
        }
    }
}

void TMain_Form::switchTopPage(int step) {
    const int count = ui->Page_Control->count();
    ui->Page_Control->setCurrentIndex((ui->Page_Control->currentIndex() + step + count) % count);
}
