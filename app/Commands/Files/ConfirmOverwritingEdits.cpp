/*
 * Puts a question before a conflict is resolved with one side, but only when git reports files
 * edited since it stopped. The check runs through runOffInterface and its result comes back to a
 * second function, which either calls `resolve` directly or passes it to the confirmation as the
 * action to run on a yes. The caller therefore must not expect the files to be resolved when
 * thenResolve returns.
 */
#include "Commands/Files/ConfirmOverwritingEdits.h"

#include "Git/Commands/Merge/EditedConflicts.h"
#include "Jobs/OffInterface.h"
#include "Sheets/Confirmation.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace krel::ConfirmOverwritingEdits {

void thenResolve(QWidget* parent, GitModulePtr module, QStringList paths, const QString& side,
                 std::function<void()> resolve)
{
    // Work of no window (no parent) goes on all the same; a parent gone by then drops the answer.
    runOffInterface(
        parent ? static_cast<QObject*>(parent) : QCoreApplication::instance(),
        [module, paths] { return git::merge::editedSinceStop(*module, paths); },
        [at = QPointer(parent), side, resolve = std::move(resolve)](const GitResult<QStringList>& edited) {
            // A check git could not make asks nothing more than before.
            if (!edited.ok() || edited.value().isEmpty()) {
                resolve();
                return;
            }
            const QStringList& files = edited.value();
            // One file is named in the question, as 'a.txt'; three become "3 files", and the text
            // below lists them all.
            const QString named = files.size() == 1 ? "'" + files.front() + "'"
                                                    : QObject::tr("%1 files").arg(files.size());
            // Both values go into one arg call, which fills the places in a single pass: a file
            // name that itself contains "%2" is left as it is.
            Confirmation::ask(at, QStringLiteral("overwriteEditedConflictAlert"),
                              QObject::tr("Replace your edits of %1 with '%2'?").arg(named, side),
                              QObject::tr("%1 changed since git stopped on the conflict: %2. Resolving with '%3' "
                                          "writes that side's version over it, and the edits are lost.")
                                  .arg(files.size() == 1 ? QObject::tr("It") : QObject::tr("They"),
                                       files.join(QStringLiteral(", ")), side),
                              QObject::tr("Replace"), resolve);
        });
}

} // namespace krel::ConfirmOverwritingEdits
