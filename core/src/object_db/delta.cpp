/*
 * Rebuilds an object by running a delta's copy and insert instructions against its base. The
 * header gives the expected sizes of base and result; the base size is compared first. The
 * instructions then run twice through the same code: once without output, to check every range and
 * count the bytes, and once more to write into a buffer of exactly that size.
 */
#include "object_db/delta.h"

#include <cstring>
#include <new>

namespace bt {
namespace {

// Reads seven bits per byte, lowest group first, until a byte without its high bit: 0xAC 0x02
// gives 44 + (2 << 7) = 300. Input that ends before such a byte fails.
bool read_varint(std::string_view bytes, size_t& pos, uint64_t& value)
{
    value = 0;
    for (unsigned shift = 0; pos < bytes.size(); shift += 7) {
        const uint8_t c = uint8_t(bytes[pos++]);
        // At shift 63 only one bit of room is left, so the tenth byte may add 0 or 1; an eleventh
        // byte is refused.
        if (shift > 63 || (shift > 56 && (c & 0x7f) >> (64 - shift)))
            return false;
        value |= uint64_t(c & 0x7f) << shift;
        if (!(c & 0x80))
            return true;
    }
    return false;
}

struct DeltaHeader {
    uint64_t base_size = 0;
    uint64_t result_size = 0;
    size_t instructions = 0; // offset of the first instruction
};

// The two sizes at the start of an inflated delta.
Result<DeltaHeader> read_header(std::string_view delta)
{
    DeltaHeader header;
    size_t pos = 0;
    if (!read_varint(delta, pos, header.base_size) || !read_varint(delta, pos, header.result_size))
        return Error("Cannot read the sizes at the start of a delta");
    header.instructions = pos;
    return header;
}

struct Copy {
    uint64_t offset = 0;
    uint64_t size = 0;
};

// Decodes the copy instruction whose opcode is at pos - 1.
Result<Copy> read_copy(std::string_view delta, size_t& pos, uint8_t op)
{
    Copy copy;
    // Low opcode bits tell which offset bytes follow, the next three which size bytes; absent ones
    // are zero. Opcode 0x91 followed by 0x05 0x0A copies 10 bytes from offset 5.
    for (unsigned i = 0; i < 4; ++i) {
        if (op & (1u << i)) {
            if (pos >= delta.size())
                return Error("Delta copy instruction is truncated");
            copy.offset |= uint64_t(uint8_t(delta[pos++])) << (8 * i);
        }
    }
    for (unsigned i = 0; i < 3; ++i) {
        if (op & (0x10u << i)) {
            if (pos >= delta.size())
                return Error("Delta copy instruction is truncated");
            copy.size |= uint64_t(uint8_t(delta[pos++])) << (8 * i);
        }
    }
    if (copy.size == 0)
        copy.size = 0x10000;
    return copy;
}

// Runs the instructions; with a null `out` it only checks them and counts the result's bytes.
Result<uint64_t> run(std::string_view base, std::string_view delta, size_t pos, char* out)
{
    uint64_t written = 0;
    while (pos < delta.size()) {
        const uint8_t op = uint8_t(delta[pos++]);
        if (op & 0x80) {
            BT_TRY_ASSIGN(Copy copy, read_copy(delta, pos, op));
            // The offset is tested first so that the subtraction cannot wrap, and no sum of offset
            // and size is formed that could overflow.
            if (copy.offset > base.size() || copy.size > base.size() - copy.offset)
                return Error("Delta copies " + std::to_string(copy.size) + " bytes from offset " +
                             std::to_string(copy.offset) + " of a base of " + std::to_string(base.size()) + " bytes");
            if (out)
                std::memcpy(out + written, base.data() + copy.offset, copy.size);
            written += copy.size;
        } else if (op != 0) {
            // With the high bit clear, the opcode is itself the length, 1 to 127.
            if (op > delta.size() - pos)
                return Error("Delta inserts " + std::to_string(op) + " bytes past the end of the delta");
            if (out)
                std::memcpy(out + written, delta.data() + pos, op);
            pos += op;
            written += op;
        } else {
            return Error("Unexpected delta opcode 0");
        }
    }
    return written;
}

} // namespace

Result<std::string> apply_delta(std::string_view base, std::string_view delta)
{
    BT_TRY_ASSIGN(DeltaHeader header, read_header(delta));
    if (header.base_size != base.size())
        return Error("Expected base object size doesn't match actual object size");
    BT_TRY_ASSIGN(uint64_t size, run(base, delta, header.instructions, nullptr));
    // The second run writes with no bounds check on its output, so it relies on this counted size.
    if (size != header.result_size)
        return Error("Delta makes " + std::to_string(size) + " bytes but declares " +
                     std::to_string(header.result_size));
    std::string result;
    try {
        result.resize(size);
    } catch (const std::bad_alloc&) {
        return Error("Cannot allocate " + std::to_string(size) + " bytes for a delta result");
    }
    BT_TRY(run(base, delta, header.instructions, result.data()));
    return result;
}

} // namespace bt
