#include "Fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <utility>

ModalWatch::ModalWatch() {
    connect(&timer_, &QTimer::timeout, this, &ModalWatch::poll);
    timer_.start(20);
}

QList<ShownBox> ModalWatch::takeBoxes() {
    // A box shown by a key press or click is open by the time that call
    // returns, and already closed by the watch from inside its own loop.
    return std::exchange(boxes_, {});
}

QString ModalWatch::report() const {
    QString text = QStringLiteral("%1 other modal widget(s)").arg(strangers_);
    for (const ShownBox& box : boxes_) text += QStringLiteral("; box \"%1\": \"%2\"").arg(box.caption, box.text);
    return text;
}

void ModalWatch::poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        boxes_.append(
            {box->windowTitle(), box->icon(), box->text(), box->standardButtons(), ok ? ok->text() : QString()});
        if (ok)
            ok->click();
        else
            box->reject();
        return;
    }
    ++strangers_;
    modal->close();
}

void WindowFixture::openWindow(char decimalSeparator) {
    watch_ = std::make_unique<ModalWatch>();
    window_ = std::make_unique<TMain_Form>(decimalSeparator);
    window_->show();
    window_->activateWindow();
    // Window shortcuts (Enter, Ctrl+Tab) answer only in the active window.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    // The pages not showing are built once the window has painted, the
    // last of them last: a case may look at a page it has not shown.
    QTRY_VERIFY(window_->findChild<QWidget*>(QStringLiteral("GroupBox8")));
}

void WindowFixture::closeWindow() {
    const bool idle = watch_->idle();
    const QString report = watch_->report();
    window_.reset();
    watch_.reset();
    QVERIFY2(idle, qPrintable(QStringLiteral("unexpected modal dialog: ") + report));
}

void WindowFixture::expectNoBoxes() {
    const bool idle = watch_->idle();
    const QString report = watch_->report();
    watch_->takeBoxes();
    QVERIFY2(idle, qPrintable(QStringLiteral("unexpected modal dialog: ") + report));
}

QWidget* WindowFixture::widget(const char* name) const {
    return window_->findChild<QWidget*>(QString::fromLatin1(name));
}

QTabWidget* WindowFixture::pageControl() const { return find<QTabWidget>("Page_Control"); }

void WindowFixture::showPage(const char* sheet) {
    QWidget* page = widget(sheet);
    QVERIFY2(page, sheet);
    // page -> stack -> sub page control -> top page -> stack -> Page_Control
    auto* sub = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget());
    QVERIFY2(sub, sheet);
    QWidget* top = sub->parentWidget();
    QTabBar* topBar = pageControl()->tabBar();
    QTest::mouseClick(topBar, Qt::LeftButton, {}, topBar->tabRect(pageControl()->indexOf(top)).center());
    QTest::mouseClick(sub->tabBar(), Qt::LeftButton, {}, sub->tabBar()->tabRect(sub->indexOf(page)).center());
    QVERIFY2(page->isVisible(), sheet);
}

void WindowFixture::type(const char* field, const QString& text) {
    auto* edit = find<QLineEdit>(field);
    QVERIFY2(edit, field);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    QCOMPARE(edit->text(), text);
}

QString WindowFixture::text(const char* field) const {
    const auto* edit = find<QLineEdit>(field);
    return edit ? edit->text() : QStringLiteral("<no field %1>").arg(QLatin1String(field));
}

void WindowFixture::press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    // A window manager hands the activation back when a message box closes;
    // the offscreen platform leaves no window active.
    if (!window_->isActiveWindow()) {
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }
    QWidget* target = QApplication::focusWidget();
    QVERIFY(target);
    QTest::keyClick(target, key, modifiers);
}
