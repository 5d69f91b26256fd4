/*
 * Holds reference names and refreshes them from the git directory in the background, counting the
 * reads under way; the latest request alone may replace the names.
 */
#include "Sheets/ReferencesOnDisk.h"

#include "CoreBindings/References/BtReferenceList.h"
#include "Jobs/OffInterface.h"

#include <optional>

namespace krel {

ReferencesOnDisk::ReferencesOnDisk(GitModulePtr gitModule, QStringList loaded, QObject* parent)
    : QObject(parent), gitModule_(std::move(gitModule)), names_(std::move(loaded))
{
}

void ReferencesOnDisk::reread(std::function<void()> then)
{
    const quint64 ask = ++asked_;
    // Raised before the read starts and lowered when its answer arrives, whether it succeeded,
    // failed or was overtaken.
    ++reading_;
    runOffInterface(
        this,
        [gitDirectory = gitModule_->mainGitDirectory()]() -> std::optional<QStringList> {
            const auto read = BtReferenceList::read(gitDirectory, false);
            if (!read.ok())
                return std::nullopt;
            return read.value().table().refs;
        },
        [this, ask, then = std::move(then)](const std::optional<QStringList>& names) {
            --reading_;
            // A failed read keeps the names held so far.
            if (names && ask == asked_)
                names_ = *names;
            if (then)
                then();
        });
}

} // namespace krel
