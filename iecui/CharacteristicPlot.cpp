#include "CharacteristicPlot.h"

#include <QPainter>
#include <QPainterPath>

#include "Selection.h"

namespace {

// Enough segments that an equal-percentage curve looks smooth at any size.
constexpr int kSegments = 200;
constexpr int kMarkRadius = 4;

}  // namespace

CharacteristicPlot::CharacteristicPlot(QWidget* parent) : QWidget(parent) {
    setMinimumSize(240, 160);
    setAccessibleName(QStringLiteral("阀门固有流量特性"));
}

void CharacteristicPlot::setValve(const std::optional<valve::CatalogueValve>& valve, std::vector<Mark> marks) {
    valve_ = valve;
    marks_ = std::move(marks);
    update();
}

QRect CharacteristicPlot::plotArea() const { return plotAreaIn(QRectF(rect()), QFontMetricsF(font())).toRect(); }

QRectF CharacteristicPlot::plotAreaIn(const QRectF& rect, const QFontMetricsF& metrics) {
    const double left = metrics.horizontalAdvance(QStringLiteral("1.0")) + 12;
    const double bottom = metrics.height() * 2 + 6;
    return QRectF(rect.left() + left, rect.top() + 10, rect.width() - left - 14, rect.height() - 10 - bottom);
}

void CharacteristicPlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(rect()), valve_, marks_,
        {palette().color(QPalette::Base), palette().color(QPalette::Mid), palette().color(QPalette::Text)});
}

void CharacteristicPlot::paint(QPainter& painter, const QRectF& rect, const std::optional<valve::CatalogueValve>& valve,
    const std::vector<Mark>& marks, const Colours& colours) {
    painter.save();
    if (colours.base.isValid()) painter.fillRect(rect, colours.base);
    const QFontMetricsF metrics(painter.font(), painter.device());
    const QRectF area = plotAreaIn(rect, metrics);
    const auto at = [&](double travel, double relativeKv) {
        return QPointF(area.left() + travel * area.width(), area.bottom() - relativeKv * area.height());
    };
    painter.setPen(colours.frame);
    painter.drawRect(area);
    painter.setPen(colours.text);
    for (int tenth = 0; tenth <= 10; tenth += 5) {
        const double f = tenth / 10.0;
        const QPointF x = at(f, 0);
        painter.drawText(QRectF(x.x() - 20, area.bottom() + 2, 40, metrics.height()), Qt::AlignCenter,
            QStringLiteral("%1").arg(tenth * 10));
        const QPointF y = at(0, f);
        painter.drawText(
            QRectF(rect.left(), y.y() - metrics.height() / 2.0, area.left() - rect.left() - 4, metrics.height()),
            Qt::AlignRight | Qt::AlignVCenter, QString::number(f, 'f', 1));
    }
    painter.drawText(QRectF(area.left(), area.bottom() + metrics.height() + 2, area.width(), metrics.height()),
        Qt::AlignCenter, QStringLiteral("行程 %（纵轴 Kv/Kvs）"));
    if (!valve) {
        painter.drawText(area, Qt::AlignCenter, QStringLiteral("未选阀门"));
        painter.restore();
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath curve(at(0, valve::relativeKv(*valve, 0)));
    for (int i = 1; i <= kSegments; ++i) {
        const double travel = double(i) / kSegments;
        curve.lineTo(at(travel, valve::relativeKv(*valve, travel)));
    }
    painter.setPen(QPen(kCurveColour, 2));
    painter.drawPath(curve);
    painter.setPen(QPen(kMarkColour, 1));
    painter.setBrush(kMarkColour);
    for (const Mark& mark : marks) {
        const QPointF centre = at(mark.travel, valve::relativeKv(*valve, mark.travel));
        painter.drawEllipse(centre, kMarkRadius, kMarkRadius);
        painter.drawText(centre + QPointF(kMarkRadius + 2, -kMarkRadius - 2), mark.name);
    }
    painter.restore();
}
