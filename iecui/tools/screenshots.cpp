// Renders the three pages of kvcalc-iec, each with a worked example, into
// <folder>/iec-<page>.png and writes the liquid page's report to
// <folder>/iec-report.pdf, offscreen and with settings of its own.
//
//   kvcalc_iec_screenshots <folder>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <utility>
#include <vector>

#include "IecWindow.h"
#include "SizingPage.h"

namespace {

using Inputs = std::vector<std::pair<const char*, QString>>;

// Field texts, and units by their keys, as a user would choose them.
void fill(SizingPage& page, const Inputs& texts, const Inputs& units) {
    for (const auto& [suffix, text] : texts) page.edit(suffix)->setText(text);
    for (const auto& [suffix, key] : units)
        page.unitChooser(suffix)->setCurrentIndex(page.unitChooser(suffix)->findData(key));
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
    window.resize(1180, 700);

    // Water at 90 ℃ through a 150 mm globe valve, with pressures in bar gauge.
    fill(window.page(0),
        {{"p1", "5.78675"}, {"p2", "1.18675"}, {"flow", "360"}, {"rho", "965.4"}, {"pv", "70.1"}, {"pc", "22.12"},
            {"fl", "0.9"}, {"fd", "0.46"}, {"mu", "0.3147204"}, {"d", "150"}},
        {{"p1", "bar.g"}, {"p2", "bar.g"}, {"pc", "MPa"}});
    // Carbon dioxide through a 50 mm rotary valve between 80 and 100 mm pipes.
    fill(window.page(1),
        {{"p1", "0.68"}, {"p2", "0.31"}, {"flow", "3800"}, {"t", "433"}, {"m", "44.01"}, {"gamma", "1.30"},
            {"z", "0.988"}, {"xt", "0.60"}, {"fl", "0.85"}, {"fd", "0.42"}, {"mu", "0.014665"}, {"d", "50"},
            {"d1", "80"}, {"d2", "100"}},
        {{"p1", "MPa"}, {"p2", "MPa"}, {"t", "K"}});
    // Superheated steam at 1 MPa and 250 ℃, 5 t/h, through a 50 mm globe valve.
    fill(window.page(2),
        {{"p1", "10"}, {"p2", "6"}, {"flow", "5"}, {"t", "250"}, {"xt", "0.7"}, {"fd", "0.46"}, {"fl", "0.9"},
            {"d", "50"}},
        {{"p1", "bar"}, {"p2", "bar"}, {"flow", "t/h"}});

    auto* pages = window.findChild<QTabWidget*>(QStringLiteral("pages"));
    window.show();
    for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        window.calculate();
        const QString path = QDir(folder).filePath(QStringLiteral("iec-%1.png")
                                                       .arg(QString::fromLatin1(window.page(i).spec().key.data(),
                                                           qsizetype(window.page(i).spec().key.size()))));
        if (!window.grab().save(path)) return 1;
        QTextStream(stdout) << path << '\n';
    }
    pages->setCurrentIndex(0);
    const QString report = QDir(folder).filePath(QStringLiteral("iec-report.pdf"));
    if (!window.writeReport(report)) return 1;
    QTextStream(stdout) << report << '\n';
    return 0;
}
