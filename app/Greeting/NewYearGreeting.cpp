/*
 * Decides, when the application becomes active, whether to start the New Year greeting. The active
 * main window must have a repository tab selected, the stored flag must be unset and the date must
 * fit.
 */
#include "Greeting/NewYearGreeting.h"

#include "Greeting/ShowNewYearNotificationCommand.h"
#include "Window/KrelWindowController.h"
#include "Window/MainWindow.h"
#include "platform/UserDefaults.h"

#include <QApplication>

namespace krel {

bool NewYearGreeting::isNewYearTime(int year, const QDate& today)
{
    // dayOfYear() counts from 1, so this accepts 1 to 7 January.
    if (today.year() == year && today.dayOfYear() < 8)
        return true;
    return today.year() == year - 1 && today.month() == 12 && today.day() == 31;
}

void NewYearGreeting::applicationDidBecomeActive(UserDefaults& userDefaults)
{
    auto* window = qobject_cast<MainWindow*>(QApplication::activeWindow());
    KrelWindowController* tab = window ? window->selectedWindow() : nullptr;
    RepositoryController* repository =
        tab && tab->content() == KrelWindowController::Content::repository ? tab->repositoryController() : nullptr;
    // Leaves before the flag is written, so a later activation can still start the greeting.
    if (!repository)
        return;
    if (userDefaults.value(PreferenceKey::congratulationsDone2026) || !isNewYearTime(year, today()))
        return;
    userDefaults.set(PreferenceKey::congratulationsDone2026, true);
    ShowNewYearNotificationCommand::execute(repository, year);
}

} // namespace krel
