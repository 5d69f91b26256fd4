/*
 * Makes repositories and measures them by running git and judging its response. Creating one needs
 * just a folder, so that request is built by hand, while measuring runs inside an existing module
 * and passes git's text to a separate parser. A failed git run comes back as the error, but
 * unreadable size text does not.
 */
#include "Git/Commands/Repository/Repository.h"

#include "Git/Repository/ModuleRun.h"
#include "Runs/GitRequest.h"
#include "platform/Log.h"

#include <QDir>
#include <QFileInfo>

#include <map>

namespace krel::git::repository {

GitResult<std::monostate> init(const QString& folder)
{
    GitRequest request;
    request.currentDir = folder;
    request.command = QStringList{QStringLiteral("init")};
    const GitResponse response = request.run({});
    if (!response.ok())
        return response.error();
    return std::monostate();
}

// Lines that are not exactly "name: number" are passed over, so unrelated output does no harm, but
// lacking one of the three names gives nothing.
std::optional<Size> parseSize(const QString& countObjectsOutput)
{
    std::map<QString, qint64> kib;
    for (const QString& line : countObjectsOutput.split(u'\n')) {
        const QStringList parts = line.split(QStringLiteral(": "));
        if (parts.size() != 2)
            continue;
        bool ok = false;
        const qint64 value = parts[1].toLongLong(&ok);
        if (ok)
            kib[parts[0]] = value;
    }
    const auto size = kib.find(QStringLiteral("size"));
    const auto pack = kib.find(QStringLiteral("size-pack"));
    const auto garbage = kib.find(QStringLiteral("size-garbage"));
    if (size == kib.end() || pack == kib.end() || garbage == kib.end()) {
        logError("Couldn't find repository size info: '" + countObjectsOutput + "'");
        return std::nullopt;
    }
    // git counts in KiB. Loose objects count only when the pack size is 0: size 12, size-pack 300
    // gives 300 * 1024 = 307200 bytes.
    return Size{(pack->second != 0 ? pack->second : size->second) * 1024, garbage->second * 1024};
}

GitResult<Size> size(const GitModule& gitModule)
{
    const auto response = runInModule(gitModule, {QStringLiteral("count-objects"), QStringLiteral("--verbose")});
    if (!response.ok())
        return response.error();
    return parseSize(response.value().stdoutText).value_or(Size{});
}

} // namespace krel::git::repository
