#pragma once

#include "ui/BenchApplication.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Window/KrelWindowController.h"

#include <benchmark/benchmark.h>

#include <memory>

// A window showing the repository at `path` in its tab, its first load started; null (and the
// benchmark skipped) when the path holds no repository.
inline std::unique_ptr<krel::KrelWindowController> openBenchTab(benchmark::State& state, const QString& path)
{
    benchApplication();
    const auto module = OpenRepositoryGitCommand::execute(path);
    if (!module.ok()) {
        state.SkipWithError("not a repository");
        return nullptr;
    }
    auto tab = std::make_unique<krel::KrelWindowController>();
    tab->windowDidLoad();
    tab->showRepository(module.value(), true);
    return tab;
}
