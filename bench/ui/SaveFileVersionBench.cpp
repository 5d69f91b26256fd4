// "Save as…" of a 100 MiB file: the time from the chosen destination to the written file, and
// the longest stretch the GUI thread was held meanwhile (a 1 ms timer ticks throughout); git
// writes the same blob to a file with `cat-file blob` in the same run.

#include "ui/BenchApplication.h"
#include "ui/GuiStallMeter.h"
#include "ui/BenchGit.h"
#include "Commands/CommandPanels.h"
#include "Commands/Files/SaveFile.h"
#include "Jobs/JobQueue.h"
#include "RepositoryTab/RepositoryController.h"
#include "Commands/CommandSupport.h"
#include "ui/BenchTab.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace krel;

namespace {

constexpr qint64 blobSize = 100 * 1024 * 1024;

// Random bytes hardly compress, so the blob git stores stays about as large as the file and
// reading it back is real work.
bool writeRandomFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // One MiB goes into blobSize exactly 100 times. A chunk size that did not divide it would
    // write too much, and the wait for a file of exactly blobSize bytes would never end.
    QByteArray chunk(1024 * 1024, Qt::Uninitialized);
    for (qint64 written = 0; written < blobSize; written += chunk.size()) {
        // fillRange counts 32-bit numbers, not bytes, hence the division by 4: 262,144 numbers
        // fill the chunk.
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(chunk.data()), chunk.size() / 4);
        if (file.write(chunk) != chunk.size())
            return false;
    }
    return true;
}

void BM_SaveFileVersion100MiB(benchmark::State& state)
{
    benchApplication();
    QTemporaryDir folder;
    const QString repo = folder.filePath(QStringLiteral("repo"));
    // Each step needs the one before it, and the first failure skips the rest. The identity is
    // given on the command line, so the commit works on a machine where git has none configured.
    if (!runBenchGit(folder.path(), {"init", "-q", repo}) || !writeRandomFile(repo + "/big.bin")
        || !runBenchGit(repo, {"add", "big.bin"})
        || !runBenchGit(repo, {"-c", "user.name=b", "-c", "user.email=b@b", "commit", "-q", "-m", "big"})) {
        state.SkipWithError("cannot prepare the repository");
        return;
    }
    QProcess head;
    head.setWorkingDirectory(repo);
    head.start(QStringLiteral("git"), {"rev-parse", "HEAD"});
    head.waitForFinished(-1);
    const QString sha = QString::fromLatin1(head.readAllStandardOutput()).trimmed();
    const auto tab = openBenchTab(state, repo);
    if (!tab)
        return;
    krel::RepositoryController* controller = tab->repositoryController();

    const QString destination = folder.filePath(QStringLiteral("saved.bin"));
    // Takes the place of the save dialog and answers at once with the destination, so no time
    // spent choosing a file is measured.
    krel::CommandPanels::save = [&](QWidget*, const krel::CommandPanels::Request&, krel::CommandPanels::Answer answer) {
        answer(destination);
    };
    const ChangedFile file(std::nullopt, QStringLiteral("big.bin"), ChangedFile::Status::added, ChangedFile::Status::none, false);
    qint64 longestStall = 0;
    qint64 ourTotal = 0;
    for (auto _ : state) {
        // A file left from the previous pass already has the full size and would satisfy the size
        // check below.
        QFile::remove(destination);
        const GuiStallMeter meter(longestStall);
        QElapsedTimer took;
        took.start();
        krel::SaveFile::execute(krel::CommandSupport::hostOf(controller), file, sha);
        // Both conditions are needed: the file can reach its full size while the job is still
        // finishing, and an idle queue alone does not show that anything was written.
        while (controller->document()->jobQueue()->runningJobCount() > 0 || QFileInfo(destination).size() != blobSize)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
        ourTotal += took.elapsed();
    }
    state.counters["longest_gui_stall_ms"] = double(longestStall);

    qint64 gitTotal = 0;
    // git runs as often as the benchmark did, but after the timed loop, so its time stays out of
    // the benchmark's own figure.
    for (int64_t i = 0; i < state.iterations(); ++i) {
        QFile::remove(destination);
        QElapsedTimer took;
        took.start();
        QProcess git;
        git.setWorkingDirectory(repo);
        // git writes straight into the file, so no bytes pass through this process.
        git.setStandardOutputFile(destination);
        git.start(QStringLiteral("git"), {"cat-file", "blob", "HEAD:big.bin"});
        git.waitForFinished(-1);
        gitTotal += took.elapsed();
    }
    state.counters["save_ms"] = double(ourTotal) / double(state.iterations());
    state.counters["git_cat_file_ms"] = double(gitTotal) / double(state.iterations());
    // Above 1 means the save took longer than git: 600 ms against 500 ms gives 1.2. The lower
    // bound of 1 avoids dividing by zero if git's total rounds down to 0 ms.
    state.counters["ratio"] = double(ourTotal) / double(std::max<qint64>(gitTotal, 1));
}
BENCHMARK(BM_SaveFileVersion100MiB)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
