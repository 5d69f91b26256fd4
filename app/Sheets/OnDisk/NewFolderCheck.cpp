/*
 * Judges a target folder in two stages: the path at once, then index and disk in the background.
 * check() remembers the last question asked and the last one answered, so calling it again from
 * answered() returns the stored verdict instead of starting another look.
 */
#include "Sheets/OnDisk/NewFolderCheck.h"
#include "Git/Repository/LiteralPathspecs.h"

#include "Git/Refs/NewNameCheck.h"
#include "Jobs/OffInterface.h"
#include "Runs/GitRequest.h"

#include <QDir>
#include <QFileInfo>

namespace krel {

namespace {

std::optional<QString> problemOnDisk(const QString& path, const QString& indexRepository, const QString& relative)
{
    if (!indexRepository.isEmpty()) {
        GitRequest request;
        request.currentDir = indexRepository;
        request.command = literalPathspecs({QStringLiteral("ls-files"), QStringLiteral("--cached"), QStringLiteral("--"), relative});
        const auto listed = request.run();
        // A failed listing is not reported as a problem; the look at the disk below still decides.
        if (listed.ok() && !listed.value().stdoutText.trimmed().isEmpty())
            return "'" + relative + "' already exists in the index";
    }
    // An existing empty folder is accepted; hidden entries count as content.
    const QFileInfo existing(path);
    if (existing.exists() &&
        !(existing.isDir() && QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)))
        return QObject::tr("This folder already exists and is not empty.");
    return std::nullopt;
}

} // namespace

NewFolderCheck::Verdict NewFolderCheck::check(const QString& path, const QString& indexRepository, const QString& relative)
{
    if (auto problem = newFolderProblem(path))
        return problem;
    const QString key = QDir::cleanPath(path) + u'\n' + indexRepository + u'\n' + relative;
    if (checked_ == key)
        return problem_;
    // Repeated calls with the same input wait for the look already under way.
    if (asked_ != key) {
        asked_ = key;
        runOffInterface(
            this, [path, indexRepository, relative] { return problemOnDisk(path, indexRepository, relative); },
            [this, key](const std::optional<QString>& problem) {
                // The input changed or was forgotten meanwhile, so this answer is dropped.
                if (key != asked_)
                    return;
                checked_ = key;
                problem_ = problem;
                emit answered();
            });
    }
    return std::nullopt;
}

void NewFolderCheck::forget()
{
    // problem_ may stay, as it is read only when checked_ matches.
    asked_.clear();
    checked_.clear();
}

} // namespace krel
