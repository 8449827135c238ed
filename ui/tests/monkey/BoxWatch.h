#pragma once
// Catches every window but the main one the moment it shows, records what it
// showed and dismisses it as a user would, so that a modal exec() never
// blocks the walk and no stray window goes unseen.

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <random>
#include <vector>

class QWidget;

struct SeenBox {
    QString className;
    bool messageBox = false;
    bool modal = false;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    QString informativeText;
    QString detailedText;
    // What the user reads: the label's text, and whether it is taken as plain
    // text rather than as markup.
    QString shownText;
    bool shownPlain = false;
    QMessageBox::StandardButtons standardButtons;
    int buttonCount = 0;
    QString dismissedBy;
    // False when the user's way of closing it failed and the watch had to.
    bool closedByUser = false;
};

class BoxWatch : public QObject {
    Q_OBJECT

public:
    // The seed picks how each box is dismissed: OK clicked, Return or Escape.
    BoxWatch(QWidget* mainWindow, std::uint64_t seed);
    ~BoxWatch() override;

    std::vector<SeenBox> take();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void handle(QPointer<QWidget> window);
    void dismiss(QMessageBox& box, SeenBox& seen);
    void poll();

    QWidget* mainWindow_;
    std::mt19937_64 rng_;
    QTimer poll_;
    std::vector<SeenBox> seen_;
};
