#include "Fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

void WindowFixture::openWindow(char decimalSeparator) {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    settings_ = std::make_unique<QSettings>(dir_->filePath(QStringLiteral("kvcalc-iec.ini")), QSettings::IniFormat);
    reopenWindow(decimalSeparator);
    connect(&guard_, &QTimer::timeout, this, &WindowFixture::guard, Qt::UniqueConnection);
    guard_.start(50);
}

void WindowFixture::reopenWindow(char decimalSeparator) {
    if (window_) window_->close();
    window_.reset();
    window_ = std::make_unique<IecWindow>(settings_.get(), decimalSeparator);
    window_->show();
    window_->activateWindow();
    // Window shortcuts (Enter, Ctrl+Tab) answer only in the active window.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void WindowFixture::closeWindow() {
    guard_.stop();
    window_.reset();
    settings_.reset();
    dir_.reset();
    const int modals = std::exchange(modals_, 0);
    QCOMPARE(modals, 0);
}

void WindowFixture::guard() {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        ++modals_;
        modal->close();
    }
}

void WindowFixture::showPage(int index) {
    window_->findChild<QTabWidget*>(QStringLiteral("pages"))->setCurrentIndex(index);
}

void WindowFixture::fill(SizingPage& page, const Texts& texts, const Texts& units) {
    for (const auto& [suffix, text] : texts) {
        QLineEdit* edit = page.edit(suffix);
        QVERIFY2(edit, suffix);
        edit->setText(text);
    }
    // Units not named are the library's.
    for (const iecui::FieldSpec& field : page.spec().fields)
        if (QComboBox* chooser = page.unitChooser(field.suffix)) chooser->setCurrentIndex(0);
    for (const auto& [suffix, key] : units) {
        QComboBox* chooser = page.unitChooser(suffix);
        QVERIFY2(chooser, suffix);
        const int index = chooser->findData(key);
        QVERIFY2(index >= 0, qPrintable(key));
        chooser->setCurrentIndex(index);
    }
}

QString WindowFixture::shown(SizingPage& page, const char* name) {
    const QString objectName = QString::fromLatin1(name);
    if (auto* edit = page.findChild<QLineEdit*>(objectName)) return edit->text();
    if (auto* label = page.findChild<QLabel*>(objectName)) return label->text();
    return QStringLiteral("<no widget %1>").arg(objectName);
}

int WindowFixture::factorRows(SizingPage& page) {
    return page.findChild<QTableWidget*>(QStringLiteral("factors"))->rowCount();
}
