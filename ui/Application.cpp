#include "Application.h"

#include <QFont>
#include <QGuiApplication>
#include <QIcon>

namespace kv::ui {

QString applicationTitle()
{
    return QStringLiteral("青屿控制阀Cv/Kv值流量系数计算(V1.0)");
}

void setUpApplication()
{
    QGuiApplication::setApplicationDisplayName(applicationTitle());
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/kvcalc-32.png")));
    // The form asks for "MS Sans Serif", which Linux lacks. DejaVu Sans
    // takes the Latin texts and WenQuanYi Micro Hei the Chinese ones: at
    // 8 pt both keep the 13 px line the layout was made for and the four top
    // tabs fit in one row. Micro Hei alone would be narrower, but its "℃"
    // is blank.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")});
}

}  // namespace kv::ui
