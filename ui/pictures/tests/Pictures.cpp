#include "Pictures.h"

#include <QFile>

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace kv::test {
namespace {

struct Reader {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr errors;
    std::jmp_buf jump;
};

[[noreturn]] void jumpOut(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<Reader*>(cinfo->client_data)->jump, 1); }
void quiet(j_common_ptr) {}

void prepare(Reader* reader) {
    reader->cinfo.err = jpeg_std_error(&reader->errors);
    reader->errors.error_exit = jumpOut;
    reader->errors.output_message = quiet;
}

// Holds no object with a destructor across the libjpeg calls.
bool readHeader(Reader* reader, const QByteArray& jpeg, JpegFacts* facts) {
    prepare(reader);
    if (setjmp(reader->jump)) {
        jpeg_destroy_decompress(&reader->cinfo);
        return false;
    }
    jpeg_create_decompress(&reader->cinfo);
    reader->cinfo.client_data = reader;
    jpeg_mem_src(&reader->cinfo, reinterpret_cast<const unsigned char*>(jpeg.constData()),
        static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&reader->cinfo, TRUE);
    const jpeg_decompress_struct& c = reader->cinfo;
    facts->jfif = c.saw_JFIF_marker;
    facts->progressive = c.progressive_mode;
    facts->precision = c.data_precision;
    facts->components = c.num_components;
    facts->ycbcr = c.jpeg_color_space == JCS_YCbCr;
    for (int i = 0; i < c.num_components && i < 3; ++i) {
        facts->horizontalSampling[i] = c.comp_info[i].h_samp_factor;
        facts->verticalSampling[i] = c.comp_info[i].v_samp_factor;
    }
    facts->densityUnit = c.density_unit;
    facts->xDensity = c.X_density;
    facts->yDensity = c.Y_density;
    facts->size = QSize(int(c.image_width), int(c.image_height));
    jpeg_destroy_decompress(&reader->cinfo);
    return true;
}

bool decodeInto(Reader* reader, const QByteArray& jpeg, QImage* image) {
    prepare(reader);
    if (setjmp(reader->jump)) {
        jpeg_destroy_decompress(&reader->cinfo);
        return false;
    }
    jpeg_create_decompress(&reader->cinfo);
    reader->cinfo.client_data = reader;
    jpeg_mem_src(&reader->cinfo, reinterpret_cast<const unsigned char*>(jpeg.constData()),
        static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&reader->cinfo, TRUE);
    reader->cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&reader->cinfo);
    if (int(reader->cinfo.output_width) != image->width() || int(reader->cinfo.output_height) != image->height()) {
        jpeg_destroy_decompress(&reader->cinfo);
        return false;
    }
    while (reader->cinfo.output_scanline < reader->cinfo.output_height) {
        JSAMPROW row = image->scanLine(int(reader->cinfo.output_scanline));
        jpeg_read_scanlines(&reader->cinfo, &row, 1);
    }
    jpeg_finish_decompress(&reader->cinfo);
    const bool clean = reader->errors.num_warnings == 0;
    jpeg_destroy_decompress(&reader->cinfo);
    return clean;
}

// The frame marker says baseline (SOF0); libjpeg 6.2 does not tell it apart.
bool onlyBaselineFrame(const QByteArray& jpeg) {
    int frames = 0;
    bool baseline = false;
    qsizetype at = 2;
    while (at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xff) {
        const uchar marker = uchar(jpeg[at + 1]);
        if (marker == 0xda) break;  // start of scan: the headers are over
        const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        frames += frame;
        baseline = baseline || marker == 0xc0;
        at += 2 + (uchar(jpeg[at + 2]) << 8 | uchar(jpeg[at + 3]));
    }
    return frames == 1 && baseline;
}

}  // namespace

QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

JpegFacts readJpegFacts(const QByteArray& jpeg) {
    JpegFacts facts;
    Reader reader{};
    facts.read = readHeader(&reader, jpeg, &facts);
    facts.baseline = onlyBaselineFrame(jpeg);
    return facts;
}

QImage decodeJpeg(const QByteArray& jpeg) {
    const JpegFacts facts = readJpegFacts(jpeg);
    if (!facts.read) return QImage();
    QImage image(facts.size, QImage::Format_RGB888);
    Reader reader{};
    if (!decodeInto(&reader, jpeg, &image)) return QImage();
    return image;
}

}  // namespace kv::test
