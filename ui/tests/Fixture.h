#pragma once
// What the window tests share: a fresh, shown and active main window for
// every test, a watchdog that reads and dismisses every modal box, and a few
// user actions.

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>

#include "Main.h"

class QTabWidget;

// What a dismissed message box showed.
struct ShownBox {
    QString caption;
    QMessageBox::Icon icon;
    QString text;
    QMessageBox::StandardButtons buttons;
    QString okText;  // the OK button's text, as the translation gave it
};

// Polls for an application-modal widget while it lives. A message box is
// recorded and closed with its OK button; anything else modal is closed as
// well and counted, so that no test hangs on a dialog it did not expect.
class ModalWatch : public QObject {
    Q_OBJECT

public:
    ModalWatch();

    QList<ShownBox> takeBoxes();
    bool idle() const { return boxes_.isEmpty() && strangers_ == 0; }
    QString report() const;

private:
    void poll();

    QTimer timer_;
    QList<ShownBox> boxes_;
    int strangers_ = 0;
};

class WindowFixture : public QObject {
    Q_OBJECT

protected:
    // Every test slot of a fixture gets its own window.
    void openWindow(char decimalSeparator = '.');
    // Fails the test if a box appeared that the test did not take.
    void closeWindow();
    // The same check, the window kept open for the next test.
    void expectNoBoxes();
    bool hasWindow() const { return window_ != nullptr; }

    TMain_Form& window() { return *window_; }
    QList<ShownBox> takeBoxes() { return watch_->takeBoxes(); }

    QWidget* widget(const char* name) const;
    template <class T>
    T* find(const char* name) const {
        return qobject_cast<T*>(widget(name));
    }
    QTabWidget* pageControl() const;

    // Brings a calculation page to the front as a user would, by its tabs.
    void showPage(const char* sheet);
    // Replaces a field's text by typing.
    void type(const char* field, const QString& text);
    QString text(const char* field) const;
    // A key press at the widget that has the focus.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

private:
    std::unique_ptr<TMain_Form> window_;
    std::unique_ptr<ModalWatch> watch_;
};
