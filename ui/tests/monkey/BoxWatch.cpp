#include "BoxWatch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QTest>
#include <QTextDocument>
#include <QWidget>

#include <utility>

namespace {

const char* const kSeen = "monkeySeen";

}  // namespace

BoxWatch::BoxWatch(QWidget* mainWindow, std::uint64_t seed) : mainWindow_(mainWindow), rng_(seed) {
    qApp->installEventFilter(this);
    // A window whose Show the filter missed is still found by polling.
    connect(&poll_, &QTimer::timeout, this, &BoxWatch::poll);
    poll_.start(50);
}

BoxWatch::~BoxWatch() { qApp->removeEventFilter(this); }

std::vector<SeenBox> BoxWatch::take() { return std::exchange(seen_, {}); }

bool BoxWatch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // Handled from the event loop that exec() runs, once the box is up.
        if (widget->isWindow() && widget != mainWindow_)
            QTimer::singleShot(0, this, [this, window = QPointer<QWidget>(widget)] { handle(window); });
    }
    return QObject::eventFilter(watched, event);
}

void BoxWatch::poll() {
    for (QWidget* widget : {QApplication::activeModalWidget(), QApplication::activePopupWidget()})
        if (widget) handle(widget);
}

void BoxWatch::handle(QPointer<QWidget> window) {
    if (!window || !window->isVisible() || window->property(kSeen).toBool()) return;
    window->setProperty(kSeen, true);

    SeenBox seen;
    seen.className = QString::fromLatin1(window->metaObject()->className());
    seen.modal = window->isModal();
    seen.caption = window->windowTitle();
    auto* box = qobject_cast<QMessageBox*>(window.data());
    if (!box) {
        seen.dismissedBy = QStringLiteral("closed by the watch");
        window->close();
        seen_.push_back(seen);
        return;
    }
    seen.messageBox = true;
    seen.icon = box->icon();
    seen.text = box->text();
    seen.informativeText = box->informativeText();
    seen.detailedText = box->detailedText();
    if (const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        seen.shownText = label->text();
        seen.shownPlain = label->textFormat() == Qt::PlainText ||
                          (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text()));
    }
    seen.standardButtons = box->standardButtons();
    seen.buttonCount = int(box->buttons().size());
    dismiss(*box, seen);
    seen_.push_back(seen);
}

void BoxWatch::dismiss(QMessageBox& box, SeenBox& seen) {
    QPointer<QMessageBox> alive(&box);
    QAbstractButton* ok = box.button(QMessageBox::Ok);
    const auto way = rng_() % 4;
    if (way < 2 && ok) {
        seen.dismissedBy = QStringLiteral("OK clicked");
        QTest::mouseClick(ok, Qt::LeftButton);
    } else {
        // Keys reach the box only while it is the active window, as a window
        // manager makes a new modal box.
        box.activateWindow();
        if (!box.isActiveWindow()) (void)QTest::qWaitForWindowActive(&box, 1000);
        const Qt::Key key = way == 2 ? Qt::Key_Return : Qt::Key_Escape;
        seen.dismissedBy = way == 2 ? QStringLiteral("Return") : QStringLiteral("Escape");
        QWidget* target = box.focusWidget() ? box.focusWidget() : &box;
        QTest::keyClick(target, key);
    }
    seen.closedByUser = !alive || !alive->isVisible();
    if (alive && alive->isVisible()) alive->done(QMessageBox::Ok);
}
