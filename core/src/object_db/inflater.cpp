/*
 * Runs zlib over buffers the caller owns, keeping one z_stream for many objects. reset() starts a
 * stream, and each inflate() call then continues where the last one stopped. finish_exact() builds
 * on that to fill the rest of an output and to check that the stream ends at the expected size.
 */
#include "object_db/inflater.h"

#include <algorithm>
#include <climits>
#include <new>
#include <string>

namespace bt {

Inflater::Inflater()
{
    if (inflateInit(&stream_) != Z_OK)
        throw std::bad_alloc();
}

Inflater::~Inflater() { inflateEnd(&stream_); }

void Inflater::reset() { inflateReset(&stream_); }

Result<Inflater::Progress> Inflater::inflate(std::string_view input, char* out, size_t outSize)
{
    Progress progress;
    // zlib counts in 32 bits: feed large buffers in slices.
    while (true) {
        const size_t inSlice = std::min<size_t>(input.size() - progress.consumed, UINT_MAX);
        const size_t outSlice = std::min<size_t>(outSize - progress.produced, UINT_MAX);
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data() + progress.consumed));
        stream_.avail_in = uInt(inSlice);
        stream_.next_out = reinterpret_cast<Bytef*>(out + progress.produced);
        stream_.avail_out = uInt(outSlice);
        const int rc = ::inflate(&stream_, Z_NO_FLUSH);
        // zlib lowers both avail fields by what it used, so the differences are this round's
        // share.
        const size_t used = inSlice - stream_.avail_in;
        const size_t made = outSlice - stream_.avail_out;
        progress.consumed += used;
        progress.produced += made;
        if (rc == Z_STREAM_END) {
            progress.ended = true;
            return progress;
        }
        if (rc == Z_NEED_DICT)
            return Error("zlib stream needs a preset dictionary");
        if (rc == Z_DATA_ERROR || rc == Z_STREAM_ERROR)
            return Error(std::string("corrupt deflate stream: ") + (stream_.msg ? stream_.msg : "unknown error"));
        if (rc == Z_MEM_ERROR)
            return Error("out of memory while inflating");
        // Z_BUF_ERROR means that no progress was possible, not that the data is damaged. The
        // caller sees it as progress with `ended` unset.
        if (rc == Z_BUF_ERROR || (used == 0 && made == 0))
            return progress;
        if (progress.consumed == input.size() || progress.produced == outSize)
            return progress;
    }
}

Status Inflater::finish_exact(std::string_view input, char* out, size_t size, size_t filled)
{
    BT_TRY_ASSIGN(Progress progress, inflate(input, out + filled, size - filled));
    // Count the earlier bytes too, so the checks below compare whole sizes: with size 100 and 40
    // filled, 60 new bytes make 100.
    progress.produced += filled;
    if (!progress.ended && progress.produced == size) {
        // The output is full; the stream may still owe its end marker.
        char probe;
        // One spare byte of room lets zlib read on to the end marker. If a byte lands in it, the
        // content is longer than `size`.
        BT_TRY_ASSIGN(Progress tail, inflate(input.substr(progress.consumed), &probe, 1));
        if (tail.produced != 0)
            return Error("Decompressed required size, but buffer has more");
        progress.ended = tail.ended;
    }
    // Tested before the size, so that a cut-off stream is reported as such and not as a wrong
    // length.
    if (!progress.ended)
        return Error("Compressed data ends before the end of its stream (" + std::to_string(progress.produced) +
                     " of " + std::to_string(size) + " bytes)");
    if (progress.produced != size)
        return Error("Decompressed unexpected number of bytes. Decompressed " + std::to_string(progress.produced) +
                     " but expected " + std::to_string(size));
    return success();
}

} // namespace bt
