#pragma once

#include "GitValues/GitResult.h"

#include <QByteArrayView>

#include <cstdint>
#include <vector>

namespace krel {

// The core's classification of a unified diff's lines into typed byte ranges.
class BtPatchTokenizer {
public:
    struct Token {
        uint8_t kind; // the core's BT_PATCH_* code
        uint32_t start;
        uint32_t end;
    };

    // Every token is checked before it is handed out: a known kind and a range that lies inside
    // the text and does not end before it starts.
    static krel::GitResult<std::vector<Token>> tokenize(QByteArrayView text, QByteArrayView srcPrefix,
                                                        QByteArrayView dstPrefix);
};

} // namespace krel
