#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <map>
#include <utility>

namespace krel {

// One author's commits per calendar month of a period.
struct AuthorStats {
    QString name; // as git prints it after the mailmap
    int totalCommits = 0;
    // The first instant of each month from the period's first month to its last, with this
    // author's commits in it (0 included).
    QList<std::pair<QDateTime, int>> commitsByDate;

    friend bool operator==(const AuthorStats&, const AuthorStats&) = default;
};

// Commits of a period by weekday (0 Sunday … 6 Saturday), by hour of the day and by author.
struct RepositoryStats {
    std::map<int, int> commitsByDayOfWeek; // days without commits have no entry
    std::map<int, int> commitsByHourOfDay; // hours without commits have no entry
    QList<AuthorStats> authorStats;        // most commits first
    QDateTime start;                       // first instant of the month of the oldest author date
    QDateTime end;                         // the newest author date
};

} // namespace krel
