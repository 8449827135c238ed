#pragma once
// Static text that keeps itself sized to its text, spaces included, with
// its top left corner fixed.
//
// The label fits itself when it is shown and whenever its text or font
// changes while it shows; a hidden label waits for its next showing. The
// form builds every page in the application's font before the page takes
// the window's, and most pages start hidden: fitting them at once would
// shape each text twice, in a font no page shows.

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
    void showEvent(QShowEvent* e) override;

private:
    void refit();
    void fitToText();

    bool fitted_ = false;
};
