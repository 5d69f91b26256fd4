#pragma once

#include "Git/Diff/DiffContent.h"
#include "Git/Repository/GitModule.h"

#include <QString>

namespace krel {

// A file with unresolved conflicts: git's combined diff, unparsed, and what kind of file it is.
class UnmergedDiffContent : public DiffContent {
public:
    enum class ContentType : uint8_t { binary, text, submodule, lfs };

    UnmergedDiffContent(ChangedFile changedFile, std::shared_ptr<GitModule> gitModule, QString diffString,
                        ContentType fileType)
        : DiffContent(std::move(changedFile)), gitModule_(std::move(gitModule)), diffString_(std::move(diffString)),
          fileType_(fileType)
    {
    }

    const std::shared_ptr<GitModule>& gitModule() const { return gitModule_; }
    const QString& diffString() const { return diffString_; }
    ContentType fileType() const { return fileType_; }

private:
    std::shared_ptr<GitModule> gitModule_;
    QString diffString_;
    ContentType fileType_;
};

} // namespace krel
