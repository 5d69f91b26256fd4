#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <vector>

namespace krel {

// Installed applications as their desktop entries describe them (GIO).
class DesktopApplications {
public:
    // One application that can open a file.
    struct Application {
        QString desktopId;
        QString name;
        // What DesktopIcons::icon() makes the icon of.
        QStringList iconNames;
    };

    // The program the entry starts, as an existing absolute path.
    static std::optional<QString> executable(const QString& desktopId);
    // A launcher on PATH, else the program of the desktop entry; nothing when neither is there.
    static std::optional<QString> program(const QString& launcher, const QString& desktopId);
    // The entry's icon: the absolute path of its file, or theme names to try in order; none when
    // there is no such entry.
    static QStringList iconNames(const QString& desktopId);
    // The same for the icon of an existing file's type.
    static QStringList fileIconNames(const QString& path);

    // The application that opens the file by default, its type told by its name and content.
    static std::optional<Application> defaultFor(const QString& filePath);
    // Every application that can open the file, the default one first.
    static std::vector<Application> allFor(const QString& filePath);
    // Starts the application on the files without waiting for it; false when it cannot start,
    // with the reason in `failure` when given.
    static bool launch(const QString& desktopId, const QStringList& filePaths, QString* failure = nullptr);

    // Opens a link with its scheme's default application without waiting for it; false when there
    // is none or it cannot start, with the reason in `failure`.
    static bool openLink(const QUrl& url, QString* failure);

    // The applications that handle links of a URL scheme ("x-github-client", without "://"), sorted by
    // name (case-sensitive, stable); a warning is logged when there is none.
    static std::vector<Application> handlersFor(const QString& scheme);
    // The desktop id of the scheme's default handler; nothing (and a warning) when there is none.
    static std::optional<QString> defaultHandlerFor(const QString& scheme);
    // Makes the application the user's default handler of the scheme; false (and logged) when refused.
    static bool setDefaultHandler(const QString& scheme, const QString& desktopId);
};

} // namespace krel
