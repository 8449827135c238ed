#pragma once
// The main window: four media pages, each with an old- and a new-formula
// calculation page.
//
// Pipeline of a click: field texts -> StrToFloat with the regional decimal
// separator -> the page's formula -> single -> "%5.2f" -> result field.
// A failure is an exception that leaves the handler for the error box
// (ErrorHandler.h); the result field then keeps its text.
//
// Controls, captions, places and tab order come from the forms: Main.ui
// holds the window, its page controls and the status bar, and
// Page_<code>.ui each calculation page's contents. Each page's button is
// bound to its Btn_<code>Click slot by Main.cpp's table of pages, as the
// page is built. The showing page is
// built with the window; the seven others once the window has painted, or
// when one is shown first, so that the first paint waits for none of them.
// Beyond the keys of the window, the status bar's address, the
// flow state and Cv in the status bar's second panel (ResultPanel.h) and the
// fields' descriptions for screen readers, the code here only reads and
// writes field texts.

#include <QLocale>
#include <QWidget>

#include <array>
#include <cstddef>
#include <memory>
#include <string_view>

#include "DecimalSeparator.h"

class QEvent;
class QLineEdit;
class QPaintEvent;
class ResultPanel;

namespace Ui {
class TMain_Form;
}

class TMain_Form : public QWidget {
    Q_OBJECT

public:
    // The separator is the user's, read once when the window is created,
    // unless one is given.
    explicit TMain_Form(
        char decimalSeparator = uishared::decimalSeparatorOf(QLocale::system()), QWidget* parent = nullptr);
    ~TMain_Form() override;

public slots:
    void Btn_olkvClick();
    void Btn_nlkvClick();
    void Btn_oqkvClick();
    void Btn_nqkvClick();
    void Btn_obhqtClick();
    void Btn_nbhqtClick();
    void Btn_ogrqtClick();
    void Btn_ngrqtClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr std::size_t kPageCount = 8;

    void buildPage(std::size_t index);
    void buildAllPages();
    void calculate(std::string_view code);
    QLineEdit& field(std::string_view code, std::string_view suffix) const;
    void clickShowingButton();
    void switchTopPage(int step);

    std::unique_ptr<Ui::TMain_Form> ui;
    const char decimalSeparator_;
    ResultPanel* resultPanel_ = nullptr;  // owned by the status bar
    // Each page's last control in the tab chain once it is built.
    std::array<QWidget*, kPageCount> lastInTabChain_{};
    bool painted_ = false;
};
