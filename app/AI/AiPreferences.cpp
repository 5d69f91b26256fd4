/*
 * Fills the hooks of the Commit preference pane that log in to the hosted service, remove its key
 * and test it.
 */
#include "AI/AiPreferences.h"

#include "AI/OpenAiLoginController.h"
#include "AI/OpenAiService.h"
#include "Preferences/CommitPreferencesController.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace krel {

void installAiPreferences()
{
    CommitPreferencesController::showAiLogin = [](QWidget* window, std::function<void()> done) {
        OpenAiLoginController* sheet = OpenAiLoginController::show(window);
        // The sheet is also the connection's context, so the connection ends with it. The callback
        // runs for a cancelled login too.
        QObject::connect(sheet, &KrelSheetController::sheetEnded, sheet, [done] { done(); });
    };
    CommitPreferencesController::removeAiKey = [] { return OpenAiService::logOut(); };
    CommitPreferencesController::testAiKey = [](QObject* context,
                                                std::function<void(std::optional<QString> error)> done) {
        QPointer<QObject> guard(context);
        // chatCompletion blocks until the service answers, so it runs on a pool thread to keep the
        // interface responsive.
        QThreadPool::globalInstance()->start([guard, done] {
            const auto answer = OpenAiService::make()->chatCompletion(OpenAiLoginController::testPrompt);
            const std::optional<QString> error =
                answer.ok() ? std::nullopt : std::optional(answer.error().description());
            // Going through the application object brings the result back to its thread, where the
            // guard is tested right before the callback runs.
            QMetaObject::invokeMethod(QCoreApplication::instance(), [guard, done, error] {
                if (guard)
                    done(error);
            });
        });
    };
}

} // namespace krel
