#pragma once
// The window of kvcalc-iec: sizing a control valve by IEC 60534-2-1
// (GB/T 17213.2) on three pages (液体, 气体, 蒸汽), with the textbook's new
// formula beside the standard's value, and a report of the showing page.
//
// Pipeline of a calculation: the showing page's field texts and units ->
// iecui::size -> the page's results; bad fields are said beside them (no box).
// Enter or 计算 calculates; 复制结果 puts the report's lines on the
// clipboard; 保存报告 writes it as a one-page PDF. The units and texts of
// every page are kept in the settings a second after the last edit and at
// the close, with the page showing and which pages showed their results:
// the next run shows that page and calculates those again.

#include <QLocale>
#include <QTimer>
#include <QWidget>

#include <memory>

#include "DecimalSeparator.h"

class QSettings;
class SizingPage;

namespace Ui {
class IecWindow;
}

class IecWindow : public QWidget {
    Q_OBJECT

public:
    // settings: where units and inputs are kept; the application's own when
    // null. The window does not own it.
    explicit IecWindow(QSettings* settings = nullptr,
        char decimalSeparator = uishared::decimalSeparatorOf(QLocale::system()), QWidget* parent = nullptr);
    ~IecWindow() override;

    SizingPage& page(int index) const;
    SizingPage& currentPage() const;
    // Writes the showing page's report; false when there is none or the
    // file cannot be written.
    bool writeReport(const QString& path);

public slots:
    void calculate();
    void copyResults();
    void saveReport();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void saveSettings();
    void updateButtons();
    void switchPage(int step);

    std::unique_ptr<Ui::IecWindow> ui;
    std::unique_ptr<QSettings> ownSettings_;
    QSettings* settings_;
    // Restarted by every edit: a killed program loses the last second only.
    QTimer saveTimer_;
};
