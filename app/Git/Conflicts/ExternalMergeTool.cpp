/*
 * Finds the program for the chosen merge tool, builds its command line and starts it. `merge` and
 * `diff` take the same path: `activeTool` settles which tool really runs, `mergeArguments` or
 * `diffArguments` lays out the paths for that tool, and the program is started without waiting for
 * it. `available` replaces kinds that have no program here, and `activeTool` goes on to other
 * tools when the program is not installed. The arguments must therefore be built from the tool in
 * `Resolved`, not from the one the user chose.
 */
#include "Git/Conflicts/ExternalMergeTool.h"

#include "Jobs/JobMonitor.h"
#include "platform/DesktopApplications.h"
#include "platform/DetachedChild.h"
#include "platform/Log.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

namespace krel {

using krel::MergeTool;
using krel::ResultError;

namespace {

// Takes the place of a missing base for tools that expect a file at that position; it reads as
// empty.
const QString devNull = QStringLiteral("/dev/null");

struct KnownTool {
    const char* title;
    const char* program;
    const char* desktopId; // nullptr: found on PATH only
};

// Null for the kinds that have no program here and for `Custom`, whose program is the user's own
// path. There is no `default`, so that compilers can warn about a kind added later and left out
// here.
std::optional<KnownTool> knownTool(MergeTool::Kind kind)
{
    using Kind = MergeTool::Kind;
    switch (kind) {
    // This kind starts Meld, which is why `available` falls back on it and `activeTool` tries it
    // first.
    case Kind::FileMerge:
        return KnownTool{"Meld", "meld", "org.gnome.Meld.desktop"};
    case Kind::Bc:
        return KnownTool{"Beyond Compare", "bcompare", "bcompare.desktop"};
    case Kind::Kdiff3Legacy:
        return KnownTool{"KDiff3 (legacy)", "kdiff3", "org.kde.kdiff3.desktop"};
    case Kind::Kdiff3:
        return KnownTool{"KDiff3", "kdiff3", "org.kde.kdiff3.desktop"};
    case Kind::P4Merge:
        return KnownTool{"P4Merge", "p4merge", "p4merge.desktop"};
    case Kind::DiffMerge:
        return KnownTool{"DiffMerge", "diffmerge", "diffmerge.desktop"};
    case Kind::VsCode:
        return KnownTool{"VSCode", "code", "code.desktop"};
    case Kind::Unity3d:
        return KnownTool{"UnityYAMLMerge", "UnityYAMLMerge", nullptr};
    case Kind::Kaleidoscope:
    case Kind::Kaleidoscope3:
    case Kind::Kaleidoscope4:
    case Kind::Araxis:
    case Kind::BbEdit:
    case Kind::Custom:
        break;
    }
    return std::nullopt;
}

std::optional<QString> findProgram(const KnownTool& known)
{
    // A program on PATH wins over the desktop entry, which is asked only when the search gives an
    // empty string.
    const QString onPath = QStandardPaths::findExecutable(QLatin1String(known.program));
    if (!onPath.isEmpty())
        return onPath;
    if (known.desktopId)
        return krel::DesktopApplications::executable(QLatin1String(known.desktopId));
    return std::nullopt;
}

// In one pass: a path that holds a placeholder's name (a file called "$REMOTE.txt") reaches the
// tool as it is, not with another path put into it.
QStringList replacingPlaceholders(QStringList arguments, const QList<std::pair<QString, QString>>& values)
{
    for (QString& argument : arguments) {
        QString replaced;
        qsizetype at = 0;
        while (at < argument.size()) {
            // Names are tried in list order at each position. None of those passed in is the start
            // of another, so their order does not matter.
            const auto placeholder = std::find_if(values.cbegin(), values.cend(), [&](const auto& value) {
                return QStringView(argument).sliced(at).startsWith(value.first);
            });
            if (placeholder == values.cend()) {
                replaced += argument[at++];
                continue;
            }
            replaced += placeholder->second;
            // Goes past the name in the argument, never into the inserted value. In
            // "--out=$MERGED" the name starts at 6 and `at` moves to 13, the end, so a "$LOCAL"
            // within the output path is not looked at.
            at += placeholder->first.size();
        }
        argument = replaced;
    }
    return arguments;
}

} // namespace

// Says only that the kind can be used here, not that its program is installed; `activeTool` finds
// that out. A custom tool passes unchanged, with its path and arguments.
MergeTool ExternalMergeTool::available(const MergeTool& tool)
{
    return isOffered(tool.kind) ? tool : MergeTool::of(Kind::FileMerge);
}

bool ExternalMergeTool::isOffered(Kind kind) { return kind == Kind::Custom || knownTool(kind).has_value(); }

QString ExternalMergeTool::title(const MergeTool& tool)
{
    const MergeTool shown = available(tool);
    if (shown.kind == Kind::Custom)
        return "Custom (" + shown.customPath + ")";
    // The dereference relies on `available`: what it returns is either custom, handled above, or a
    // kind `knownTool` has an entry for. The title is thus that of the replacement when the chosen
    // kind is not offered.
    return QLatin1String(knownTool(shown.kind)->title);
}

// Null also for a known tool without a desktop entry, such as UnityYAMLMerge.
std::optional<QString> ExternalMergeTool::desktopId(Kind kind)
{
    const auto known = knownTool(kind);
    if (!known || !known->desktopId)
        return std::nullopt;
    return QLatin1String(known->desktopId);
}

QStringList ExternalMergeTool::mergeArguments(const MergeTool& tool, const QString& local, const QString& remote,
                                              const std::optional<QString>& base, const QString& output)
{
    switch (available(tool).kind) {
    case Kind::FileMerge: // Meld, as git's meld tool calls it
        // With a base, Meld shows the base in the middle and saves to `output`. Without one,
        // `output` itself is the middle file and is edited in place.
        if (base)
            return {QStringLiteral("--output"), output, local, *base, remote};
        return {local, output, remote};
    case Kind::Bc:
        if (base)
            return {QStringLiteral("-ro1"),          QStringLiteral("-ro2"),         QStringLiteral("-title1=Local"),
                    QStringLiteral("-title2=Remote"), QStringLiteral("-title3=Base"), local,
                    remote,                          *base,                          output};
        // The empty argument keeps the base's place, so that `output` is still the fourth path;
        // left out, `output` would be taken for the base.
        return {QStringLiteral("-ro1"), QStringLiteral("-title1=Local"), QStringLiteral("-title2=Remote"), local, remote,
                QString(), output};
    case Kind::Kdiff3Legacy:
    case Kind::Kdiff3:
        // The base comes first here, so it cannot simply be dropped: the local file would take its
        // position.
        return {base.value_or(devNull), local, remote, QStringLiteral("-o"), output};
    case Kind::P4Merge:
        if (base)
            return {*base, local, remote, output};
        return {local, remote, output};
    case Kind::DiffMerge:
        // The middle path is the base, while the merged text goes to the file named by `-result=`.
        return {QStringLiteral("-nosplash"), QStringLiteral("-merge"),    "-result=" + output,
                QStringLiteral("-t1=Local"), QStringLiteral("-t2=Result"), QStringLiteral("-t3=Remote"),
                local,                       base.value_or(devNull),       remote};
    case Kind::VsCode:
        // `--wait` keeps the process alive until the file is closed. Without it `code` returns at
        // once, and its end would say nothing about the merge.
        return {QStringLiteral("--wait"), QStringLiteral("--merge"), remote, local, base.value_or(devNull), output};
    case Kind::Unity3d:
        return {QStringLiteral("merge"), QStringLiteral("-p"), base.value_or(QString()), remote, local, output};
    case Kind::Custom:
        // Without a base, `$BASE` becomes empty text but its argument stays in the list, so the
        // later arguments keep their positions.
        return replacingPlaceholders(tool.customArguments, {{QStringLiteral("$LOCAL"), local},
                                                            {QStringLiteral("$REMOTE"), remote},
                                                            {QStringLiteral("$BASE"), base.value_or(QString())},
                                                            {QStringLiteral("$MERGED"), output}});
    // Not reached: `available` lets through only offered kinds, and each of them has a case above.
    default:
        return {};
    }
}

// The remote file is the old side of a diff and goes first, whereas most merge command lines above
// start from the local one.
QStringList ExternalMergeTool::diffArguments(const MergeTool& tool, const QString& local, const QString& remote)
{
    switch (available(tool).kind) {
    case Kind::Bc:
        return {QStringLiteral("-ro1"), QStringLiteral("-title1=Old"), QStringLiteral("-title2=New"), remote, local};
    case Kind::VsCode:
        return {QStringLiteral("--diff"), remote, local};
    case Kind::DiffMerge:
        return {QStringLiteral("-nosplash"), QStringLiteral("-t1=Old"), QStringLiteral("-t2=New"), remote, local};
    case Kind::Custom:
        // Only the two compared files have a value here; `$BASE` and `$MERGED` stay in the
        // arguments as they are written.
        return replacingPlaceholders(tool.customArguments,
                                     {{QStringLiteral("$LOCAL"), local}, {QStringLiteral("$REMOTE"), remote}});
    case Kind::Unity3d: // no diff mode: never started for a diff
        return {};
    default: // Meld, KDiff3, P4Merge
        return {remote, local};
    }
}

// Tries the chosen tool, then the fallbacks in order, and returns the tool together with its
// program. `merge` tells whether a tool without a diff mode may be used.
krel::GitResult<ExternalMergeTool::Resolved> ExternalMergeTool::activeTool(const MergeTool& chosen, bool merge)
{
    const MergeTool tool = available(chosen);
    logDebug("Looking for a merge tool: '" + title(tool) + "'");
    // Meld has no branch of its own, as the loop below begins with it. UnityYAMLMerge asked for a
    // diff also goes straight to the loop.
    if (tool.kind == Kind::Custom) {
        if (QFileInfo::exists(tool.customPath))
            return Resolved{tool, tool.customPath};
        logError(tool.customPath + " does not exist");
    } else if (tool.kind != Kind::FileMerge && (merge || tool.kind != Kind::Unity3d)) {
        // Never null here: `available` returned a kind that is not custom, so it has an entry.
        const KnownTool known = *knownTool(tool.kind);
        if (const auto program = findProgram(known))
            return Resolved{tool, *program};
        logError(QString::fromLatin1(known.program) + " does not exist");
    }
    // Meld first, then any other tool that is there, so that the preferences show what runs.
    for (const Kind fallback : {Kind::FileMerge, Kind::Kdiff3, Kind::Bc, Kind::P4Merge, Kind::DiffMerge, Kind::VsCode,
                                Kind::Unity3d}) {
        if (fallback == Kind::Unity3d && !merge)
            continue;
        // With P4Merge chosen but neither it nor Meld installed, KDiff3 is next; the result then
        // carries the kind `Kdiff3`, and the arguments follow its layout.
        if (const auto program = findProgram(*knownTool(fallback)))
            return Resolved{MergeTool::of(fallback), *program};
    }
    logError("Cannot find meld");
    // The message names the chosen tool and Meld only, though the other fallbacks were not found
    // either.
    const QString message =
        tool.kind == Kind::FileMerge
            ? QStringLiteral("Meld was not found. Install it, or choose another tool in the preferences.")
            : title(tool) + " was not found, nor Meld in its place. Install one of them, or choose another tool in "
                            "the preferences.";
    return ResultError(ResultError::Kind::generic, message);
}

namespace {

krel::GitResult<std::monostate> startDetached(const QString& program, const QStringList& arguments)
{
    // Success means that the process was started; how it ends is not known afterwards.
    if (QProcess::startDetached(program, arguments))
        return std::monostate();
    logError("Cannot start " + program);
    return ResultError(ResultError::Kind::launchPathIsNotExecutable, "Cannot start " + program + ".");
}

// The tool as a child of ours, so that its exit status can be read; it outlives the application
// all the same, as nothing waits for it.
krel::GitResult<std::monostate> startChild(const QString& program, const QStringList& arguments, qint64* pid)
{
    const auto child = DetachedChild::start(program, arguments);
    // `pid` is written on success only, so the caller's value is left alone when the start fails.
    if (!child)
        return ResultError(ResultError::Kind::launchPathIsNotExecutable, "Cannot start " + program + ".");
    *pid = *child;
    return std::monostate();
}

} // namespace

// `remote` comes before `local` here but after it in `mergeArguments`. Both are strings, so the
// compiler does not notice when they are swapped.
krel::GitResult<std::monostate> ExternalMergeTool::merge(const MergeTool& tool, const QString& remote,
                                                         const QString& local, const QString& output,
                                                         const std::optional<QString>& base, qint64* pid)
{
    logInfo("Merge '" + remote + "' and '" + local + "' to '" + output + "' using '" + title(tool) + "'.");
    const auto resolved = activeTool(tool, true);
    if (!resolved.ok())
        return resolved.error();
    const QStringList arguments = mergeArguments(resolved.value().tool, local, remote, base, output);
    // A caller that passes `pid` gets a child whose exit status it can read; with null the tool is
    // fully detached.
    return pid ? startChild(resolved.value().executable, arguments, pid)
               : startDetached(resolved.value().executable, arguments);
}

krel::GitResult<std::monostate> ExternalMergeTool::diff(const MergeTool& tool, const QString& remote,
                                                        const QString& local,
                                                        const std::shared_ptr<krel::JobMonitor>& monitor)
{
    logInfo("Diff '" + remote + "' and '" + local + "' using '" + title(tool) + "'.");
    const auto resolved = activeTool(tool, false);
    if (!resolved.ok())
        return resolved.error();
    const QStringList arguments = diffArguments(resolved.value().tool, local, remote);
    // Recorded before the start, so the monitor shows the command line even when starting fails.
    // The monitor may be null.
    if (monitor)
        monitor->appendCommandLine(resolved.value().executable, arguments);
    return startDetached(resolved.value().executable, arguments);
}

} // namespace krel
