#pragma once

#include "object_db/delta_base_cache.h"
#include "utils/result.h"

#include <cstddef>
#include <string_view>

#include <zlib.h>

namespace bt {

// One reading thread's state: the zlib stream it reuses for every object, and its cache of
// delta bases. Never used by two reads at once.
class Inflater {
public:
    Inflater();
    ~Inflater();
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    struct Progress {
        size_t consumed = 0;
        size_t produced = 0;
        bool ended = false;
    };

    // Starts a new stream; nothing of the previous one carries over.
    void reset();
    // Continues the current stream until the output is full, the input is used up or the
    // stream ends.
    Result<Progress> inflate(std::string_view input, char* out, size_t outSize);
    // Continues the current stream until `out` holds exactly `size` bytes (the first `filled`
    // of them already inflated) and requires it to end there.
    Status finish_exact(std::string_view input, char* out, size_t size, size_t filled = 0);

    DeltaBaseCache& base_cache() { return baseCache_; }

private:
    z_stream stream_{};
    DeltaBaseCache baseCache_;
};

} // namespace bt
