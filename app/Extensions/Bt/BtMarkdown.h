#pragma once

#include <QString>

#include <optional>

// CommonMark to HTML by the core: raw HTML comes out escaped, unsafe link schemes unlinked.
class BtMarkdown {
public:
    static std::optional<QString> toHtml(const QString& markdown);
};
