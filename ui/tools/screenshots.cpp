// Renders each of the eight calculation pages of the main window into
// <folder>/page-<code>.png, without a display, each with a worked example
// typed in and calculated, so that the status bar shows its flow state and Cv.
//
//   kvcalc_screenshots <folder>          offscreen, the window's client area
//   kvcalc_screenshots --screen <file>   on the running display (Xvfb), the
//                                        whole screen with the window centred

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <utility>
#include <vector>

#include "Application.h"
#include "BitBtn.h"
#include "Main.h"

namespace {

struct Example {
    const char* code;
    std::vector<std::pair<const char*, const char*>> inputs;
};

// One worked example per page, choked flow where the page tells it apart.
const std::vector<Example> kExamples = {
    {"olkv", {{"p1", "600"}, {"p2", "400"}, {"q", "25"}, {"r", "1"}}},
    {"nlkv", {{"p1", "500"}, {"p2", "100"}, {"q", "10"}, {"r", "1"}, {"fl", "0.75"}, {"pc", "400"}, {"pv", "100"}}},
    {"oqkv", {{"p1", "500"}, {"p2", "400"}, {"qn", "190"}, {"rn", "1.25"}, {"t", "20"}}},
    {"nqkv", {{"p1", "500"}, {"p2", "250"}, {"qn", "100"}, {"rn", "1.25"}, {"t", "20"}, {"fl", "0.9"}}},
    {"obhqt", {{"p1", "400"}, {"p2", "100"}, {"gs", "276"}}},
    {"nbhqt", {{"p1", "400"}, {"p2", "100"}, {"gs", "500"}, {"fl", "0.9"}}},
    {"ogrqt", {{"p1", "500"}, {"p2", "400"}, {"gs", "800"}, {"tsh", "100"}}},
    {"ngrqt", {{"p1", "400"}, {"p2", "100"}, {"gs", "500"}, {"tsh", "100"}, {"fl", "0.9"}}},
};

// Types the page's example in and clicks its button.
bool calculateExample(TMain_Form& form, const QString& code) {
    for (const Example& example : kExamples) {
        if (code != QLatin1String(example.code)) continue;
        for (const auto& [suffix, text] : example.inputs) {
            auto* edit = form.findChild<QLineEdit*>(QStringLiteral("edit_%1_%2").arg(code, QLatin1String(suffix)));
            if (!edit) return false;
            edit->setText(QString::fromLatin1(text));
        }
        auto* button = form.findChild<BitBtn*>(QStringLiteral("Btn_") + code);
        if (!button) return false;
        button->click();
        return true;
    }
    return false;
}

int usage() {
    std::fputs("usage: kvcalc_screenshots <folder> | --screen <file>\n", stderr);
    return 2;
}

bool savePages(TMain_Form& form, const QString& folder) {
    auto* top = form.findChild<QTabWidget*>(QStringLiteral("Page_Control"));
    if (!top || !QDir().mkpath(folder)) return false;
    for (int i = 0; i < top->count(); ++i) {
        top->setCurrentIndex(i);
        auto* sub = top->widget(i)->findChild<QTabWidget*>();
        for (int j = 0; sub && j < sub->count(); ++j) {
            sub->setCurrentIndex(j);
            const auto* button = sub->widget(j)->findChild<BitBtn*>();
            if (!button) return false;
            // "Btn_olkv" -> "page-olkv.png"
            const QString code = button->objectName().mid(4);
            if (!calculateExample(form, code)) return false;
            // The status bar lays its panels out again once the event loop runs.
            QCoreApplication::processEvents();
            const QString path = folder + QStringLiteral("/page-") + code + QStringLiteral(".png");
            if (!form.grab().save(path)) return false;
            QTextStream(stdout) << path << '\n';
        }
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    const bool screen = argc == 3 && QByteArray(argv[1]) == "--screen";
    if (!screen && argc != 2) return usage();
    if (!screen) qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication application(argc, argv);
    kv::ui::setUpApplication();
    TMain_Form form;
    form.show();

    if (!screen) return savePages(form, QString::fromLocal8Bit(argv[1])) ? 0 : 1;

    const QString file = QString::fromLocal8Bit(argv[2]);
    int status = 1;
    // Give the display time to map and paint the window.
    QTimer::singleShot(1000, [&] {
        status = QGuiApplication::primaryScreen()->grabWindow(0).save(file) ? 0 : 1;
        application.quit();
    });
    application.exec();
    return status;
}
