#pragma once

#include "platform/ApplicationSupportFile.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace krel {

// The application's folders under the XDG base directories, and small file-system queries.
// Stateless; safe on any thread.
class FileManagerExtensions {
public:
    static inline const QString bundleIdentifier = QStringLiteral("com.Vastrimond.Krel");

    // $XDG_DATA_HOME/com.Vastrimond.Krel (not created); nothing without a home folder.
    static std::optional<QString> krelApplicationSupportDirectory();
    // The file's path inside the support folder, creating the folder (mode 0700) when needed.
    static std::optional<QString> applicationSupportUrl(ApplicationSupportFile file);
    // $XDG_STATE_HOME/com.Vastrimond.Krel/Logs (not created).
    static std::optional<QString> logsDirectory();

    static std::optional<qint64> fileSize(const QString& path);
    static std::optional<QDateTime> modificationDate(const QString& path);
    // The closest existing directory above `path`; the path itself only when it is "/".
    static std::optional<QString> nearestExistingDirectory(const QString& path);

private:
    static std::optional<QString> xdgBase(const char* variable, const char* fallbackBelowHome);
};

} // namespace krel
