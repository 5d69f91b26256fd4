// Reading the three custom-command files as a refresh and the application's start do: 1,000
// commands in each. A git run that reads nothing (rev-parse) is timed in the same run for scale.

#include "Git/CustomCommands/CustomCommandJson.h"
#include "Git/CustomCommands/CustomCommandManager.h"
#include "Git/Repository/GitModule.h"
#include "Runs/GitRequest.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace krel;

namespace {

// With dialogs, odd i get a dialog whose OK button carries the action and even i get a direct
// action, 500 of each; without them all 1,000 are direct actions. The result is the encoder's own
// JSON, so the benchmarks read the format that the program writes.
QByteArray thousandCommands(bool withDialogs)
{
    CustomCommands commands;
    for (int i = 0; i < 1000; ++i) {
        auto command = std::make_shared<CustomCommand>();
        // i % 17 spreads the commands over 17 groups, while the full i keeps every name different:
        // i = 20 gives "Group 3/Command 20" with target 0.
        command->name = QStringLiteral("Group %1/Command %2").arg(i % 17).arg(i);
        command->target = CustomCommand::Target(i % 5);
        if (withDialogs && i % 2) {
            auto ui = std::make_shared<CustomCommandUI>();
            ui->title = QStringLiteral("Run ${repo:name}");
            ui->controls = {CustomCommandControl::genericTextBox("Name"), CustomCommandControl::dropdown("Branch", "refs/heads/")};
            // The numbers in the script follow the order of the controls above, 1 for the text box
            // and 2 for the dropdown. The script is only encoded and read back here, not run.
            ui->buttons = {{"OK", CustomCommandAction::sh("git log $2{ref} -- \"$1{text}\"", true)},
                           {"Cancel", CustomCommandAction::cancel()}};
            command->ui = ui;
        } else {
            command->action = CustomCommandAction::sh(QStringLiteral("git show ${sha}"), true);
        }
        commands.push_back(command);
    }
    return *CustomCommandJson::encode(commands);
}

void write(const QString& path, const QByteArray& bytes)
{
    // No git command lays out the repository for this benchmark, so the parent folders have to
    // exist before the file can be opened for writing.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

void BM_ReadThousandCommandsFromEachOfThreeFiles(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString repo = dir.filePath("repo");
    const GitModule module(repo, repo + "/.git");
    const QString global = dir.filePath("custom-commands.json");
    write(CustomCommandManager::sharedFilePath(module), thousandCommands(true));
    write(CustomCommandManager::localFilePath(module), thousandCommands(false));
    write(global, thousandCommands(true));
    for (auto _ : state) {
        // Two calls cover the three files: this one the shared and local files of the repository,
        // the next one the global file.
        benchmark::DoNotOptimize(CustomCommandManager::loadRepositoryCommands(module));
        benchmark::DoNotOptimize(CustomCommandManager::load(global, false));
    }
}
BENCHMARK(BM_ReadThousandCommandsFromEachOfThreeFiles)->Unit(benchmark::kMillisecond);

void BM_GitRevParseForScale(benchmark::State& state)
{
    QTemporaryDir dir;
    // Made once, outside the timed loop, because rev-parse --git-dir fails where it finds no
    // repository.
    krel::GitRequest{std::nullopt, dir.path(), {"init", "-q"}, {}, std::nullopt}.run();
    const krel::GitRequest request{std::nullopt, dir.path(), {"rev-parse", "--git-dir"}, {}, std::nullopt};
    for (auto _ : state)
        benchmark::DoNotOptimize(request.run());
}
BENCHMARK(BM_GitRevParseForScale)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The JSON parser's share of the reading above.
void BM_ParseThousandCommandsJsonOnly(benchmark::State& state)
{
    const QByteArray withDialogs = thousandCommands(true);
    const QByteArray actions = thousandCommands(false);
    for (auto _ : state) {
        // Parsed twice because two of the three files above, the shared and the global one, hold
        // the version with dialogs.
        benchmark::DoNotOptimize(QJsonDocument::fromJson(withDialogs));
        benchmark::DoNotOptimize(QJsonDocument::fromJson(withDialogs));
        benchmark::DoNotOptimize(QJsonDocument::fromJson(actions));
    }
    state.counters["bytes"] = double(2 * withDialogs.size() + actions.size());
}
BENCHMARK(BM_ParseThousandCommandsJsonOnly)->Unit(benchmark::kMillisecond);

} // namespace
