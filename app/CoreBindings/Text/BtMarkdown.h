#pragma once

#include "GitValues/GitResult.h"

#include <QString>

#include <optional>

namespace krel {

// CommonMark to HTML by the core: raw HTML comes out escaped, unsafe link schemes unlinked.
class BtMarkdown {
public:
    static std::optional<QString> toHtml(const QString& markdown);
    // The same with the core's reason when it fails.
    static krel::GitResult<QString> convert(const QString& markdown);
};

} // namespace krel
