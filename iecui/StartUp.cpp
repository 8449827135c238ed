#include "StartUp.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QStyle>

#include "ProbeFreeStyle.h"
#include "QtStartUp.h"
#include "Texts.h"
#include "Utf8.h"

namespace iecui {

void setUpApplication() {
    QGuiApplication::setApplicationDisplayName(uishared::qs(kProgramTitle));
    QGuiApplication::setDesktopFileName(QStringLiteral("cn.qingyu.KvCalc.Iec"));
    // Every size the taskbar and the window take.
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(uishared::readPng(QStringLiteral(":/icons/kvcalc-%1.png").arg(size))));
    QGuiApplication::setWindowIcon(icon);
    uishared::keepOneQtHelperThread();
#ifndef Q_OS_WIN
    // Whichever style the platform or QT_STYLE_OVERRIDE chose.
    QApplication::setStyle(new ProbeFreeStyle(QApplication::style()->name()));
#endif
    // Qt's own texts (the edit boxes' menu, the file dialog) in Chinese,
    // like the program's. The catalogue is stored uncompressed, so that it
    // is read where it lies.
    uishared::installQtChineseTexts();
}

}  // namespace iecui
