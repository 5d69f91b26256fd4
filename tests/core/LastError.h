#pragma once

#include "bt.h"

#include <string>
#include <vector>

namespace krel::test {

// Takes the calling thread's last core error ("" when none), growing the buffer as asked.
inline std::string lastError()
{
    std::vector<uint8_t> buffer(4096);
    int64_t n = bt_get_last_error(buffer.data(), buffer.size());
    if (n < 0) {
        buffer.resize(size_t(~n));
        n = bt_get_last_error(buffer.data(), buffer.size());
    }
    return n > 0 ? std::string(reinterpret_cast<char*>(buffer.data()), size_t(n)) : std::string();
}

} // namespace krel::test
