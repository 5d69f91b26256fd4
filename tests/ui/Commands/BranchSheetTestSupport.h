#pragma once

// Branch sheets shown on a real window's tab (its job queue runs their jobs) over real
// repositories, driven like a user drives them.

#include "ui/RepositoryTab/TabTestSupport.h"

#include "Git/Refs/RepositoryReferences.h"
#include "Git/Remotes/Remote.h"
#include "Git/Repository/GitModule.h"
#include "Sheets/LocalChangesSheet.h"
#include "Jobs/Job.h"

#include <QLabel>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace krel::test {

class BranchSheetTest : public TabTest {
public:
    static krel::GitModulePtr moduleOf(TestRepo& repo);

protected:
    void SetUp() override;

    // The references as the tab would hand them to a sheet.
    static krel::RepositoryReferences referencesOf(const krel::GitModule& module);
    static LocalChangesSheet::Inputs inputsOf(TestRepo& repo, bool dirty);
    static std::shared_ptr<const krel::LocalBranch> localBranchOf(const krel::RepositoryReferences& references, const QString& name);
    static std::shared_ptr<const krel::RemoteBranch> remoteBranchOf(const krel::RepositoryReferences& references,
                                                              const QString& name);
    static std::vector<std::shared_ptr<const krel::Remote>> remotesOf(TestRepo& repo);

    // Shows the sheet on the tab; Submit clicked with `modifiers` once `fill` has run, and the
    // loss the sheet then names confirmed; the sheet's outcome once it ended (nothing when it did
    // not end in time).
    // `timeoutMs`: longer for sheets that run slow scripts, such as git-flow's.
    std::optional<KrelSheetResult> submit(KrelSheetController* sheet, const std::function<void()>& fill = {},
                                          Qt::KeyboardModifiers modifiers = Qt::NoModifier, int timeoutMs = 60000);
    // The same, for a run git refuses before it changed anything: the reason the sheet shows once
    // it takes input again, after which it is cancelled; nothing when it ended instead.
    std::optional<QString> submitRefused(KrelSheetController* sheet, const std::function<void()>& fill = {},
                                         Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Whether the sheet's problem reads whole beside its icon, however narrow the sheet opened,
    // and the name field the user types in keeps its height.
    static bool problemReadsWhole(const KrelSheetController& sheet, const QWidget& field);
    // The newest logged job of the tab with that name.
    std::shared_ptr<Job> loggedJob(const QString& name) const;

    krel::KrelWindowController* tab = nullptr;
};

inline QString qs(const std::string& text) { return QString::fromStdString(text); }

} // namespace krel::test
