#pragma once

#include <QHashFunctions>
#include <QString>

#include <optional>

namespace krel {

// One file that differs: a working-copy status entry, a file of a commit or diff, or a
// conflict. Change type, staging and newness are derived once from the two status sides.
class ChangedFile {
public:
    enum class Status { added, broken, copied, deleted, ignored, modified, renamed, typeChanged, unmerged, unknown,
                        untracked, none };
    // Raw values are also the sort order of lists.
    enum class ChangeType { modified = 0, added, deleted, ignored, renamed, copied, unmerged, typeChanged, unknown };

    ChangedFile(std::optional<QString> oldPath, QString path, Status status, Status workingDirectoryStatus,
                bool isSubmodule, std::optional<QString> treeIsh = std::nullopt,
                std::optional<QString> fileMode = std::nullopt);

    const std::optional<QString>& oldPath() const { return oldPath_; }
    const QString& path() const { return path_; }
    Status status() const { return status_; }
    Status workingDirectoryStatus() const { return workingDirectoryStatus_; }
    bool isSubmodule() const { return isSubmodule_; }
    ChangeType changeType() const { return changeType_; }
    bool staged() const { return staged_; }
    bool isNew() const { return new_; }
    const std::optional<QString>& treeIsh() const { return treeIsh_; }
    const std::optional<QString>& fileMode() const { return fileMode_; }
    // A submodule whose work tree differs by new files alone, which git's short status cannot tell.
    bool hasOnlyUntrackedContent() const { return onlyUntrackedContent_; }
    void setHasOnlyUntrackedContent(bool only) { onlyUntrackedContent_ = only; }

    static ChangeType newChangeType(Status status, Status workingDirectoryStatus);
    static bool isStaged(Status status, Status workingDirectoryStatus);
    static bool isNewFile(Status status, Status workingDirectoryStatus);

    // A name-status field ("M", "R087", …); only the first letter counts.
    static Status parseStatus(const QString& field);
    static ChangeType changeTypeFromLetter(const QString& letter);
    static std::optional<ChangeType> changeTypeFromRaw(int raw);

    // Three-way order of lists: path, unstaged first, change type, tree-ish.
    static int comparePaths(const ChangedFile& a, const ChangedFile& b);

    static QString name(Status status);
    static QString title(Status status);
    // Image names as the theme holds them (its status resources), for the views to load.
    static QString iconName(Status status);
    static QString iconName(ChangeType type);

    // Sets of changed files key on path, change type and tree-ish, and on what a submodule's row says.
    friend bool operator==(const ChangedFile& a, const ChangedFile& b)
    {
        return a.path_ == b.path_ && a.changeType_ == b.changeType_ && a.treeIsh_ == b.treeIsh_ &&
               a.onlyUntrackedContent_ == b.onlyUntrackedContent_;
    }

private:
    std::optional<QString> oldPath_;
    QString path_;
    Status status_;
    Status workingDirectoryStatus_;
    bool isSubmodule_;
    ChangeType changeType_;
    bool staged_;
    bool new_;
    std::optional<QString> treeIsh_;
    std::optional<QString> fileMode_;
    bool onlyUntrackedContent_ = false;
};

inline size_t qHash(const ChangedFile& file, size_t seed = 0) noexcept { return qHash(file.path(), seed); }

// Plain code-point order of the UTF-8 text: no locale, no case folding, no numeric runs.
int compareCodePoints(const QString& a, const QString& b);

} // namespace krel
