#include <QApplication>
#include <QIcon>
#include <QTranslator>

#include "IecWindow.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // The settings live under these names: ~/.config/qingyu-valve/kvcalc-iec.conf.
    QCoreApplication::setOrganizationName(QStringLiteral("qingyu-valve"));
    QCoreApplication::setApplicationName(QStringLiteral("kvcalc-iec"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("调节阀流量系数计算 — IEC 60534-2-1 / GB/T 17213.2"));
    QGuiApplication::setDesktopFileName(QStringLiteral("cn.qingyu.KvCalc.Iec"));
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256}) icon.addFile(QStringLiteral(":/icons/kvcalc-%1.png").arg(size));
    QGuiApplication::setWindowIcon(icon);
    // Qt's own texts (the edit boxes' menu, the file dialog) in Chinese,
    // like the program's, whatever the user's locale.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral(":/translations/qtbase_zh_CN.qm"))) QCoreApplication::installTranslator(&qtTexts);
    // The desktop entry and the Windows installer open a project file with
    // its path as the one argument (kvcalc-iec FILE.kvproj). The sizing
    // pages hold no project: the path is left alone here, and the workbench
    // window takes it (project::readProjectFile) when it is built in.
    IecWindow window;
    window.show();
    return application.exec();
}
