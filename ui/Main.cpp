#include "Main.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QFont>
#include <QGroupBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QPalette>
#include <QShortcut>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <iterator>
#include <stdexcept>
#include <string>

#include "Application.h"
#include "BitBtn.h"
#include "Calculations.h"
#include "Centring.h"
#include "ErrorHandler.h"
#include "FieldDescriptions.h"
#include "ResultPanel.h"
#include "Utf8.h"
#include "ui_Main.h"
#include "ui_Page_nbhqt.h"
#include "ui_Page_ngrqt.h"
#include "ui_Page_nlkv.h"
#include "ui_Page_nqkv.h"
#include "ui_Page_obhqt.h"
#include "ui_Page_ogrqt.h"
#include "ui_Page_olkv.h"
#include "ui_Page_oqkv.h"

using uishared::qs;

namespace {

template <class Form>
void buildForm(QGroupBox* box) {
    Form().setupUi(box);
}

// The calculation pages in the order of the window's tab chain: each
// media's old formula, then its new one.
struct Page {
    const char* sheet;
    const char* button;
    void (*build)(QGroupBox* box);
    void (TMain_Form::*click)();
};

const Page kPages[] = {
    {"TabSheet5", "Btn_olkv", &buildForm<Ui::Page_olkv>, &TMain_Form::Btn_olkvClick},
    {"TabSheet6", "Btn_nlkv", &buildForm<Ui::Page_nlkv>, &TMain_Form::Btn_nlkvClick},
    {"TabSheet7", "Btn_oqkv", &buildForm<Ui::Page_oqkv>, &TMain_Form::Btn_oqkvClick},
    {"TabSheet8", "Btn_nqkv", &buildForm<Ui::Page_nqkv>, &TMain_Form::Btn_nqkvClick},
    {"TabSheet9", "Btn_obhqt", &buildForm<Ui::Page_obhqt>, &TMain_Form::Btn_obhqtClick},
    {"TabSheet10", "Btn_nbhqt", &buildForm<Ui::Page_nbhqt>, &TMain_Form::Btn_nbhqtClick},
    {"TabSheet11", "Btn_ogrqt", &buildForm<Ui::Page_ogrqt>, &TMain_Form::Btn_ogrqtClick},
    {"TabSheet12", "Btn_ngrqt", &buildForm<Ui::Page_ngrqt>, &TMain_Form::Btn_ngrqtClick},
};

}  // namespace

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
    resultPanel_ = new ResultPanel(*this, decimalSeparator_, ui->StatusBar1);
    // The showing page now, the others when first shown or after the first
    // paint, whichever comes first.
    static_assert(std::size(kPages) == kPageCount);
    for (std::size_t i = 0; i < kPageCount; ++i) {
        QWidget* sheet = findChild<QWidget*>(QLatin1String(kPages[i].sheet));
        if (sheet->isVisibleTo(this))
            buildPage(i);
        else
            sheet->installEventFilter(this);
    }
    ui->Page_Control->setFocus();
}

TMain_Form::~TMain_Form() = default;

bool TMain_Form::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        for (std::size_t i = 0; i < kPageCount; ++i)
            if (watched->objectName() == QLatin1String(kPages[i].sheet)) buildPage(i);
    }
    return QWidget::eventFilter(watched, event);
}

void TMain_Form::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (painted_) return;
    painted_ = true;
    // After the paint has reached the screen: the timer waits for the
    // repaint that this paint is part of.
    QTimer::singleShot(0, this, &TMain_Form::buildAllPages);
}

void TMain_Form::buildAllPages() {
    for (std::size_t i = 0; i < kPageCount; ++i) buildPage(i);
}

void TMain_Form::buildPage(std::size_t index) {
    if (lastInTabChain_[index]) return;
    const Page& page = kPages[index];
    QWidget* sheet = findChild<QWidget*>(QLatin1String(page.sheet));
    sheet->removeEventFilter(this);
    auto* box = new QGroupBox(sheet);
    page.build(box);
    static_cast<QBoxLayout*>(sheet->layout())->addWidget(box, 0, Qt::AlignTop);

    // Into the tab chain after the page control's tabs, or after the old
    // formula's page when that is built: the form's order, whichever page
    // comes first. The page's own order is its form's.
    auto* pages = qobject_cast<QTabWidget*>(sheet->parentWidget()->parentWidget());
    QWidget* previous = index % 2 == 1 && lastInTabChain_[index - 1] ? lastInTabChain_[index - 1] : pages->tabBar();
    for (QWidget* control = box->nextInFocusChain(); box->isAncestorOf(control);) {
        QWidget* next = control->nextInFocusChain();
        if (control->focusPolicy() & Qt::TabFocus) {
            QWidget::setTabOrder(previous, control);
            previous = control;
        }
        control = next;
    }
    lastInTabChain_[index] = previous;

    connect(box->findChild<BitBtn*>(QLatin1String(page.button)), &BitBtn::clicked, this, page.click);
    kv::ui::describeFields(*box);
    resultPanel_->watchResults(*box);
    // Shown to its page, hidden or not, so that the layout places it now:
    // a layout passes over hidden widgets, and a hidden page's layout
    // would wait for a request that Qt posts only to widgets that show.
    box->show();
    sheet->layout()->activate();
}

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
