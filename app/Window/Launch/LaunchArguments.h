#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace krel {

// What a launch's arguments ask for: URLs of the clone scheme, requests of the command-line
// launcher, file URLs handed over and folders to open.
struct LaunchArguments {
    QStringList urlEvents;
    QStringList launcherRequests;
    QList<QUrl> fileUrls;
    QStringList folders; // absolute

    // `arguments` without the program; folders are taken relative to `workingDirectory`.
    static LaunchArguments parse(const QStringList& arguments, const QString& workingDirectory);
    // A URL of some scheme, handed to the application as it came rather than taken for a folder.
    static bool isLink(const QString& argument);

    // The repository URL a clone-scheme URL carries, cut before its first "&"; nothing for
    // other URLs.
    static std::optional<QString> cloneUrl(const QString& url);
};

} // namespace krel
