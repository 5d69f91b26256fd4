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
    // Whether a read is under way: a submit waits for it rather than starting twice.
    bool isReading() const { return reading_ > 0; }

private:
    const GitModulePtr gitModule_;
    QStringList names_;
    quint64 asked_ = 0;
    int reading_ = 0;
};

} // namespace krel
