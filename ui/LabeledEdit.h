#pragma once
// A single-line edit box with its own label standing to its left.
//
// The label is a sibling of the edit (a child of the same parent) sized to
// its text, so leading and trailing spaces in the text move the visible
// characters. Its right edge stays 3 px left of the edit and it is centred
// on the edit's height by integer division, whichever of the two moves or
// changes size. The field takes texts of any length.

#include <QLineEdit>
#include <QPointer>
#include <QString>

#include "TextLabel.h"

class LabeledEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString labelText READ labelText WRITE setLabelText)

public:
    static constexpr int kLabelSpacing = 3;

    explicit LabeledEdit(QWidget* parent = nullptr);
    ~LabeledEdit() override;

    QString labelText() const;
    void setLabelText(const QString& text);
    TextLabel* label() const { return label_; }

    // What a screen reader says for the field: its label as shown, without
    // the spaces around it and the closing colon. Set with the label text.
    static QString spokenName(const QString& labelText);

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void placeLabel();

    // The parent may delete the label before the edit.
    QPointer<TextLabel> label_;
};
