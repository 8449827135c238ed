#pragma once
// The main window: four media pages, each with an old- and a new-formula
// calculation page.
//
// Pipeline of a click: field texts -> StrToFloat with the regional decimal
// separator -> the page's formula -> single -> "%5.2f" -> result field.
// A failure is an exception that leaves the handler for the error box
// (ErrorHandler.h); the result field then keeps its text.
//
// Controls, captions, places, tab order and the click bindings all come from
// Main.ui. Beyond the keys of the window, the status bar's address, the
// flow state and Cv in the status bar's second panel (ResultPanel.h) and the
// fields' descriptions for screen readers, the code here only reads and
// writes field texts.

#include <QLocale>
#include <QWidget>

#include <memory>
#include <string_view>

#include "DecimalSeparator.h"

class QLineEdit;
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

private:
    void calculate(std::string_view code);
    QLineEdit& field(std::string_view code, std::string_view suffix) const;
    void clickShowingButton();
    void switchTopPage(int step);

    std::unique_ptr<Ui::TMain_Form> ui;
    const char decimalSeparator_;
    ResultPanel* resultPanel_ = nullptr;  // owned by the status bar
};
