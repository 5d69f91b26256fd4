// The checksum that ends a zlib stream, against zlib's own: every length around a step of
// sixteen and a reduction, with the bytes that make the sums largest.
#include "object_db/adler32.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <string>

namespace {

TEST(Adler32, EqualsZlibsAtEveryLengthAroundItsStepsAndReductions)
{
    std::string random(30000, '\0');
    uint32_t state = 12345;
    for (char& c : random) {
        state = state * 1103515245 + 12345;
        c = char(state >> 24);
    }
    std::string largest(30000, '\xff');
    for (const std::string* bytes : {&random, &largest})
        for (const size_t size : {0, 1, 15, 16, 17, 31, 250, 512, 5551, 5552, 5553, 5568, 11104, 30000}) {
            const auto* data = reinterpret_cast<const Bytef*>(bytes->data());
            EXPECT_EQ(bt::adler32_of(bytes->data(), size), adler32(1, data, uInt(size))) << size;
        }
}

} // namespace
