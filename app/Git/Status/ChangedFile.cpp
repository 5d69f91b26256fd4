/*
 * Turns git's pair of status sides, index and working directory, into the one change type, staged
 * flag and new flag a file is listed with, and supplies the order, names and icons for showing it.
 * The constructor derives the three values once from the pair. parseStatus and
 * changeTypeFromLetter both read git's status letters, the first giving a side to build a file
 * from, the second a change type directly. comparePaths then sorts on the derived values.
 */
#include "Git/Status/ChangedFile.h"

#include "platform/Log.h"

namespace krel {

using Status = ChangedFile::Status;
using ChangeType = ChangedFile::ChangeType;

namespace {

// The seven pairs git reports for a conflict: AA, AU, DD, DU, UA, UD and UU. isStaged and
// isNewFile ask this first, so a file added on both sides is neither staged nor new, although its
// index side alone says added.
bool isConflictPair(Status index, Status workDir)
{
    switch (index) {
    case Status::added:
        return workDir == Status::added || workDir == Status::unmerged;
    case Status::deleted:
        return workDir == Status::deleted || workDir == Status::unmerged;
    case Status::unmerged:
        return workDir == Status::added || workDir == Status::deleted || workDir == Status::unmerged;
    default:
        return false;
    }
}

// Next code point of UTF-16 text; a lone surrogate stands for itself.
char32_t nextCodePoint(const QString& text, qsizetype& i)
{
    const char16_t c = text[i++].unicode();
    // The bound is tested before the second unit is read, so a high surrogate at the end of the
    // text is returned alone.
    if (QChar::isHighSurrogate(c) && i < text.size() && QChar::isLowSurrogate(text[i].unicode()))
        return QChar::surrogateToUcs4(c, text[i++].unicode());
    return c;
}

template <class T>
int threeWay(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

ChangedFile::ChangedFile(std::optional<QString> oldPath, QString path, Status status, Status workingDirectoryStatus,
                         bool isSubmodule, std::optional<QString> treeIsh, std::optional<QString> fileMode)
    : oldPath_(std::move(oldPath))
    , path_(std::move(path))
    , status_(status)
    , workingDirectoryStatus_(workingDirectoryStatus)
    , isSubmodule_(isSubmodule)
    , changeType_(newChangeType(status, workingDirectoryStatus))
    , staged_(isStaged(status, workingDirectoryStatus))
    , new_(isNewFile(status, workingDirectoryStatus))
    , treeIsh_(std::move(treeIsh))
    , fileMode_(std::move(fileMode))
{
}

// Once conflicts and the doubled ignored and untracked pairs are settled, the working directory
// side wins over the index: added in the index and modified on disk gives modified, while renamed
// with none on disk gives renamed.
ChangeType ChangedFile::newChangeType(Status index, Status workDir)
{
    if (index == Status::unmerged || workDir == Status::unmerged)
        return ChangeType::unmerged;
    // Both sides added or both deleted is a conflict though neither says unmerged; it must be
    // caught before the switches, which would answer added or deleted.
    if ((index == Status::added && workDir == Status::added) || (index == Status::deleted && workDir == Status::deleted))
        return ChangeType::unmerged;
    if (index == Status::ignored && workDir == Status::ignored)
        return ChangeType::ignored;
    if (index == Status::untracked && workDir == Status::untracked)
        return ChangeType::added;
    switch (workDir) {
    case Status::added:
        return ChangeType::added;
    case Status::deleted:
        return ChangeType::deleted;
    case Status::modified:
        return ChangeType::modified;
    case Status::typeChanged:
        return ChangeType::typeChanged;
    case Status::none:
        break;
    // A side with no change type of its own is logged, and the index side still decides.
    default:
        logError("unknown unstaged case " + name(workDir));
        break;
    }
    switch (index) {
    case Status::added:
        return ChangeType::added;
    case Status::copied:
        return ChangeType::copied;
    case Status::deleted:
        return ChangeType::deleted;
    case Status::modified:
        return ChangeType::modified;
    case Status::renamed:
        return ChangeType::renamed;
    case Status::typeChanged:
        return ChangeType::typeChanged;
    case Status::none:
        return ChangeType::unknown;
    default:
        logError("unknown staged case " + name(index));
        return ChangeType::unknown;
    }
}

bool ChangedFile::isStaged(Status index, Status workDir)
{
    if (isConflictPair(index, workDir))
        return false;
    return index != Status::ignored && index != Status::untracked && index != Status::none;
}

bool ChangedFile::isNewFile(Status index, Status workDir)
{
    if (isConflictPair(index, workDir))
        return false;
    // An added index side is enough, so a file added and then edited on disk stays new while its
    // change type is modified.
    return index == Status::added || index == Status::copied || index == Status::renamed || index == Status::ignored ||
           workDir == Status::ignored || workDir == Status::untracked;
}

Status ChangedFile::parseStatus(const QString& field)
{
    // An empty field is read as NUL and ends in the default case, so the first character is never
    // taken from an empty string.
    switch (field.isEmpty() ? u'\0' : field[0].unicode()) {
    case u'A':
        return Status::added;
    case u'C':
        return Status::copied;
    case u'D':
        return Status::deleted;
    case u'M':
        return Status::modified;
    case u'R':
        return Status::renamed;
    case u'T':
        return Status::typeChanged;
    case u'U':
        return Status::unmerged;
    default:
        logError("Unknown changed file status: " + field);
        return Status::unknown;
    }
}

ChangeType ChangedFile::changeTypeFromLetter(const QString& letter)
{
    switch (letter.isEmpty() ? u'\0' : letter[0].unicode()) {
    case u'M':
        return ChangeType::modified;
    case u'A':
        return ChangeType::added;
    case u'C':
        return ChangeType::copied;
    case u'D':
        return ChangeType::deleted;
    case u'R':
        return ChangeType::renamed;
    case u'T':
        return ChangeType::typeChanged;
    case u'U':
        return ChangeType::unmerged;
    default:
        return ChangeType::unknown;
    }
}

std::optional<ChangeType> ChangedFile::changeTypeFromRaw(int raw)
{
    // Accepts 0 to 8; unknown has to stay the last enumerator, or the values after it would be
    // refused.
    if (raw < 0 || raw > int(ChangeType::unknown))
        return std::nullopt;
    return ChangeType(raw);
}

// Comparing code points instead of UTF-16 units matters above the surrogate range: U+FF5E sorts
// before U+1F600, though the latter's first unit, D83D, is the smaller.
int compareCodePoints(const QString& a, const QString& b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t x = nextCodePoint(a, i);
        const char32_t y = nextCodePoint(b, j);
        if (x != y)
            return x < y ? -1 : 1;
    }
    // The shared part is equal here, so the text that ran out sorts first: "a" against "ab"
    // compares false with true and gives -1.
    return threeWay(i < a.size(), j < b.size());
}

int ChangedFile::comparePaths(const ChangedFile& a, const ChangedFile& b)
{
    if (int c = compareCodePoints(a.path_, b.path_))
        return c;
    if (int c = threeWay(a.staged_, b.staged_))
        return c;
    if (int c = threeWay(int(a.changeType_), int(b.changeType_)))
        return c;
    if (int c = threeWay(a.treeIsh_.has_value(), b.treeIsh_.has_value()))
        return c;
    // The step before has shown that both have a tree-ish or neither does, so testing one side is
    // enough to read both.
    return a.treeIsh_ ? compareCodePoints(*a.treeIsh_, *b.treeIsh_) : 0;
}

QString ChangedFile::name(Status status)
{
    // Indexed by the enumerator's value: the entries must keep the order of Status, and a new
    // status needs its entry at the same position.
    static const char* const names[] = {"added",    "broken",   "copied",  "deleted",   "ignored", "modified",
                                        "renamed",  "typeChanged", "unmerged", "unknown", "untracked", "none"};
    return QString::fromLatin1(names[int(status)]);
}

QString ChangedFile::title(Status status)
{
    switch (status) {
    case Status::typeChanged:
        return QStringLiteral("changed");
    case Status::unmerged:
        return QStringLiteral("modified");
    default:
        return name(status);
    }
}

QString ChangedFile::iconName(Status status)
{
    switch (status) {
    case Status::added:
    case Status::ignored:
    case Status::untracked:
        return QStringLiteral("StatusAddIcon");
    case Status::modified:
    case Status::unmerged:
        return QStringLiteral("StatusEditIcon");
    case Status::copied:
        return QStringLiteral("StatusCopyIcon");
    case Status::deleted:
        return QStringLiteral("StatusRemoveIcon");
    case Status::renamed:
        return QStringLiteral("StatusRenameIcon");
    case Status::typeChanged:
        return QStringLiteral("StatusEditIcon");
    default:
        return QStringLiteral("StatusTypeChangeIcon");
    }
}

QString ChangedFile::iconName(ChangeType type)
{
    switch (type) {
    case ChangeType::modified:
    case ChangeType::unmerged:
        return QStringLiteral("StatusEditIcon");
    case ChangeType::added:
    case ChangeType::ignored:
        return QStringLiteral("StatusAddIcon");
    case ChangeType::deleted:
        return QStringLiteral("StatusRemoveIcon");
    case ChangeType::renamed:
        return QStringLiteral("StatusRenameIcon");
    case ChangeType::copied:
        return QStringLiteral("StatusCopyIcon");
    case ChangeType::typeChanged:
        return QStringLiteral("StatusEditIcon");
    case ChangeType::unknown:
        break;
    }
    return QStringLiteral("StatusTypeChangeIcon");
}

} // namespace krel
