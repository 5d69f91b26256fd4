/*
 * Decodes the start of a PNG with libpng's row reader into a small RGBA image. The entry point
 * checks the signature, creates the libpng structures and hands them to the row loop, which pulls
 * bytes from memory through a callback and samples the rows it needs. libpng reports errors by a
 * long jump back into that loop's function, so what must survive or be freed sits in one struct
 * owned by the caller.
 */
#include "Diff/Image/Decoding/PngPartialDecoder.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace krel {

namespace {

struct ReadCursor {
    const QByteArray* data;
    qsizetype offset;
};

void readFromBuffer(png_structp png, png_bytep out, png_size_t length)
{
    auto* cursor = static_cast<ReadCursor*>(png_get_io_ptr(png));
    // png_error does not return: it jumps to the setjmp in readRows, so the copy below never runs
    // past the end of the data.
    if (cursor->offset + qsizetype(length) > cursor->data->size())
        png_error(png, "truncated");
    std::memcpy(out, cursor->data->constData() + cursor->offset, length);
    cursor->offset += qsizetype(length);
}

void ignoreWarning(png_structp, png_const_charp) {}

// Everything that outlives a jump out of libpng is set up before the jump point.
struct Decoding {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<uchar> row;
    QImage frame;
    int rowsRead = 0;
    // Runs on every return from decodeUntil once the struct exists, also when only the first
    // libpng structure could be created.
    ~Decoding() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

bool readRows(Decoding& d, ReadCursor& cursor, int extent, const std::function<bool()>& shouldStop)
{
    if (setjmp(png_jmpbuf(d.png)))
        return d.rowsRead > 0; // a broken file: keep what was read
    png_set_read_fn(d.png, &cursor, readFromBuffer);
    png_read_info(d.png, d.info);
    if (png_get_interlace_type(d.png, d.info) != PNG_INTERLACE_NONE)
        return false;
    const png_uint_32 width = png_get_image_width(d.png, d.info);
    const png_uint_32 height = png_get_image_height(d.png, d.info);
    // Always 8-bit RGBA rows.
    png_set_expand(d.png);
    png_set_strip_16(d.png);
    png_set_gray_to_rgb(d.png);
    // Adds an opaque alpha byte to rows that have no alpha; rows with their own keep it.
    png_set_filler(d.png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(d.png, d.info);
    if (png_get_rowbytes(d.png, d.info) != png_size_t(width) * 4)
        return false;
    // Sampled straight into the small frame: the whole picture is never held.
    QSize frameSize{int(width), int(height)};
    if (frameSize.width() > extent || frameSize.height() > extent)
        frameSize.scale(extent, extent, Qt::KeepAspectRatio);
    // Scaling 10000 x 10 to an extent of 512 gives a height of 0, which would make a null image,
    // hence at least one pixel each way.
    d.frame = QImage(frameSize.expandedTo(QSize(1, 1)), QImage::Format_RGBA8888);
    if (d.frame.isNull())
        return false;
    d.frame.fill(Qt::transparent);
    d.row.resize(size_t(width) * 4);
    const int frameWidth = d.frame.width(), frameHeight = d.frame.height();
    int frameRow = 0;
    for (png_uint_32 y = 0; y < height && frameRow < frameHeight; ++y) {
        // At least one row, so that there is something to show.
        if (y > 0 && shouldStop())
            break;
        png_read_row(d.png, d.row.data(), nullptr);
        ++d.rowsRead;
        // Frame row r takes source row r * height / frameHeight: with 1000 rows sampled to 128,
        // row 1 takes source row 7 and row 127 takes 992, after which reading ends. The rows
        // between are still read, as PNG rows can only be decoded in sequence.
        for (; frameRow < frameHeight && qint64(frameRow) * height / frameHeight == y; ++frameRow) {
            uchar* out = d.frame.scanLine(frameRow);
            for (int x = 0; x < frameWidth; ++x)
                std::memcpy(out + x * 4, d.row.data() + qint64(x) * width / frameWidth * 4, 4);
        }
    }
    return d.rowsRead > 0;
}

} // namespace

bool PngPartialDecoder::isPng(const QByteArray& data)
{
    return data.size() >= 8 && png_sig_cmp(reinterpret_cast<png_const_bytep>(data.constData()), 0, 8) == 0;
}

QImage PngPartialDecoder::decodeUntil(const QByteArray& data, int extent, const std::function<bool()>& shouldStop)
{
    if (!isPng(data))
        return QImage();
    Decoding d;
    d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, ignoreWarning);
    if (!d.png)
        return QImage();
    d.info = png_create_info_struct(d.png);
    if (!d.info)
        return QImage();
    ReadCursor cursor{&data, 0};
    if (!readRows(d, cursor, extent, shouldStop))
        return QImage();
    return d.frame;
}

} // namespace krel
