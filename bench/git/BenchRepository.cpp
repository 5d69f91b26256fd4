/*
 * Support shared by the git benchmarks: it opens the repository to measure, fixes the environment
 * git runs in, starts git as a child process and turns summed times into counters. A child takes
 * over the environment of this process when it starts, so useIsolatedSystemGit has to run before
 * the git commands it should affect.
 */
#include "BenchRepository.h"

#include "Git/Commands/Repository/Repository.h"
#include "Runs/Environment/GitRunSettings.h"

#include <QProcess>

#include <cstdlib>

using namespace krel;

std::shared_ptr<GitModule> benchModule(benchmark::State& state)
{
    const char* path = std::getenv("BENCH_REPO");
    if (!path) {
        state.SkipWithError("BENCH_REPO is not set");
        return nullptr;
    }
    auto module = git::repository::open(QString::fromLocal8Bit(path));
    if (!module.ok()) {
        state.SkipWithError(module.error().description().toStdString().c_str());
        return nullptr;
    }
    return module.value();
}

void useIsolatedSystemGit()
{
    setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
    setenv("GIT_CONFIG_GLOBAL", "/dev/null", 1);
    for (const char* who : {"GIT_AUTHOR", "GIT_COMMITTER"}) {
        setenv((std::string(who) + "_NAME").c_str(), "Bench", 1);
        setenv((std::string(who) + "_EMAIL").c_str(), "bench@krel.invalid", 1);
    }
    // The current settings are read first and put back with only the git instance changed.
    auto settings = GitRunSettings::current();
    settings.gitInstance = GitInstance::system();
    GitRunSettings::set(settings);
}

void reportComparedTimes(benchmark::State& state, double gitSeconds, double ourSeconds)
{
    // Both times are sums over all iterations, so this is called after the loop: 2 s and 1 s over
    // 10 iterations give 200 ms, 100 ms and a ratio of 0.5.
    const double n = double(state.iterations());
    state.counters["git_ms"] = gitSeconds / n * 1000;
    state.counters["krel_ms"] = ourSeconds / n * 1000;
    state.counters["ratio"] = ourSeconds / gitSeconds;
}

namespace {

bool run(QProcess& process, const QString& dir, const QStringList& arguments, const QByteArray& input)
{
    process.setWorkingDirectory(dir);
    process.start(QStringLiteral("git"), arguments);
    process.write(input);
    // Without this a git command that reads its input to the end would never finish, and the wait
    // below has no time limit.
    process.closeWriteChannel();
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

std::optional<QString> runGit(const QString& dir, const QStringList& arguments, const QByteArray& input)
{
    QProcess process;
    if (!run(process, dir, arguments, input))
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString requireGit(const QString& dir, const QStringList& arguments, const QByteArray& input)
{
    // The process belongs to the caller, so its output and error text can still be read after
    // run() returns.
    QProcess process;
    if (!run(process, dir, arguments, input))
        qFatal("git %s failed: %s", qPrintable(arguments.join(u' ')), process.readAllStandardError().constData());
    return QString::fromUtf8(process.readAllStandardOutput());
}
