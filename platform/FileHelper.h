#pragma once

#include <QString>
#include <QStringList>

namespace krel {

// Searches of the file system for the open-in-editor commands.
class FileHelper {
public:
    // Appends every folder, down to `level` levels below `folder`, that directly contains a
    // folder called `name`; a match is not searched further.
    static void findSubdirectories(const QString& name, const QString& folder, QStringList& result, int level);
    // Xcode projects, workspaces and Package.swift directly inside `folder`.
    static QStringList getXCodeProjects(const QString& folder);
};

} // namespace krel
