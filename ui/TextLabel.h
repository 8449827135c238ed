#pragma once
// Static text that keeps itself sized to its text, spaces included, with
// its top left corner fixed.

#include <QLabel>
#include <QString>

class TextLabel : public QLabel {
    Q_OBJECT
    // Re-declared so that setting the text by property resizes as well.
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    explicit TextLabel(QWidget* parent = nullptr);

    // Hides QLabel::setText, which knows nothing of the size.
    void setText(const QString& text);

protected:
    void changeEvent(QEvent* e) override;

private:
    void fitToText();
};
