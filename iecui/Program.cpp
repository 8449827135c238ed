#include <QApplication>
#include <QIcon>
#include <QStringList>
#include <QTranslator>

#include "DecimalSeparator.h"
#include "IecWindow.h"
#include "WorkbenchWindow.h"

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
    QStringList arguments = QCoreApplication::arguments();
    // kvcalc-iec --single-point: the single-point window alone, as 工具 →
    // 单点计算 opens it.
    if (arguments.removeAll(QStringLiteral("--single-point")) > 0) {
        IecWindow single;
        single.show();
        return application.exec();
    }
    WorkbenchWindow window(nullptr, QString(), uishared::decimalSeparatorOf(QLocale::system()));
    // The desktop entry and the Windows installer open a project file with
    // its path as the one argument (kvcalc-iec FILE.kvproj). The project
    // opens before the window first shows, so that it is drawn once, with
    // its tags.
    window.start(arguments.size() > 1 ? arguments.at(1) : QString());
    window.show();
    // The recovery test's hook: one edit, as 复制 makes it, so that the
    // project is modified without a display to type into.
    if (qEnvironmentVariableIsSet("KVCALC_IEC_TEST_COPY_TAG")) window.copyTag();
    return application.exec();
}
