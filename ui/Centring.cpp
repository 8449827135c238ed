#include "Centring.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace kv::ui {
namespace {

class Centring : public QObject {
public:
    explicit Centring(QWidget& window) : QObject(&window), window_(window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_) {
            if (event->type() == QEvent::Show && !shown_) {
                shown_ = true;
                centre();
            } else if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && shown_ &&
                       window_.frameGeometry().size() != centredFrame_) {
                centre();
                // Once the frame is known, the user places the window.
                window_.removeEventFilter(this);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void centre() {
        centredFrame_ = window_.frameGeometry().size();
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen) return;
        const QRect area = screen->geometry();
        window_.move(area.x() + std::max(0, (area.width() - centredFrame_.width()) / 2),
            area.y() + std::max(0, (area.height() - centredFrame_.height()) / 2));
    }

    QWidget& window_;
    bool shown_ = false;
    QSize centredFrame_;
};

}  // namespace

void centreWhenShown(QWidget& window) { new Centring(window); }

}  // namespace kv::ui
