#pragma once
// A box that shows one JPEG picture at its natural size from the box's top
// left corner, cut off at the box's edges.
//
// Setting the picture takes the file's bytes (an uncompressed resource's
// where they lie, others copied) and reads only the JPEG header, for the
// size; the pixels are decompressed the first time the box is painted
// and kept for every later paint, so a page never shown never decodes.
// A picture that cannot be read or decoded leaves the box white and is
// reported once on standard error.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

class PictureBox : public QWidget {
    Q_OBJECT
    // A file or resource path, ":/pictures/picture1.jpg"; set from the form.
    Q_PROPERTY(QString picture READ picture WRITE setPicture)

public:
    explicit PictureBox(QWidget* parent = nullptr);

    QString picture() const { return path_; }
    void setPicture(const QString& path);

    // From the header; empty until a readable picture is set.
    QSize naturalSize() const { return naturalSize_; }
    bool isDecoded() const { return !bitmap_.isNull(); }
    // How often the pixels have been decompressed: 0 before the first paint,
    // then 1, also when that attempt failed.
    int decodeCount() const { return decodeCount_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void decode();
    void fail(const char* reason);

    QString path_;
    QByteArray data_;
    QSize naturalSize_;
    QImage bitmap_;
    int decodeCount_ = 0;
    bool failed_ = false;
};
