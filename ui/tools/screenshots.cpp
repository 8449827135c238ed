// Renders each of the eight calculation pages of the main window into
// <folder>/page-<code>.png, without a display.
//
//   kvcalc_screenshots <folder>          offscreen, the window's client area
//   kvcalc_screenshots --screen <file>   on the running display (Xvfb), the
//                                        whole screen with the window centred

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

#include "Application.h"
#include "BitBtn.h"
#include "Main.h"

namespace {

int usage()
{
    std::fputs("usage: kvcalc_screenshots <folder> | --screen <file>\n", stderr);
    return 2;
}

bool savePages(TMain_Form& form, const QString& folder)
{
    auto* top = form.findChild<QTabWidget*>(QStringLiteral("Page_Control"));
    if (!top || !QDir().mkpath(folder))
        return false;
    for (int i = 0; i < top->count(); ++i) {
        top->setCurrentIndex(i);
        auto* sub = top->widget(i)->findChild<QTabWidget*>();
        for (int j = 0; sub && j < sub->count(); ++j) {
            sub->setCurrentIndex(j);
            const auto* button = sub->widget(j)->findChild<BitBtn*>();
            if (!button)
                return false;
            // "Btn_olkv" -> "page-olkv.png"
            const QString path = folder + QStringLiteral("/page-") + button->objectName().mid(4) + QStringLiteral(".png");
            if (!form.grab().save(path))
                return false;
            QTextStream(stdout) << path << '\n';
        }
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    const bool screen = argc == 3 && QByteArray(argv[1]) == "--screen";
    if (!screen && argc != 2)
        return usage();
    if (!screen)
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication application(argc, argv);
    kv::ui::setUpApplication();
    TMain_Form form;
    form.show();

    if (!screen)
        return savePages(form, QString::fromLocal8Bit(argv[1])) ? 0 : 1;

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
