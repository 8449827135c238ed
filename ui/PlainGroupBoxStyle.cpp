#include "PlainGroupBoxStyle.h"

#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyleFactory>
#include <QStyleOption>

#include "QtStartUp.h"

namespace {

bool isFusion(const QStyle* style) { return style->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0; }

}  // namespace

PlainGroupBoxStyle::PlainGroupBoxStyle(const QString& baseStyleName)
    : QProxyStyle(QStyleFactory::create(baseStyleName)) {
    if (isFusion(baseStyle())) uishared::cacheFusionGroupBoxFrame();
}

namespace {

// Fusion draws the frame from a picture whose corners and edges lie within
// 6 px of the frame's sides, its title above the frame, and stretches the
// rest. A small frame with room beyond those edges holds every kind of
// pixel the large one has: its middle row and column repeat across.
constexpr int kEdge = 12;
constexpr QSize kSample(2 * kEdge + 1, 64);

}  // namespace

// The frame as the base style draws it at the sample's size, with every
// pixel of the fill (the colour in the sample's lower middle) cleared.
QImage PlainGroupBoxStyle::frameWithoutFill(const QStyleOption& option, const QWidget* widget, qreal scale) const {
    QImage layer(kSample * scale, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(scale);
    layer.fill(Qt::transparent);
    {
        QPainter framePainter(&layer);
        QStyleOption local(option);
        local.rect = QRect(QPoint(0, 0), kSample);
        QProxyStyle::drawPrimitive(PE_FrameGroupBox, &local, &framePainter, widget);
    }
    const QRgb fill =
        reinterpret_cast<const QRgb*>(layer.constScanLine(layer.height() - int(kEdge * scale) - 1))[layer.width() / 2];
    if (qAlpha(fill) == 0) return layer;
    for (int y = 0; y < layer.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(layer.scanLine(y));
        for (int x = 0; x < layer.width(); ++x)
            if (line[x] == fill) line[x] = 0;
    }
    return layer;
}

void PlainGroupBoxStyle::drawPrimitive(
    PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const {
    if (element != PE_FrameGroupBox || !isFusion(baseStyle()) || option->rect.width() < kSample.width() ||
        option->rect.height() < kSample.height()) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const auto* box = qobject_cast<const QGroupBox*>(widget);
    // Fusion sets the frame lower when the box has a title.
    const QString key = QStringLiteral("%1 %2 %3 %4")
                            .arg(scale)
                            .arg(option->palette.cacheKey())
                            .arg(option->fontMetrics.height())
                            .arg(box && box->title().isEmpty() ? 0 : 1);
    static QHash<QString, QImage> samples;
    auto it = samples.constFind(key);
    if (it == samples.cend()) it = samples.insert(key, frameWithoutFill(*option, widget, scale));
    const QImage& sample = *it;

    // In the sample's device pixels: the middle column and row, and where
    // the last rows and columns go in the large frame.
    const QRect& r = option->rect;
    const int edge = int(kEdge * scale);
    const int midX = edge;
    const int midY = sample.height() - edge - 1;
    const qreal rightAt = r.right() + 1 - kEdge;
    const qreal bottomAt = r.bottom() + 1 - kEdge;
    const auto pixel = [&](int x, int y) { return reinterpret_cast<const QRgb*>(sample.constScanLine(y))[x]; };
    const auto line = [&](const QRectF& place, QRgb colour) {
        if (qAlpha(colour) != 0) painter->fillRect(place, QColor::fromRgba(qUnpremultiply(colour)));
    };
    const qreal px = 1 / scale;
    const qreal midWidth = r.width() - 2 * kEdge;
    const qreal midHeight = bottomAt - r.top() - midY * px;

    // The four corners as drawn, the title's rows with the top ones.
    painter->drawImage(QPointF(r.left(), r.top()), sample, QRectF(0, 0, edge, midY));
    painter->drawImage(QPointF(rightAt, r.top()), sample, QRectF(midX + 1, 0, edge, midY));
    painter->drawImage(QPointF(r.left(), bottomAt), sample, QRectF(0, midY + 1, edge, edge));
    painter->drawImage(QPointF(rightAt, bottomAt), sample, QRectF(midX + 1, midY + 1, edge, edge));
    // The edges between them, a line for each pixel of the middle column
    // and row; the middle itself is clear.
    for (int y = 0; y < midY; ++y) line(QRectF(r.left() + kEdge, r.top() + y * px, midWidth, px), pixel(midX, y));
    for (int y = midY + 1; y < sample.height(); ++y)
        line(QRectF(r.left() + kEdge, bottomAt + (y - midY - 1) * px, midWidth, px), pixel(midX, y));
    for (int x = 0; x < edge; ++x) {
        line(QRectF(r.left() + x * px, r.top() + midY * px, px, midHeight), pixel(x, midY));
        line(QRectF(rightAt + x * px, r.top() + midY * px, px, midHeight), pixel(midX + 1 + x, midY));
    }
}
