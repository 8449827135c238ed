#include "PlainGroupBoxStyle.h"

#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

PlainGroupBoxStyle::PlainGroupBoxStyle(const QString& baseStyleName)
    : QProxyStyle(QStyleFactory::create(baseStyleName))
{
}

// The frame as the base style draws it, on its own layer, with every pixel
// of the fill (the colour in the lower middle of the frame) cleared.
QImage PlainGroupBoxStyle::frameWithoutFill(const QStyleOption& option, const QWidget* widget, qreal scale) const
{
    QImage layer(option.rect.size() * scale, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(scale);
    layer.fill(Qt::transparent);
    {
        QPainter framePainter(&layer);
        QStyleOption local(option);
        local.rect = QRect(QPoint(0, 0), option.rect.size());
        QProxyStyle::drawPrimitive(PE_FrameGroupBox, &local, &framePainter, widget);
    }
    const QRgb fill = reinterpret_cast<const QRgb*>(layer.constScanLine(layer.height() * 3 / 4))[layer.width() / 2];
    if (qAlpha(fill) == 0)
        return layer;
    for (int y = 0; y < layer.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(layer.scanLine(y));
        for (int x = 0; x < layer.width(); ++x)
            if (line[x] == fill)
                line[x] = 0;
    }
    return layer;
}

void PlainGroupBoxStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                       const QWidget* widget) const
{
    if (element != PE_FrameGroupBox || baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0 ||
        option->rect.isEmpty()) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const auto* box = qobject_cast<const QGroupBox*>(widget);
    // Fusion sets the frame lower when the box has a title.
    const QString key = QStringLiteral("%1x%2@%3 %4 %5 %6")
                            .arg(option->rect.width())
                            .arg(option->rect.height())
                            .arg(scale)
                            .arg(option->palette.cacheKey())
                            .arg(option->fontMetrics.height())
                            .arg(box && box->title().isEmpty() ? 0 : 1);
    static QHash<QString, QImage> frames;
    auto it = frames.constFind(key);
    if (it == frames.cend())
        it = frames.insert(key, frameWithoutFill(*option, widget, scale));
    painter->drawImage(option->rect.topLeft(), *it);
}
