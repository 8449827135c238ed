#include "IecWindow.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QSettings>
#include <QShortcut>
#include <QStandardPaths>

#include "ResultsView.h"
#include "SizingPage.h"
#include "Utf8.h"
#include "ui_IecWindow.h"

using uishared::qs;

namespace {

// From the last edit to the settings written.
constexpr int kSaveDelay_ms = 1000;

}  // namespace

IecWindow::IecWindow(QSettings* settings, char decimalSeparator, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::IecWindow>()),
      ownSettings_(settings ? nullptr : std::make_unique<QSettings>()),
      settings_(settings ? settings : ownSettings_.get()) {
    ui->setupUi(this);
    const QString shown = settings_->value(QStringLiteral("page")).toString();
    for (int i = 0; i < ui->pages->count(); ++i) {
        SizingPage& p = page(i);
        p.setDecimalSeparator(decimalSeparator);
        p.restore(*settings_);
        if (qs(p.spec().key) == shown) ui->pages->setCurrentIndex(i);
        connect(&p, &SizingPage::calculated, this, [this](bool ok) {
            ui->status->setText(ok ? QString() : QStringLiteral("输入有误：结果已清除"));
            updateButtons();
            saveTimer_.start();
        });
        connect(&p, &SizingPage::edited, &saveTimer_, qOverload<>(&QTimer::start));
    }
    connect(ui->pages, &QTabWidget::currentChanged, this, [this] {
        updateButtons();
        saveTimer_.start();
    });
    saveTimer_.setSingleShot(true);
    saveTimer_.setInterval(kSaveDelay_ms);
    connect(&saveTimer_, &QTimer::timeout, this, &IecWindow::saveSettings);

    // Enter calculates the showing page wherever the focus is; Ctrl+Tab
    // switches pages wherever it is.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter})
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this, &IecWindow::calculate);
    const auto switchOn = [this](QKeySequence keys, int step) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [this, step] { switchPage(step); });
    };
    switchOn(QKeySequence(Qt::CTRL | Qt::Key_Tab), +1);
    switchOn(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1);
    switchOn(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1);

    updateButtons();
    currentPage().edit("p1")->setFocus();
}

IecWindow::~IecWindow() { saveSettings(); }

SizingPage& IecWindow::page(int index) const { return *static_cast<SizingPage*>(ui->pages->widget(index)); }

SizingPage& IecWindow::currentPage() const { return page(ui->pages->currentIndex()); }

void IecWindow::calculate() { currentPage().calculate(); }

void IecWindow::copyResults() {
    const auto report = currentPage().report();
    if (!report) return;
    QGuiApplication::clipboard()->setText(iecui::clipboardText(*report));
    ui->status->setText(QStringLiteral("结果已复制到剪贴板"));
}

void IecWindow::saveReport() {
    if (!currentPage().hasResult()) return;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString suggested = QDir(folder).filePath(
        QStringLiteral("kv-%1-%2.pdf")
            .arg(qs(currentPage().spec().key), QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmm"))));
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("保存报告"), suggested, QStringLiteral("PDF 文件 (*.pdf)"));
    if (path.isEmpty()) return;
    ui->status->setText(writeReport(path) ? QStringLiteral("报告已保存：%1").arg(QDir::toNativeSeparators(path))
                                          : QStringLiteral("无法写入报告：%1").arg(QDir::toNativeSeparators(path)));
}

bool IecWindow::writeReport(const QString& path) {
    const auto report = currentPage().report();
    return report && iecui::writePdf(*report, path);
}

void IecWindow::closeEvent(QCloseEvent* event) {
    saveSettings();
    event->accept();
}

void IecWindow::saveSettings() {
    saveTimer_.stop();
    for (int i = 0; i < ui->pages->count(); ++i) page(i).save(*settings_);
    settings_->setValue(QStringLiteral("page"), qs(currentPage().spec().key));
    settings_->sync();
}

void IecWindow::updateButtons() {
    const bool has = currentPage().hasResult();
    ui->copyButton->setEnabled(has);
    ui->saveButton->setEnabled(has);
}

void IecWindow::switchPage(int step) {
    const int count = ui->pages->count();
    ui->pages->setCurrentIndex((ui->pages->currentIndex() + step + count) % count);
}
