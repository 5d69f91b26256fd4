#pragma once

#include "GitValues/GitResult.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QWidget;

namespace krel {

class CommitController;
class GitModule;
class JobMonitor;

// The menu of the recent-messages button (and of the up and down keys in the subject): generated
// messages and the last ten commit messages, each filling the message fields when chosen.
namespace RecentMessagesMenu {

// A "Generate commit message with …" item; listed while `available` holds. The commit view is
// made with them (the AI feature's).
struct Generator {
    QString title;
    std::function<bool()> available;
    std::function<krel::GitResult<QString>(const krel::GitModule&, bool amend, const std::shared_ptr<krel::JobMonitor>&)> generate;
};

// Reads the recent messages and looks for the hook off the GUI thread, then pops the menu up
// below `anchor`.
void show(CommitController& commitView, QWidget* anchor);
void build(CommitController& commitView, QMenu* menu, const QStringList& recentMessages, bool offersHook);
// The first line, cut to 50 characters and an ellipsis when longer.
QString itemTitle(const QString& message);

void runPrepareCommitMsgHookJob(CommitController& commitView);
// "Generate commit message": the answer of `generate` fills the message fields.
void startCommitMessageJob(
    CommitController& commitView,
    std::function<krel::GitResult<QString>(const krel::GitModule&, const std::shared_ptr<krel::JobMonitor>&)> generate);
// A generator's answer; it fills the fields only while they still hold what they held when the
// generator started, so that nothing typed meanwhile is lost.
void applyGeneratedMessage(CommitController& commitView, const QString& messageWhenStarted,
                           const krel::GitResult<QString>& generated);

} // namespace RecentMessagesMenu

} // namespace krel
