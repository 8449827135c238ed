#include "Application.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QStyle>

#ifndef Q_OS_WIN
#include <fontconfig/fontconfig.h>
#endif

#include "PlainGroupBoxStyle.h"
#include "QtStartUp.h"

namespace kv::ui {

QString applicationTitle() { return QStringLiteral("青屿控制阀Cv/Kv值流量系数计算(V1.0)"); }

namespace {

#ifndef Q_OS_WIN
// Qt takes a face's hinting from fontconfig's hintstyle alone and passes
// over its hinting switch, with which fonts-wqy-microhei turns hinting off
// for Micro Hei. Restated as hintstyle, the faces fontconfig leaves unhinted
// are drawn so, and FreeType's autohinter no longer works through the CJK
// face: a tenth of the instructions up to the first paint. Layout is
// unchanged, as Qt lays out lightly hinted text by its unhinted advances.
// FcInit is the set-up Qt's font database would do at the first text.
void honourFontconfigHinting() {
    static const char rule[] =
        "<fontconfig><match target=\"font\">"
        "<test name=\"hinting\"><bool>false</bool></test>"
        "<edit name=\"hintstyle\" mode=\"assign\"><const>hintnone</const></edit>"
        "</match></fontconfig>";
    if (FcInit()) FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(rule), FcFalse);
}
#endif

}  // namespace

void loadQtTranslations() {
    static bool loaded = false;
    if (loaded || !QCoreApplication::instance()) return;
    loaded = true;
    uishared::installQtChineseTexts();
}

void setUpApplication() {
    QGuiApplication::setApplicationDisplayName(applicationTitle());
    QGuiApplication::setWindowIcon(
        QIcon(QPixmap::fromImage(uishared::readPng(QStringLiteral(":/icons/kvcalc-32.png")))));
    uishared::keepOneQtHelperThread();
#ifdef Q_OS_WIN
    // Windows has "MS Sans Serif" (or its successor, Microsoft Sans Serif)
    // for the Latin texts; the Chinese ones fall back to the system's Chinese
    // user-interface face, as on Chinese Windows.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
        {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Microsoft YaHei UI"), QStringLiteral("SimSun")});
#else
    honourFontconfigHinting();
    // Whichever style the platform or QT_STYLE_OVERRIDE chose, with white
    // group boxes.
    QApplication::setStyle(new PlainGroupBoxStyle(QApplication::style()->name()));
#endif
}

QFont windowFont() {
    QFont font;
#ifdef Q_OS_WIN
    font.setFamilies({QStringLiteral("MS Sans Serif")});
#else
    // Linux lacks "MS Sans Serif". DejaVu Sans takes the Latin texts and
    // WenQuanYi Micro Hei the Chinese ones: at 8 pt both keep the 13 px line
    // the layout was made for and the four top tabs fit in one row. Micro Hei
    // alone would be narrower, but its "℃" is blank. A family Qt does not
    // know, even one with substitutes, costs a fontconfig search for its
    // fallbacks at every size and style before the substitutes are tried.
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")});
#endif
    font.setPointSize(8);
    return font;
}

}  // namespace kv::ui
