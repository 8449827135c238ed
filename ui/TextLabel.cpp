#include "TextLabel.h"

#include <QEvent>
#include <QFontMetrics>

TextLabel::TextLabel(QWidget* parent) : QLabel(parent) {
    setMargin(0);
    setIndent(0);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TextLabel::setText(const QString& text) {
    QLabel::setText(text);
    refit();
}

void TextLabel::changeEvent(QEvent* e) {
    QLabel::changeEvent(e);
    if (e->type() == QEvent::FontChange) refit();
}

void TextLabel::showEvent(QShowEvent* e) {
    if (!fitted_) fitToText();
    QLabel::showEvent(e);
}

void TextLabel::refit() {
    if (isVisible())
        fitToText();
    else
        fitted_ = false;
}

// QLabel's size hint leaves out trailing spaces; the advance counts them.
void TextLabel::fitToText() {
    const QFontMetrics metrics(font());
    resize(metrics.horizontalAdvance(text()), metrics.height());
    fitted_ = true;
}
