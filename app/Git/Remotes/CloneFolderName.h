#pragma once

#include <QString>

#include <optional>

namespace krel {

// The folder "git clone <url>" (and "git submodule add <url>") makes when none is given: the last
// part of the address without its scheme, user, port, trailing "/" and ".git", runs of blanks and
// control characters made one space, blanks at either end dropped. Nothing where git guesses none.
std::optional<QString> cloneFolderName(const QString& url);

} // namespace krel
