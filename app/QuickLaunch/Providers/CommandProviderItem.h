#pragma once

#include "Commands/CommandDescriptor.h"

#include <QIcon>
#include <QString>

#include <any>

namespace krel {

// One row of the quick-launch list. What a chosen row hands to a command is `value`: the path
// (QString) of a file or repository, a ReferencePtr, a WorkspaceChoice.
struct CommandProviderItem {
    enum class Kind { header, command, repository, file, reference, workspace };

    Kind kind = Kind::header;
    QString title; // empty for files: see displayTitle()
    QString secondaryTitle;
    QIcon icon; // files have none: theirs follows from the extension when drawn
    CommandDescriptor descriptor; // of a command row
    std::any value;

    static CommandProviderItem header(const QString& title) { return {Kind::header, title, {}, {}, {}, {}}; }
    bool isSelectable() const { return kind != Kind::header; }
    // A file's title is its name, taken from the path when shown: long file lists stay cheap.
    QString displayTitle() const
    {
        return kind == Kind::file ? secondaryTitle.mid(secondaryTitle.lastIndexOf(u'/') + 1) : title;
    }
};

// The value of a chosen workspace: its place in the session's list when the list was made.
struct WorkspaceChoice {
    int index = -1;
    QString name;
};

} // namespace krel
