/*
 * Tests a name against git's rules for references and returns the message for the first one
 * broken. Despite the function's name, a result that holds a value means the name is invalid.
 * Tests of the whole name run before those of its parts, and their order decides which message is
 * given for a name with several faults.
 */
#include "Git/Refs/ReferenceNameValidation.h"

namespace krel {

namespace {

std::optional<QString> characterProblem(const QString& name)
{
    for (const QChar character : name) {
        if (character == u' ' || character == u'\t')
            return QStringLiteral("Name cannot contain spaces");
        // Tab is below 0x20 too, so it has to be caught above to be reported as a space.
        if (character.unicode() < 0x20 || character.unicode() == 0x7f)
            return QStringLiteral("Name cannot contain control characters");
        if (character == u':')
            return QStringLiteral("Name cannot contain ':'");
        if (character == u'~' || character == u'^')
            return QStringLiteral("Name cannot contain '~' or '^'");
        if (character == u'?' || character == u'*' || character == u'[')
            return QStringLiteral("Name cannot contain '?', '*' or '['");
        if (character == u'\\')
            return QStringLiteral("Name cannot contain '\\'");
    }
    return std::nullopt;
}

// git checks each part between slashes on its own.
std::optional<QString> componentProblem(const QString& component)
{
    if (component.startsWith(u'.'))
        return QStringLiteral("No part of a name between '/' can begin with '.'");
    if (component.endsWith(QLatin1String(".lock")))
        return QStringLiteral("No part of a name between '/' can end with '.lock'");
    return std::nullopt;
}

} // namespace

std::optional<QString> isValidReferenceName(const QString& name)
{
    // Empty text passes, so callers that need a name must test for that themselves.
    if (name.isEmpty())
        return std::nullopt;
    // git would read such a name as an option wherever it stands before "--end-of-options".
    if (name.startsWith(u'-'))
        return QStringLiteral("Name cannot begin with '-'");
    // A lone "@" is git's shorthand for HEAD; within a longer name, as in "a@b", it is allowed.
    if (name == QLatin1String("@"))
        return QStringLiteral("Name cannot be the single '@' character");
    if (name == QLatin1String("HEAD"))
        return QStringLiteral("Name cannot be 'HEAD'");
    if (auto problem = characterProblem(name))
        return problem;
    if (name.contains(QLatin1String("..")))
        return QStringLiteral("Name cannot contain '..'");
    // "@{" opens git's reflog syntax, as in "main@{1}".
    if (name.contains(QLatin1String("@{")))
        return QStringLiteral("Name cannot contain '@{'");
    if (name.startsWith(u'/'))
        return QStringLiteral("Name cannot begin with '/'");
    if (name.endsWith(u'/'))
        return QStringLiteral("Name cannot end with '/'");
    if (name.contains(QLatin1String("//")))
        return QStringLiteral("Name cannot contain multiple '/'");
    // Only the end of the whole name counts: "a./b" passes and "a/b." does not.
    if (name.endsWith(u'.'))
        return QStringLiteral("Name cannot end with '.'");
    // The slash tests above ensure that no part is empty here.
    for (const QString& component : name.split(u'/'))
        if (auto problem = componentProblem(component))
            return problem;
    return std::nullopt;
}

// A fault that depends on what is typed, such as "v@" followed by "{1", shows only when the joined
// name is checked.
std::optional<QString> isValidReferencePrefix(const QString& prefix)
{
    // "x" stands for what is typed later: it completes "feature/" and "v" but mends nothing else.
    return prefix.isEmpty() ? std::nullopt : isValidReferenceName(prefix + u'x');
}

} // namespace krel
