#pragma once

#include <QDate>

#include <functional>

namespace krel {

class UserDefaults;

// The greeting that plays once around New Year in the status view of the window in front.
class NewYearGreeting {
public:
    static constexpr int year = 2026;

    // From 31 December of the year before through the seventh day of `year`.
    static bool isNewYearTime(int year, const QDate& today);
    // Starts the greeting once per settings store, when a repository window is in front.
    static void applicationDidBecomeActive(UserDefaults& userDefaults);

    // The calendar day; tests set another.
    static inline std::function<QDate()> today = [] { return QDate::currentDate(); };
};

} // namespace krel
