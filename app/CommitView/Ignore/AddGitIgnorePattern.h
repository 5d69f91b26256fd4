#pragma once

#include <QString>

namespace krel {

class RepositoryController;

// The sheet that adds a pattern to an ignore file, starting from a proposed pattern; the whole
// repository is read again afterwards, also after Cancel.
class AddGitIgnorePattern {
public:
    void execute(RepositoryController* controller, const QString& pattern) const;
};

} // namespace krel
