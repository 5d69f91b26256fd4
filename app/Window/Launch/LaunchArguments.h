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

    // The repository URL a clone-scheme URL carries, cut before its first "&"; nothing for
    // other URLs.
    static std::optional<QString> cloneUrl(const QString& url);
};

} // namespace krel
