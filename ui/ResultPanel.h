#pragma once
// The status bar's second panel, at its right end: for the showing
// calculation page, the flow state its formula decided and Cv, as
// "一般流动   Cv = 20.44" ("Cv = 20.44" alone for a formula that makes no
// test).
//
// It shows the showing page's last successful result: a page switch shows
// that page's, a failed calculation leaves it, and once the user edits the
// page's result field by hand it shows nothing for that page until the next
// success.

#include <QLabel>
#include <QString>

#include <map>
#include <string>
#include <string_view>

#include "Calculations.h"

class ResultPanel : public QLabel {
    Q_OBJECT

public:
    // Watches the window's page controls; a child of the status bar, added
    // at its right end.
    ResultPanel(QWidget& window, char decimalSeparator, QWidget* statusBar);

    // Watches the result fields of a calculation page built since.
    void watchResults(QWidget& page);

    // After a successful calculation of that page.
    void record(std::string_view code, const kv::Result& result);

    static QString textOf(const kv::Result& result, char decimalSeparator);

private:
    void forget(std::string_view code);
    void showShowingPage();

    QWidget& window_;
    const char decimalSeparator_;
    std::map<std::string, QString, std::less<>> texts_;
};
