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

QRect CharacteristicPlot::plotArea() const {
    const int left = fontMetrics().horizontalAdvance(QStringLiteral("1.0")) + 12;
    const int bottom = fontMetrics().height() * 2 + 6;
    return QRect(left, 10, width() - left - 14, height() - 10 - bottom);
}

void CharacteristicPlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    const QRect area = plotArea();
    const auto at = [&](double travel, double relativeKv) {
        return QPointF(area.left() + travel * area.width(), area.bottom() - relativeKv * area.height());
    };
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(area);
    painter.setPen(palette().color(QPalette::Text));
    for (int tenth = 0; tenth <= 10; tenth += 5) {
        const double f = tenth / 10.0;
        const QPointF x = at(f, 0);
        painter.drawText(QRectF(x.x() - 20, area.bottom() + 2, 40, fontMetrics().height()), Qt::AlignCenter,
            QStringLiteral("%1").arg(tenth * 10));
        const QPointF y = at(0, f);
        painter.drawText(QRectF(0, y.y() - fontMetrics().height() / 2.0, area.left() - 4, fontMetrics().height()),
            Qt::AlignRight | Qt::AlignVCenter, QString::number(f, 'f', 1));
    }
    painter.drawText(
        QRectF(area.left(), area.bottom() + fontMetrics().height() + 2, area.width(), fontMetrics().height()),
        Qt::AlignCenter, QStringLiteral("行程 %（纵轴 Kv/Kvs）"));
    if (!valve_) {
        painter.drawText(area, Qt::AlignCenter, QStringLiteral("未选阀门"));
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath curve(at(0, valve::relativeKv(*valve_, 0)));
    for (int i = 1; i <= kSegments; ++i) {
        const double travel = double(i) / kSegments;
        curve.lineTo(at(travel, valve::relativeKv(*valve_, travel)));
    }
    painter.setPen(QPen(kCurveColour, 2));
    painter.drawPath(curve);
    painter.setPen(QPen(kMarkColour, 1));
    painter.setBrush(kMarkColour);
    for (const Mark& mark : marks_) {
        const QPointF centre = at(mark.travel, valve::relativeKv(*valve_, mark.travel));
        painter.drawEllipse(centre, kMarkRadius, kMarkRadius);
        painter.drawText(centre + QPointF(kMarkRadius + 2, -kMarkRadius - 2), mark.name);
    }
}
