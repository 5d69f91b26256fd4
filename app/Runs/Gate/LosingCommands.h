#pragma once

#include "Runs/Gate/StepKind.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace krel::git::loss {

// A git command line, split into git's subcommand, its options and the words that are no options.
struct CommandLine {
    QString subcommand;
    QStringList options;
    // Before "--", and after it (paths).
    QStringList words;
    QStringList paths;
    bool hasPaths = false;
    // Answers, for a checkout or switch, whether HEAD is on no branch now: read only when asked.
    std::function<bool()> headDetached;

    static CommandLine of(const QStringList& arguments, std::function<bool()> headDetached);
    bool has(std::initializer_list<const char*> anyOf) const;
};

// One row of the table of the command lines that can leave a commit unreachable or throw a change
// away: what it matches, and the steps whose question covers it.
struct LosingRow {
    QString what;
    std::vector<StepKind> assessedBy;
    // None when the line is not this row's; else the references (full names) it deletes or moves,
    // where it names them, each of which its step must have asked about.
    std::function<std::optional<QStringList>(const CommandLine&)> matches;
};
const std::vector<LosingRow>& losingRows();

// A line of an interactive rebase's list, told to the table as this word and then the line's: its
// steps are the sequencer's, not git's commands of those names.
inline constexpr const char* rebaseListLine = "rebase-list-line";

struct LosingCommand {
    const LosingRow* row;
    QStringList references;
};
// The row of `arguments` (git's, without the program), none for a line that loses nothing.
std::optional<LosingCommand> losingCommand(const QStringList& arguments, std::function<bool()> headDetached);

} // namespace krel::git::loss
