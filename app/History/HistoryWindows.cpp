/*
 * Assigns two hooks on CommandViews, each a lambda that builds a new window from its input and
 * returns it to the caller.
 */
#include "History/HistoryWindows.h"

#include "Commands/CommandViews.h"
#include "History/Blame/BlameWindow.h"
#include "History/HistoryWindow.h"

namespace krel {

void installHistoryWindows()
{
    CommandViews::blame = [](const BlameWindowInput& input) -> QWidget* { return new BlameWindow(input); };
    CommandViews::fileHistory = [](const FileHistoryWindowInput& input) -> QWidget* {
        return new HistoryWindow(input);
    };
}

} // namespace krel
