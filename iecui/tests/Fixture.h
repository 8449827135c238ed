#pragma once
// What the window tests share: a window of its own for each test, with
// settings in a temporary INI file; a guard that closes any modal widget
// (the window must never show one) and fails the test; filling a page as a
// user would.

#include <QObject>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <utility>
#include <vector>

#include "IecWindow.h"
#include "SizingPage.h"

class QLineEdit;

using Texts = std::vector<std::pair<const char*, QString>>;

class WindowFixture : public QObject {
    Q_OBJECT

protected:
    void openWindow(char decimalSeparator = '.');
    // Closes the window, as a user would, and opens a new one on the same
    // settings file.
    void reopenWindow(char decimalSeparator = '.');
    // Fails the test if a modal widget appeared.
    void closeWindow();

    IecWindow& window() { return *window_; }
    SizingPage& page(int index) { return window_->page(index); }
    void showPage(int index);
    QSettings& settings() { return *settings_; }

    // Texts into fields, and unit choices by their keys.
    static void fill(SizingPage& page, const Texts& texts, const Texts& units = {});
    // A result widget's text, as "result_kv" or "textbook_note".
    static QString shown(SizingPage& page, const char* name);
    static int factorRows(SizingPage& page);

private:
    void guard();

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QSettings> settings_;
    std::unique_ptr<IecWindow> window_;
    QTimer guard_;
    int modals_ = 0;
};
