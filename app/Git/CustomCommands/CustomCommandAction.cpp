/*
 * Builds actions through one factory per kind and compares them by value. A factory fills only the
 * fields its kind uses and returns a pointer to const; equality looks at those same fields, so
 * leftovers in the others never make two actions differ.
 */
#include "Git/CustomCommands/CustomCommandAction.h"

namespace krel {

CustomCommandActionPtr CustomCommandAction::process(QString path, QString parameters, bool showOutput, bool waitForExit)
{
    auto action = std::make_shared<CustomCommandAction>();
    action->kind = Kind::process;
    action->path = std::move(path);
    action->parameters = std::move(parameters);
    action->showOutput = showOutput;
    action->waitForExit = waitForExit;
    return action;
}

CustomCommandActionPtr CustomCommandAction::sh(QString script, bool showOutput, bool waitForExit)
{
    auto action = std::make_shared<CustomCommandAction>();
    action->kind = Kind::sh;
    action->script = std::move(script);
    action->showOutput = showOutput;
    action->waitForExit = waitForExit;
    return action;
}

CustomCommandActionPtr CustomCommandAction::url(QString url)
{
    auto action = std::make_shared<CustomCommandAction>();
    action->kind = Kind::url;
    action->urlText = std::move(url);
    return action;
}

CustomCommandActionPtr CustomCommandAction::cancel()
{
    // A default-constructed action already has kind cancel, so nothing is left to set.
    return std::make_shared<CustomCommandAction>();
}

bool operator==(const CustomCommandAction& a, const CustomCommandAction& b)
{
    if (a.kind != b.kind)
        return false;
    switch (a.kind) {
    case CustomCommandAction::Kind::process:
        return a.path == b.path && a.parameters == b.parameters && a.showOutput == b.showOutput &&
               a.waitForExit == b.waitForExit;
    case CustomCommandAction::Kind::sh:
        return a.script == b.script && a.showOutput == b.showOutput && a.waitForExit == b.waitForExit;
    case CustomCommandAction::Kind::url:
        return a.urlText == b.urlText;
    case CustomCommandAction::Kind::cancel:
        return true;
    }
    return false;
}

// Equal when both pointers are the same, which covers two nulls, or when both are set and their
// values match; a null never equals an action.
bool sameAction(const CustomCommandActionPtr& a, const CustomCommandActionPtr& b)
{
    return a == b || (a && b && *a == *b);
}

} // namespace krel
