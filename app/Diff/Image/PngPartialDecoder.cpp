/*
 * Decodes as many rows of an in-memory PNG as the caller's stop check allows and returns them as
 * an RGBA image. decodeUntil() checks the signature, creates the libpng structs and hands them
 * with a cursor over the bytes to readRows(), which pulls input through readFromBuffer(). Errors
 * raised by libpng jump back into readRows(), so the structs, the image and the row count live in
 * a Decoding owned by the caller, whose destructor frees libpng's part on each return path.
 */
#include "Diff/Image/PngPartialDecoder.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace {

struct ReadCursor {
    const QByteArray* data;
    qsizetype offset;
};

// Must deliver exactly `length` bytes or not return: png_error() jumps to the setjmp point in
// readRows(), so the copy below never runs past the end of the data.
void readFromBuffer(png_structp png, png_bytep out, png_size_t length)
{
    auto* cursor = static_cast<ReadCursor*>(png_get_io_ptr(png));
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
    QImage image;
    int rowsRead = 0;
    ~Decoding() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

bool readRows(Decoding& d, ReadCursor& cursor, const std::function<bool()>& shouldStop)
{
    // An error in the header or before the first finished row leaves rowsRead at 0 and yields
    // failure.
    if (setjmp(png_jmpbuf(d.png)))
        return d.rowsRead > 0; // a broken file: keep what was read
    png_set_read_fn(d.png, &cursor, readFromBuffer);
    png_read_info(d.png, d.info);
    // Rows of an interlaced file are not final until the last pass, so a partial read would not
    // give finished rows from the top.
    if (png_get_interlace_type(d.png, d.info) != PNG_INTERLACE_NONE)
        return false;
    const png_uint_32 width = png_get_image_width(d.png, d.info);
    const png_uint_32 height = png_get_image_height(d.png, d.info);
    // Always 8-bit RGBA rows.
    png_set_expand(d.png);
    png_set_strip_16(d.png);
    png_set_gray_to_rgb(d.png);
    png_set_filler(d.png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(d.png, d.info);
    // Rows are written straight into the image, so a row of any other length than four bytes per
    // pixel is refused.
    if (png_get_rowbytes(d.png, d.info) != png_size_t(width) * 4)
        return false;
    d.image = QImage(int(width), int(height), QImage::Format_RGBA8888);
    if (d.image.isNull())
        return false;
    // Rows not reached before a stop or an error stay transparent.
    d.image.fill(Qt::transparent);
    uchar* bits = d.image.bits();
    const qsizetype bytesPerLine = d.image.bytesPerLine();
    for (png_uint_32 y = 0; y < height; ++y) {
        // At least one row, so that there is something to show.
        if (y > 0 && shouldStop())
            break;
        png_read_row(d.png, bits + qsizetype(y) * bytesPerLine, nullptr);
        ++d.rowsRead;
    }
    return d.rowsRead > 0;
}

} // namespace

bool PngPartialDecoder::isPng(const QByteArray& data)
{
    return data.size() >= 8 && png_sig_cmp(reinterpret_cast<png_const_bytep>(data.constData()), 0, 8) == 0;
}

QImage PngPartialDecoder::decodeUntil(const QByteArray& data, const std::function<bool()>& shouldStop)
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
    if (!readRows(d, cursor, shouldStop))
        return QImage();
    return d.image;
}
