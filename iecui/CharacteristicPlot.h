#pragma once
// The chosen valve's inherent characteristic, Kv/Kvs against travel from 0
// to 100 %, with each operating point marked at its opening and labelled
// with its name. The curve is valve::relativeKv's; the widget only maps it
// onto its plot area.

#include <QColor>
#include <QFontMetricsF>
#include <QRect>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

#include "Catalogue.h"

class QPainter;

class CharacteristicPlot : public QWidget {
    Q_OBJECT

public:
    struct Mark {
        QString name;
        double travel;  // 0 to 1
    };

    explicit CharacteristicPlot(QWidget* parent = nullptr);

    // No valve: an empty frame that says so.
    void setValve(const std::optional<valve::CatalogueValve>& valve, std::vector<Mark> marks);

    // Where travel 0-1 and Kv/Kvs 0-1 are drawn, in the widget's pixels.
    QRect plotArea() const;

    // The plot in any rectangle of any painter (the widget, a printed
    // sheet): the frame and the axes' figures in text, the curve and the
    // marks in the colours below, in the painter's font.
    struct Colours {
        QColor base;   // filled behind; no fill when invalid
        QColor frame;  // the plot area's frame
        QColor text;
    };
    static void paint(QPainter& painter, const QRectF& rect, const std::optional<valve::CatalogueValve>& valve,
        const std::vector<Mark>& marks, const Colours& colours);
    static QRectF plotAreaIn(const QRectF& rect, const QFontMetricsF& metrics);

    static inline const QColor kCurveColour{0x1f, 0x5f, 0xbf};
    static inline const QColor kMarkColour{0xd0, 0x40, 0x20};

    QSize sizeHint() const override { return {360, 240}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<valve::CatalogueValve> valve_;
    std::vector<Mark> marks_;
};
