#include "PictureBox.h"

#include <QFile>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QResource>
#include <QtGlobal>

#include <csetjmp>
#include <cstdio>
#include <utility>

#include <jpeglib.h>

namespace {

// libjpeg's default error_exit ends the program; this one jumps back to the
// function that called into libjpeg, and no message goes to stderr from here.
struct JpegErrors {
    jpeg_error_mgr manager;  // first, so that cinfo->err points at the whole
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

struct JpegReader {
    jpeg_decompress_struct cinfo;
    JpegErrors errors;
};

// Keeps the first warning's text; corrupt pixel data only warns.
void keepFirstMessage(j_common_ptr cinfo) {
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    if (errors->message[0] == '\0') (*cinfo->err->format_message)(cinfo, errors->message);
}

[[noreturn]] void jumpOut(j_common_ptr cinfo) {
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
}

void prepare(JpegReader* reader) {
    reader->cinfo.err = jpeg_std_error(&reader->errors.manager);
    reader->errors.manager.error_exit = jumpOut;
    reader->errors.manager.output_message = keepFirstMessage;
    reader->errors.message[0] = '\0';
}

// The two functions below call into libjpeg under setjmp. They hold no object
// with a destructor, so the jump back skips nothing that needs unwinding, and
// a warning counts as a failure as well: the data is the program's own.

bool readJpegSize(JpegReader* reader, const unsigned char* data, unsigned long size, int* width, int* height) {
    prepare(reader);
    if (setjmp(reader->errors.jump)) {
        jpeg_destroy_decompress(&reader->cinfo);
        return false;
    }
    jpeg_create_decompress(&reader->cinfo);
    jpeg_mem_src(&reader->cinfo, data, size);
    jpeg_read_header(&reader->cinfo, TRUE);
    *width = int(reader->cinfo.image_width);
    *height = int(reader->cinfo.image_height);
    const bool clean = reader->errors.manager.num_warnings == 0;
    jpeg_destroy_decompress(&reader->cinfo);
    return clean;
}

// Fills width x height pixels of 3 bytes, one row every stride bytes.
bool decompressJpeg(JpegReader* reader, const unsigned char* data, unsigned long size, unsigned char* pixels,
    qsizetype stride, int width, int height) {
    prepare(reader);
    if (setjmp(reader->errors.jump)) {
        jpeg_destroy_decompress(&reader->cinfo);
        return false;
    }
    jpeg_create_decompress(&reader->cinfo);
    jpeg_mem_src(&reader->cinfo, data, size);
    jpeg_read_header(&reader->cinfo, TRUE);
    reader->cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&reader->cinfo);
    if (int(reader->cinfo.output_width) != width || int(reader->cinfo.output_height) != height ||
        reader->cinfo.output_components != 3) {
        std::snprintf(reader->errors.message, sizeof reader->errors.message, "unexpected image layout");
        jpeg_destroy_decompress(&reader->cinfo);
        return false;
    }
    while (reader->cinfo.output_scanline < reader->cinfo.output_height) {
        JSAMPROW row = pixels + qsizetype(reader->cinfo.output_scanline) * stride;
        jpeg_read_scanlines(&reader->cinfo, &row, 1);
    }
    jpeg_finish_decompress(&reader->cinfo);
    const bool clean = reader->errors.manager.num_warnings == 0;
    jpeg_destroy_decompress(&reader->cinfo);
    return clean;
}

const unsigned char* bytes(const QByteArray& data) { return reinterpret_cast<const unsigned char*>(data.constData()); }

// The bytes of a resource stored uncompressed, where they lie in the
// program, so the pictures of hidden pages are not copied; null otherwise.
QByteArray mappedResource(const QString& path) {
    const QResource resource(path);
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression) return QByteArray();
    return QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), qsizetype(resource.size()));
}

}  // namespace

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    // Every pixel is painted: the picture, and white around it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::setPicture(const QString& path) {
    path_ = path;
    data_.clear();
    naturalSize_ = QSize();
    bitmap_ = QImage();
    decodeCount_ = 0;
    failed_ = false;
    if (!path.isEmpty()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            fail("the file cannot be read");
        } else {
            data_ = mappedResource(path);
            if (data_.isNull()) data_ = file.readAll();
            JpegReader reader{};
            int width = 0;
            int height = 0;
            if (readJpegSize(&reader, bytes(data_), static_cast<unsigned long>(data_.size()), &width, &height))
                naturalSize_ = QSize(width, height);
            else
                fail(reader.errors.message);
        }
    }
    updateGeometry();
    update();
}

QSize PictureBox::sizeHint() const { return naturalSize_.isEmpty() ? QWidget::sizeHint() : naturalSize_; }

void PictureBox::paintEvent(QPaintEvent* event) {
    if (!naturalSize_.isEmpty() && bitmap_.isNull() && !failed_) decode();
    QPainter painter(this);
    for (const QRect& rect : event->region() - QRegion(QRect(QPoint(0, 0), bitmap_.size())))
        painter.fillRect(rect, Qt::white);
    if (!bitmap_.isNull()) painter.drawImage(0, 0, bitmap_);
}

void PictureBox::decode() {
    ++decodeCount_;
    QImage image(naturalSize_, QImage::Format_RGB888);
    if (image.isNull()) return fail("out of memory");
    JpegReader reader{};
    if (!decompressJpeg(&reader, bytes(data_), static_cast<unsigned long>(data_.size()), image.bits(),
            image.bytesPerLine(), image.width(), image.height()))
        return fail(reader.errors.message);
    bitmap_ = std::move(image);
}

void PictureBox::fail(const char* reason) {
    failed_ = true;
    qWarning().noquote()
        << QStringLiteral("PictureBox: cannot show the picture \"%1\": %2").arg(path_, QString::fromLocal8Bit(reason));
}
