/*
 * Plugs the AI code into two places of the interface: the generators that write a commit message,
 * and the hooks of the Commit preference pane. The commit view gets a list of entries, each with a
 * label, an availability test and a blocking function that does the work; the pane gets functions
 * stored in static members.
 */
#include "AI/AiFeature.h"

#include "AI/AiAgentTool.h"
#include "AI/OpenAiLoginController.h"
#include "AI/OpenAiService.h"
#include "CommitView/RecentMessagesMenu.h"
#include "Git/Commands/WorkingDirectory/UncommittedDiff.h"
#include "Git/Repository/GitModule.h"
#include "Preferences/CommitPreferencesController.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

namespace krel {

namespace {

GitResult<QString> generateWithOpenAi(const GitModule& module, bool amend, const std::shared_ptr<JobMonitor>& monitor)
{
    // Unlike the Claude tool, which looks up the staged changes itself, the service has to be sent
    // the patch. Without one no request is made.
    const auto patch = git::workingDirectory::stagedPatch(module, amend);
    if (!patch.ok())
        return patch.error();
    const auto message = OpenAiService::make()->generateCommitMessage(patch.value(), *monitor);
    if (!message.ok())
        return OpenAiService::resultError(message.error());
    return message.value();
}

} // namespace

std::vector<RecentMessagesMenu::Generator> commitMessageGenerators()
{
    // The tests run when they are called and not when the list is built, so installing the tool or
    // logging in takes effect without building it again.
    return {
        {QObject::tr("Generate commit message with Claude"),
         [] { return AiAgentTool::findClaudeExecutable().has_value(); },
         [](const GitModule& module, bool amend, const std::shared_ptr<JobMonitor>& monitor) {
             return AiAgentTool::generateCommitMessage(module.path(), amend, monitor);
         }},
        {QObject::tr("Generate commit message with OpenAI"),
         [] { return bool(UserDefaults::standard().value(PreferenceKey::openAiLoggedIn)); }, &generateWithOpenAi},
    };
}

void installAiFeature()
{
    CommitPreferencesController::showAiLogin = [](QWidget* window, std::function<void()> done) {
        OpenAiLoginController* sheet = OpenAiLoginController::show(window);
        QObject::connect(sheet, &KrelSheetController::sheetEnded, sheet, [done] { done(); });
    };
    CommitPreferencesController::removeAiKey = [] { return OpenAiService::logOut(); };
    CommitPreferencesController::testAiKey = [](QObject* context,
                                                std::function<void(std::optional<QString> error)> done) {
        // No key is passed, so the test uses the authentication's own choice of key instead of one
        // typed in.
        OpenAiService::testKey(context, std::nullopt, std::move(done));
    };
}

} // namespace krel
