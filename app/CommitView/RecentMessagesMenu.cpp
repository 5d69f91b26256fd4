/*
 * Fills one menu with generator items, a hook item and earlier commit messages, and puts the text
 * of the chosen one into the commit view. show() fetches the messages and the hook's presence
 * first, and its callback has build() recreate the items before the menu opens. A generator or the
 * hook runs through scheduleGenerator(), whose completion hands the answer to
 * applyGeneratedMessage(), which takes or drops it. Callbacks hold the view in a QPointer, since
 * it can be destroyed while a job runs or the menu is open.
 */
#include "CommitView/RecentMessagesMenu.h"

#include "CommitView/FileLists/StageFileViewController.h"

#include "Commands/CommandSupport.h"
#include "CommitView/CommitController.h"
#include "Git/Commands/Hooks/PrepareCommitMsgHook.h"
#include "Git/Commands/Log/Log.h"
#include "Git/Refs/RepositoryReferences.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/RepositoryData.h"
#include "RepositoryTab/RepositoryController.h"
#include "Widgets/Menus/MenuItemWithActionHandler.h"
#include "platform/Log.h"

#include <QCheckBox>
#include <QMenu>
#include <QPushButton>

namespace krel {

namespace RecentMessagesMenu {

namespace {

using MessageJob = std::function<GitResult<QString>(const GitModule&, const std::shared_ptr<JobMonitor>&)>;

void addItem(QMenu* menu, const QString& title, bool enabled, std::function<void()> action)
{
    menu->addAction(makeMenuItem(title, enabled, {}, std::move(action), menu));
}

// A job whose answer replaces the message, unless the user typed meanwhile.
void scheduleGenerator(CommitController& commitView, const QString& name, MessageJob generate)
{
    RepositoryController* controller = commitView.repositoryController();
    if (!controller || !controller->document()->gitModule())
        return;
    // Shared by both lambdas: the job writes it and the completion reads it. The job's outcome
    // carries only success or an error, so the text has to travel beside it.
    auto generated = std::make_shared<GitResult<QString>>(QString());
    QPointer<CommitController> view(&commitView);
    // `started` is copied from the view here, while the job is being scheduled, and not when the
    // job ends. applyGeneratedMessage() needs that earlier text to notice an edit.
    CommandSupport::scheduleJob(
        CommandSupport::hostOf(controller), name,
        [module = controller->document()->gitModule(), generated, generate](const std::shared_ptr<JobMonitor>& monitor) {
            *generated = generate(*module, monitor);
            return generated->ok() ? CommandSupport::Outcome(std::monostate{})
                                   : CommandSupport::Outcome(generated->error());
        },
        [view, generated, started = commitView.commitMessage()](SheetHost*, const CommandSupport::Outcome&,
                                                               const JobMonitor& monitor) {
            // A hosted service may still answer after the user cancelled.
            if (view && !monitor.isCanceled())
                applyGeneratedMessage(*view, started, *generated);
        });
}

} // namespace

QString itemTitle(const QString& message)
{
    auto trimNewlines = [](QString text) {
        while (text.startsWith(u'\n'))
            text.remove(0, 1);
        while (text.endsWith(u'\n'))
            text.chop(1);
        return text;
    };
    const qsizetype newline = message.indexOf(u'\n');
    const QString first = trimNewlines(newline < 0 ? message : message.left(newline));
    // A first line of exactly 50 characters stays whole; one of 60 becomes its first 50 plus the
    // ellipsis, 51 in all. Lengths are in UTF-16 units, as QString counts them.
    return first.size() > 50 ? first.left(50) + QChar(0x2026) : first;
}

void build(CommitController& commitView, QMenu* menu, const QStringList& recentMessages, bool offersHook)
{
    // The same menu object is refilled at each opening, so the old items go first. Without a
    // repository it stays empty.
    menu->clear();
    RepositoryController* controller = commitView.repositoryController();
    if (!controller || !controller->document()->gitModule())
        return;
    QPointer<CommitController> view(&commitView);
    // Read once for the whole menu. It enables or disables the generator items only; the hook and
    // the recent messages can be chosen with nothing staged.
    const bool hasStaged = !commitView.stageFileViewController()
                                ->stagedFileListView()
                                ->fileListController()
                                .dataSource()
                                .changedFiles()
                                .empty();
    // Fixed while the menu is built, so a generator chosen from it uses the state the check box
    // had then.
    const bool amend = commitView.amendCheckBox()->isChecked();
    // Adapts a generator, which takes the module, the amend flag and the monitor, to the
    // two-argument job that startCommitMessageJob() expects. The outer lambda may capture by
    // reference because it is called only inside build(); the action it creates runs later and
    // therefore copies what it needs.
    const auto addGenerator = [&](const QString& title, auto body) {
        addItem(menu, title, hasStaged, [view, amend, body] {
            if (view)
                startCommitMessageJob(*view, [amend, body](const GitModule& module, const auto& monitor) {
                    return body(module, amend, monitor);
                });
        });
    };
    // Availability is asked again at each build. An unavailable generator is left out, while an
    // available one with nothing staged is listed but disabled. Both functions of a Generator must
    // be set, as calling an empty std::function throws.
    for (const Generator& generator : commitView.messageGenerators())
        if (generator.available())
            addGenerator(generator.title, generator.generate);
    if (offersHook) {
        addItem(menu, QObject::tr("Run prepare-commit-msg hook"), true, [view] {
            if (view)
                runPrepareCommitMsgHookJob(*view);
        });
        menu->addSeparator();
    }
    menu->addSection(QObject::tr("  Recent Commit Messages"));
    menu->addSeparator();
    // The action captures the whole message; the shortened title is only for display.
    for (const QString& message : recentMessages)
        addItem(menu, itemTitle(message), true, [view, message] {
            // The menu may have stayed open while a commit or a stop began.
            if (!view || !view->canEditMessage())
                return;
            view->replaceCommitMessage(message);
            // Asked after the replacement, so that the button follows the view's new state.
            view->commitButton()->setEnabled(view->canCommit());
        });
}

void show(CommitController& commitView, QWidget* anchor)
{
    RepositoryController* controller = commitView.repositoryController();
    if (!controller || !controller->document()->gitModule() || !commitView.canEditMessage())
        return;
    const RepositoryDataPtr data = controller->document()->repositoryData();
    // Stays null while the repository data or its references are not there, and is passed on like
    // that.
    ReferencePtr branch = data && data->references ? data->references->activeBranch() : nullptr;
    QPointer<CommitController> view(&commitView);
    QPointer<QWidget> at(anchor);
    // Carries both answers in one value, so the menu is built once, with everything known.
    struct Contents {
        QStringList messages;
        bool offersHook = false;
    };
    CommandSupport::runInOrder<Contents>(
        [module = controller->document()->gitModule(), branch] {
            return Contents{git::log::recentCommitMessages(*module, branch), hasPrepareCommitMsgHook(*module)};
        },
        [view, at](Contents contents) {
            // The state is checked again because the view or the anchor may have gone, or the
            // message become read-only, since show() was called.
            if (!view || !at || !view->canEditMessage())
                return;
            QMenu* menu = view->recentMessagesMenu();
            build(*view, menu, contents.messages, contents.offersHook);
            // The point is the anchor's lower left corner, turned into screen coordinates.
            menu->popup(at->mapToGlobal(QPoint(0, at->height())));
            // The menu has the keys now: its first item is chosen, which a screen reader says,
            // instead of the field it still heard.
            for (QAction* item : menu->actions())
                if (!item->isSeparator() && item->isEnabled() && item->isVisible()) {
                    // The section heading is a separator action too, so it is passed over. With
                    // nothing staged the disabled generators are skipped as well, and the choice
                    // falls on the hook item or, without one, on the first recent message.
                    menu->setActiveAction(item);
                    break;
                }
        });
}

void runPrepareCommitMsgHookJob(CommitController& commitView)
{
    // The hook takes the same route as a generator, so its answer is also dropped when the message
    // was edited meanwhile.
    scheduleGenerator(commitView, QStringLiteral("Run prepare-commit-msg hook"), &runPrepareCommitMsgHook);
}

void startCommitMessageJob(CommitController& commitView, MessageJob generate)
{
    scheduleGenerator(commitView, QStringLiteral("Generate commit message"), std::move(generate));
}

void applyGeneratedMessage(CommitController& commitView, const QString& messageWhenStarted,
                           const GitResult<QString>& generated)
{
    // An error is shown even when the message has changed since the start, because the comparison
    // comes only afterwards.
    if (!generated.ok()) {
        if (RepositoryController* controller = commitView.repositoryController())
            controller->document()->showError(generated.error());
        return;
    }
    // Contents are compared, not edits: if the job started with "fix" and the field now holds "fix
    // a", the answer is dropped, but typing the "a" and deleting it again lets the answer in.
    if (commitView.commitMessage() != messageWhenStarted || !commitView.canEditMessage()) {
        logInfo(QStringLiteral("The generated commit message was not used: the message changed or became read-only meanwhile"));
        return;
    }
    commitView.replaceCommitMessage(generated.value());
    commitView.commitButton()->setEnabled(commitView.canCommit());
}

} // namespace RecentMessagesMenu

} // namespace krel
