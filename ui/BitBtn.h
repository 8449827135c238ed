#pragma once
// A push button with a two-image glyph beside its caption.
//
// The glyph is one picture holding two square images side by side: the first
// is shown normally, the second when the button is disabled. The colour of
// the picture's bottom-left pixel is its background and is drawn transparent.

#include <QPushButton>
#include <QString>

class BitBtn : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QString glyph READ glyph WRITE setGlyph)

public:
    explicit BitBtn(QWidget* parent = nullptr);

    QString glyph() const { return glyph_; }
    // A resource or file path, its format named by its suffix ("xpm", "png");
    // a picture that cannot be read leaves no glyph.
    void setGlyph(const QString& path);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QString glyph_;
};
