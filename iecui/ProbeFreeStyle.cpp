#include "ProbeFreeStyle.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QStyleFactory>
#include <QStyleOption>

#include "QtStartUp.h"

ProbeFreeStyle::ProbeFreeStyle(const QString& baseStyleName)
    : QProxyStyle(QStyleFactory::create(baseStyleName)),
      fusion_(baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0) {
    if (fusion_) uishared::cacheFusionGroupBoxFrame();
}

QIcon ProbeFreeStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const {
    if (!fusion_ || icon != SP_ToolBarHorizontalExtensionButton) return QProxyStyle::standardIcon(icon, option, widget);
    // The common style's files and sizes for this icon, in its order, and
    // its choice of the mirrored ones.
    const bool rtl = option ? option->direction == Qt::RightToLeft : QApplication::isRightToLeft();
    const QString prefix = rtl ? QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-rtl-")
                               : QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-");
    QIcon extension;
    for (const int size : {8, 16, 32})
        extension.addPixmap(QPixmap::fromImage(uishared::readPng(prefix + QString::number(size) + ".png")));
    return extension;
}
