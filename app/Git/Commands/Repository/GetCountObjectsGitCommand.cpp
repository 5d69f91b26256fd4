/*
 * Runs `git count-objects --verbose` and turns its `key: value` lines into two byte counts. A
 * failed run is returned as an error, while output without the expected keys is logged and becomes
 * zero sizes.
 */
#include "Git/Commands/Repository/GetCountObjectsGitCommand.h"

#include "Git/Commands/ModuleRun.h"
#include "platform/Log.h"

#include <QStringList>

#include <map>

using namespace krel;

std::optional<GetCountObjectsGitCommand::RepositorySize>
GetCountObjectsGitCommand::parseRepositorySizeInfo(const QString& output)
{
    std::map<QString, qint64> kib;
    for (const QString& line : output.split(u'\n')) {
        const QStringList parts = line.split(QStringLiteral(": "));
        if (parts.size() != 2)
            continue;
        // A value that is not a number is left out of the map, so the check below treats it like a
        // missing key.
        bool ok = false;
        const qint64 value = parts[1].toLongLong(&ok);
        if (ok)
            kib[parts[0]] = value;
    }
    const auto size = kib.find(QStringLiteral("size"));
    const auto pack = kib.find(QStringLiteral("size-pack"));
    const auto garbage = kib.find(QStringLiteral("size-garbage"));
    if (size == kib.end() || pack == kib.end() || garbage == kib.end()) {
        logError("Couldn't find repository size info: '" + output + "'");
        return std::nullopt;
    }
    // git prints these sizes in KiB. The pack size is used unless it is 0: size 12 with size-pack
    // 300 gives 307200 bytes, with size-pack 0 it gives 12288.
    return RepositorySize{(pack->second != 0 ? pack->second : size->second) * 1024, garbage->second * 1024};
}

krel::GitResult<GetCountObjectsGitCommand::RepositorySize> GetCountObjectsGitCommand::execute(const GitModule& gitModule)
{
    const auto response = runInModule(gitModule, {QStringLiteral("count-objects"), QStringLiteral("--verbose")});
    if (!response.ok())
        return response.error();
    return parseRepositorySizeInfo(response.value().stdoutText).value_or(RepositorySize{});
}
