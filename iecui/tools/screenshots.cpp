// Renders the three pages of kvcalc-iec, each with a worked example, into
// <folder>/iec-<page>.png and writes the liquid page's report to
// <folder>/iec-report.pdf, offscreen and with settings of its own.
//
//   kvcalc_iec_screenshots <folder>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

#include "Examples.h"
#include "IecWindow.h"
#include "PageReader.h"
#include "SizingPage.h"
#include "Utf8.h"

using uishared::qs;

namespace {

// An example's texts into the page's fields, in the library's units (each
// chooser's first).
void fill(SizingPage& page, const iec::examples::Example& example) {
    for (const iec::examples::FieldText& field : example.fields)
        page.edit(iecui::pageSuffix(field.suffix))->setText(qs(field.text));
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fputs("usage: kvcalc_iec_screenshots <folder>\n", stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir settingsDir;
    if (!settingsDir.isValid() || !QDir().mkpath(folder)) return 1;
    QSettings settings(settingsDir.filePath(QStringLiteral("kvcalc-iec.ini")), QSettings::IniFormat);
    IecWindow window(&settings, '.');

    fill(window.page(0), iec::examples::kWaterGlobeValve);
    fill(window.page(1), iec::examples::kCarbonDioxide);
    fill(window.page(2), iec::examples::kSuperheatedSteam);

    auto* pages = window.findChild<QTabWidget*>(QStringLiteral("pages"));
    window.show();
    for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        window.calculate();
        const QString path = QDir(folder).filePath(QStringLiteral("iec-%1.png").arg(qs(window.page(i).spec().key)));
        if (!window.grab().save(path)) return 1;
        QTextStream(stdout) << path << '\n';
    }
    pages->setCurrentIndex(0);
    const QString report = QDir(folder).filePath(QStringLiteral("iec-report.pdf"));
    if (!window.writeReport(report)) return 1;
    QTextStream(stdout) << report << '\n';
    return 0;
}
