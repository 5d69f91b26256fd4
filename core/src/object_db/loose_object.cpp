/*
 * Reads an object file whole and inflates its start into a small stack window to learn kind and
 * size. It then allocates the content once and continues the same stream straight into it. Content
 * that already landed in the window is copied over first, since zlib will not produce it again.
 */
#include "object_db/loose_object.h"

#include "utils/mapped_file.h"
#include "utils/whole_file.h"

#include <cstring>
#include <new>


namespace bt {
namespace {

// The header and its NUL must fit in here. "commit", a blank, 20 digits and the NUL take 28 bytes.
constexpr size_t HeaderWindow = 64;
// The most that deflate can expand its input, as a factor.
constexpr uint64_t MaxDeflateRatio = 1032;

struct Header {
    ObjectKind kind;
    uint64_t size;
};

Result<Header> parse_header(std::string_view header)
{
    const size_t blank = header.find(' ');
    // Without a blank this passes the whole header, so an unknown kind is reported before a
    // missing size.
    BT_TRY_ASSIGN(ObjectKind kind, parse_object_kind(header.substr(0, blank)));
    if (blank == std::string_view::npos)
        return Error("read object size string");
    std::string_view digits = header.substr(blank + 1);
    // Text after a second blank is ignored: "blob 12 x" gives 12.
    digits = digits.substr(0, digits.find(' '));
    if (digits.empty())
        return Error("read object size string");
    uint64_t size = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return Error("invalid object size '" + std::string(digits) + "'");
        // Tested before the step below, so that multiplying by 10 and adding up to 9 cannot wrap.
        if (size > (UINT64_MAX - 9) / 10)
            return Error("object size '" + std::string(digits) + "' is too large");
        size = size * 10 + uint64_t(c - '0');
    }
    return Header{kind, size};
}

} // namespace

Result<std::optional<Object>> read_loose_object(std::string_view objectsDir, const Oid& id, Inflater& inflater)
{
    const std::string hex = format_oid_hex(id);
    const std::string path = join_path(objectsDir, hex.substr(0, 2) + "/" + hex.substr(2));
    BT_TRY_ASSIGN(std::optional<std::string> file, read_file_if_exists(path, LooseObjectFile));
    if (!file)
        return std::optional<Object>();
    const std::string_view input(*file);

    // The inflater is shared between reads and may have stopped in the middle of another stream.
    inflater.reset();
    char window[HeaderWindow];
    BT_TRY_ASSIGN(Inflater::Progress head, inflater.inflate(input, window, sizeof window));
    const std::string_view produced(window, head.produced);
    const size_t nul = produced.find('\0');
    auto decoded = [&]() -> Result<Header> {
        if (head.produced == 0 && !head.ended)
            return Error("Condition failed: `status != Status::BufError` (BufError vs BufError)");
        if (nul == std::string_view::npos)
            return Error("find index of \\0");
        return parse_header(produced.substr(0, nul));
    }();
    if (!decoded.ok())
        return std::move(decoded).error().context("decode loose object header in " + path);
    const Header header = *decoded;

    const std::string_view rest = input.substr(head.consumed);
    const std::string_view early = produced.substr(nul + 1);
    // Must precede the subtraction and the copy below, which both rely on `early` fitting into the
    // declared size.
    if (early.size() > header.size)
        return Error("Loose object " + path + " holds more than its declared " + std::to_string(header.size) +
                     " bytes");
    // Refuses an impossible size before memory is allocated for it. With 1000 bytes of input left,
    // 1032000 more bytes pass and 1033000 do not; the division rounds down in favour of the file.
    if ((header.size - early.size()) / MaxDeflateRatio > rest.size())
        return Error("Loose object " + path + " declares " + std::to_string(header.size) +
                     " bytes, more than its file can hold");
    Object object{header.kind, {}};
    try {
        object.data.resize(header.size);
    } catch (const std::bad_alloc&) {
        return Error("Cannot allocate " + std::to_string(header.size) + " bytes for " + path);
    }
    std::memcpy(object.data.data(), early.data(), early.size());
    // A small object can end inside the window. Nothing is left to inflate then, and just the
    // length needs checking.
    if (head.ended) {
        if (early.size() != header.size)
            return Error("Decompressed unexpected number of bytes. Decompressed " + std::to_string(early.size()) +
                         " but expected " + std::to_string(header.size))
                .context("inflate loose object " + path);
        return std::optional<Object>(std::move(object));
    }
    BT_TRY(inflater.finish_exact(rest, object.data.data(), header.size, early.size())
               .context("inflate loose object " + path));
    return std::optional<Object>(std::move(object));
}

} // namespace bt
