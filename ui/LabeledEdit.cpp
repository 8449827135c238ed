#include "LabeledEdit.h"

#include <QEvent>

#include <limits>

#include "Application.h"

LabeledEdit::LabeledEdit(QWidget* parent) : QLineEdit(parent), label_(new TextLabel(parent)) {
    // Qt would cut a longer text at 32,767 characters without a word, and
    // the calculation would then read another text than the one pasted.
    setMaxLength(std::numeric_limits<int>::max());
    label_->installEventFilter(this);
    placeLabel();
}

LabeledEdit::~LabeledEdit() {
    if (label_) {
        label_->removeEventFilter(this);
        delete label_.data();
    }
}

QString LabeledEdit::labelText() const { return label_ ? label_->text() : QString(); }

void LabeledEdit::setLabelText(const QString& text) {
    if (!label_) return;
    label_->setText(text);
    setAccessibleName(spokenName(text));
    // A hidden label gets its resize event only when shown.
    placeLabel();
}

QString LabeledEdit::spokenName(const QString& labelText) {
    QString name = labelText.trimmed();
    if (name.endsWith(u'：') || name.endsWith(u':')) name.chop(1);
    return name.trimmed();
}

void LabeledEdit::placeLabel() {
    if (label_) label_->move(x() - kLabelSpacing - label_->width(), y() + (height() - label_->height()) / 2);
}

void LabeledEdit::contextMenuEvent(QContextMenuEvent* e) {
    // The menu's texts are made now, in Chinese.
    kv::ui::loadQtTranslations();
    QLineEdit::contextMenuEvent(e);
}

bool LabeledEdit::event(QEvent* e) {
    if (label_) {
        switch (e->type()) {
        case QEvent::ParentChange:
            label_->setParent(parentWidget());
            label_->setVisible(!isHidden());
            placeLabel();
            break;
        case QEvent::ShowToParent:
            label_->show();
            break;
        case QEvent::HideToParent:
            label_->hide();
            break;
        case QEvent::EnabledChange:
            label_->setEnabled(isEnabled());
            break;
        default:
            break;
        }
    }
    return QLineEdit::event(e);
}

bool LabeledEdit::eventFilter(QObject* watched, QEvent* e) {
    // The type first: a label being destroyed still sends events, and is no
    // longer a TextLabel to compare with.
    if (e->type() == QEvent::Resize && watched == label_) placeLabel();
    return QLineEdit::eventFilter(watched, e);
}

void LabeledEdit::moveEvent(QMoveEvent* e) {
    QLineEdit::moveEvent(e);
    placeLabel();
}

void LabeledEdit::resizeEvent(QResizeEvent* e) {
    QLineEdit::resizeEvent(e);
    placeLabel();
}
