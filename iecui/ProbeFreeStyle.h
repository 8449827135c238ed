#pragma once
// The platform's style, drawing as it does, but for the pictures it would
// read by probing: probing asks every installed image-format plugin whether
// it reads a file, which loads them all (gif, ico, jpeg) before the first
// paint, for two pictures that are PNG files of Qt's own.
//
// Over Fusion, the menu bar's extension button (shown when the menus do not
// fit) takes its icon, which the menu bar asks for as it is made, from the
// same three files read as PNG; and Fusion's group-box frame is read as PNG
// into the pixmap cache, where Fusion looks first. Other styles are left as
// they are.

#include <QProxyStyle>

class ProbeFreeStyle : public QProxyStyle {
    Q_OBJECT

public:
    // Wraps the style of that name, as QStyleFactory knows it. Needs the
    // QApplication.
    explicit ProbeFreeStyle(const QString& baseStyleName);

    QIcon standardIcon(
        StandardPixmap icon, const QStyleOption* option = nullptr, const QWidget* widget = nullptr) const override;

private:
    bool fusion_;
};
