#pragma once

#include <QList>
#include <QString>

#include <chrono>
#include <memory>

namespace krel {

class Job;
class JobMonitor;
class RepositoryController;

// Plays the New Year greeting in the status view of a repository's window: a job whose progress
// message steps through a short sequence of texts.
class ShowNewYearNotificationCommand {
public:
    struct Step {
        QString message;
        std::chrono::milliseconds pause;
        friend bool operator==(const Step&, const Step&) = default;
    };

    // The greeting's texts and the pause after each; `newYearsEve` while the year is still to come.
    static QList<Step> steps(int year, bool newYearsEve, const QString& name);

    // The scheduled job, or null when the controller is in no tab with a job queue.
    static std::shared_ptr<Job> execute(RepositoryController* controller, int year);

    // Pauses are multiplied by this; tests play the sequence faster.
    static inline double timeScale = 1.0;

private:
    static void play(const std::shared_ptr<JobMonitor>& monitor, int year, bool newYearsEve);
};

} // namespace krel
