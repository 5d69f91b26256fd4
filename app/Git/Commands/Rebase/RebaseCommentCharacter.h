#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

namespace krel {

class GitModule;

// The comment character of an interactive rebase. git drops every message line that starts with
// it, so it is chosen as git's "auto" setting chooses: the first candidate no line starts with.
namespace rebasecomment {

// git's candidates, in its order of preference.
inline const QString candidates = QStringLiteral("#;@!$%^&|:");
// The archive of messages the todo editor hands to git, beside the todo list.
inline const QString archiveName = QStringLiteral("krel-message-archive");

QChar characterFor(const QStringList& messages);
// A todo or done line that git wrote as a comment, whichever candidate it used.
bool isCommentLine(QStringView line);

// For a rebase about to start: the messages of the commits it replays (from `base`, or all of
// HEAD's history without one).
QChar forNewRebase(const GitModule& gitModule, const QString& base);
// For going on with the rebase in progress: its replayed commits and the messages in its archive,
// so that the character is the one its start chose unless a message typed since rules it out.
QChar forRebaseInProgress(const GitModule& gitModule);

} // namespace rebasecomment

} // namespace krel
