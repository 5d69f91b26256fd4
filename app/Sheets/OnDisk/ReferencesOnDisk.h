#pragma once

#include "Git/Repository/GitModule.h"

#include <QObject>
#include <QStringList>

#include <functional>

namespace krel {

// The full names of a repository's references as its files hold them now, for the sheets that
// check a new name against them: a reference made in a terminal while the window stayed in front
// counts. Read off the GUI thread each time it is asked; until the first read ends it holds the
// names the window last loaded.
class ReferencesOnDisk : public QObject {
    Q_OBJECT
public:
    ReferencesOnDisk(GitModulePtr gitModule, QStringList loaded, QObject* parent);

    const QStringList& names() const { return names_; }
    // Reads them again; `then` runs on the GUI thread once the read ended. names() then holds what
    // the latest read found: an answer overtaken by a later read, or a failed read, changes nothing.
    void reread(std::function<void()> then);
    // The full names as the files hold them now; empty when they cannot be read. Reads the disk:
    // never on the GUI thread.
    static QStringList read(const GitModule& gitModule);

private:
    const GitModulePtr gitModule_;
    QStringList names_;
    quint64 asked_ = 0;
};

} // namespace krel
