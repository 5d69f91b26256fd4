/*
 * Keeps a list of reference names and replaces it with what a background read finds, numbering the
 * reads so that only the latest one counts.
 */
#include "Sheets/OnDisk/ReferencesOnDisk.h"

#include "CoreBindings/References/BtReferenceList.h"
#include "Jobs/OffInterface.h"

#include <optional>

namespace krel {

namespace {

std::optional<QStringList> readNames(const GitModule& gitModule)
{
    const auto listed = BtReferenceList::read(gitModule.mainGitDirectory(), false);
    if (!listed.ok())
        return std::nullopt;
    return listed.value().table().refs;
}

} // namespace

ReferencesOnDisk::ReferencesOnDisk(GitModulePtr gitModule, QStringList loaded, QObject* parent)
    : QObject(parent), gitModule_(std::move(gitModule)), names_(std::move(loaded))
{
}

void ReferencesOnDisk::reread(std::function<void()> then)
{
    // If read 1 ends after read 2 was asked, 1 no longer equals asked_ and its names are dropped.
    const quint64 ask = ++asked_;
    runOffInterface(
        this,
        [gitModule = gitModule_] { return readNames(*gitModule); },
        [this, ask, then = std::move(then)](const std::optional<QStringList>& names) {
            if (names && ask == asked_)
                names_ = *names;
            // Runs after a failed or overtaken read too, so a waiting caller is not left hanging.
            if (then)
                then();
        });
}

QStringList ReferencesOnDisk::read(const GitModule& gitModule)
{
    return readNames(gitModule).value_or(QStringList());
}

} // namespace krel
