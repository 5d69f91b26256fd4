/*
 * Finds the repository around a folder by walking upward, and works out its work tree, shared
 * directory, settings and starting commit message. locate() runs the search a second time from the
 * parent folder to learn whether the first result is a submodule. The work tree comes from
 * configuration the caller has already read. The shared directory and the settings are filled in
 * on first use, each behind its own once flag, so several threads may ask at the same time.
 */
#include "Git/Repository/GitModule.h"

#include "Git/Repository/DraftSaves.h"
#include "Git/Repository/GitConfig.h"
#include "Git/Repository/PreparedCommitMessage.h"
#include "Git/Repository/Submodule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace krel {

bool GitModule::isFolderGone() const
{
    return !QFileInfo(path_).isDir();
}

namespace {

// A missing, unreadable or empty file gives the same answer, so the caller can move on to its next
// candidate.
std::optional<QByteArray> readNonEmpty(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

// The last variable of a section without subsection; `section` and `name` in lower case.
std::optional<GitConfigVariable> lastConfigVariable(const GitConfig& config, QStringView section, QStringView name)
{
    // A section may appear several times in one file and git lets the last assignment win, so the
    // scan runs to the end instead of stopping at a match.
    std::optional<GitConfigVariable> found;
    for (const auto& candidate : config.sections()) {
        if (candidate.name != section || !candidate.subSection.isEmpty())
            continue;
        for (const auto& variable : candidate.variables)
            if (variable.name == name)
                found = variable;
    }
    return found;
}

std::optional<QString> lastConfigValue(const GitConfig& config, QStringView section, QStringView name)
{
    const auto variable = lastConfigVariable(config, section, name);
    return variable ? std::optional<QString>(variable->value) : std::nullopt;
}

struct Location {
    QString top;
    QString gitDirectory;
};

std::optional<Location> findRepository(const QString& directory)
{
    // The canonical path of a folder that does not exist is empty, so the loop never starts and
    // nothing is found.
    QString candidate = QFileInfo(directory).canonicalFilePath();
    while (!candidate.isEmpty()) {
        const QFileInfo dotGit(QDir(candidate).filePath(".git"));
        if (dotGit.isDir())
            return Location{candidate, dotGit.canonicalFilePath()};
        if (dotGit.isFile()) {
            QFile file(dotGit.filePath());
            if (file.open(QIODevice::ReadOnly)) {
                const QString text = QString::fromUtf8(file.readAll()).trimmed();
                if (text.startsWith("gitdir: ")) {
                    // The text after the 8 characters of the prefix may be relative to the folder
                    // holding the file: in /w/sub, "gitdir: ../.git/modules/sub" leads to
                    // /w/.git/modules/sub. A target that is not a folder does not end the search,
                    // which goes on with the parent.
                    const QFileInfo target(QDir(candidate).absoluteFilePath(text.mid(8)));
                    if (target.isDir())
                        return Location{candidate, target.canonicalFilePath()};
                }
            }
        }
        const QString parent = QFileInfo(candidate).path();
        // The root is its own parent; without this check the loop would never end.
        if (parent == candidate)
            break;
        candidate = parent;
    }
    return std::nullopt;
}

} // namespace

std::shared_ptr<GitModule> GitModule::locate(const QString& directory)
{
    const auto location = findRepository(directory);
    if (!location)
        return nullptr;
    std::optional<QString> superProject;
    const QString parent = QFileInfo(location->top).path();
    if (parent != location->top) {
        if (const auto enclosing = findRepository(parent)) {
            const auto submodules = Submodule::load(QDir(enclosing->top).filePath(".gitmodules"));
            // The slash in front makes whole folder names match: "lib" fits /w/lib but not
            // /w/mylib. A failed load counts as an empty list.
            for (const auto& submodule : submodules.ok() ? submodules.value() : std::vector<Submodule>{})
                if (!submodule.path.isEmpty() && location->top.endsWith(u'/' + QDir::cleanPath(submodule.path)))
                    superProject = enclosing->top;
        }
    }
    return std::make_shared<GitModule>(location->top, location->gitDirectory, superProject);
}

// Members are initialised in the order the class declares them, so path_ must stay declared before
// workTree_, which copies it when no work tree is given.
GitModule::GitModule(QString path, QString gitDirectory, std::optional<QString> superProjectPath, QString workTree)
    : path_(std::move(path)),
      gitDirectory_(std::move(gitDirectory)),
      workTree_(workTree.isEmpty() ? path_ : std::move(workTree)),
      superProjectPath_(std::move(superProjectPath))
{
}

std::optional<QString> GitModule::namedWorkTree(const QString& gitDirectory, const GitConfig& config)
{
    // As git finds it: in this file alone, never in files it includes, and overridden by the
    // per-worktree file when the repository keeps one.
    QString configured = lastConfigValue(config, u"core", u"worktree").value_or(QString());
    const auto perWorktree = lastConfigVariable(config, u"extensions", u"worktreeconfig");
    if (perWorktree && perWorktree->boolValue().value_or(false)) {
        const auto own = GitConfig::read(QDir(gitDirectory).filePath(QStringLiteral("config.worktree")));
        // A per-worktree file that cannot be read or does not set the value leaves the one found
        // above in force.
        if (own.ok())
            configured = lastConfigValue(*own.value(), u"core", u"worktree").value_or(configured);
    }
    if (configured.isEmpty())
        return std::nullopt;
    return QDir::cleanPath(QDir(gitDirectory).absoluteFilePath(configured));
}

QString GitModule::configuredWorkTree(const QString& path, const QString& gitDirectory, const GitConfig* config)
{
    const auto named = config ? namedWorkTree(gitDirectory, *config) : std::nullopt;
    if (!named)
        return path;
    const QFileInfo target(*named);
    if (!target.isDir())
        return path;
    const QString resolved = target.canonicalFilePath();
    // A submodule's configuration names its own folder: keep the path as it was given.
    return resolved == QFileInfo(path).canonicalFilePath() ? path : resolved;
}

const QString& GitModule::mainGitDirectory() const
{
    std::call_once(mainGitDirectoryOnce_, [this] {
        QFile file(QDir(gitDirectory_).filePath("commondir"));
        const QString common = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
        // The name is usually relative: "../.." read in /w/.git/worktrees/x gives /w/.git. A
        // missing or empty file means that nothing is shared from elsewhere.
        mainGitDirectory_ = common.isEmpty() ? gitDirectory_ : QDir::cleanPath(QDir(gitDirectory_).absoluteFilePath(common));
    });
    return mainGitDirectory_;
}

RepositorySettings& GitModule::settings()
{
    std::call_once(settingsOnce_, [this] {
        // Another window of the repository may still be writing the message typed there.
        const DraftSaves::PendingDrafts pending = DraftSaves::pendingDrafts(gitDirectory_);
        // The pending drafts are taken before the file is read: in the other order, a write
        // finishing between the two steps could be missed by both.
        settings_ = RepositorySettings::load(*this);
        settings_->modify([&](RepositorySettings::Values& values) { pending.layOver(values, gitDirectory_); });
    });
    return *settings_;
}

QString GitModule::loadPreparedCommitMessage()
{
    const QDir gitDir(gitDirectory_);
    for (const char* name : {"SQUASH_MSG", "MERGE_MSG", "rebase-apply/final-commit"})
        if (auto bytes = readNonEmpty(gitDir.filePath(name)))
            return preparedmessage::stripped(QString::fromUtf8(*bytes), preparedmessage::commentPrefix(*this));
    return settings().values().draftMessage;
}

} // namespace krel
