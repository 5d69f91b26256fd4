// Signing in and browsing an account's repositories: one keystroke of the repository list's
// filter over 10,000 repositories (grouping and the view's reset included), and the longest
// stall of the GUI thread while a login sheet waits 5 s for its server. git takes no part in
// either; `git --version` is timed in the same run for scale.

#include "Accounts/List/AccountManager.h"
#include "Accounts/Login/GiteaLoginController.h"
#include "Accounts/Repositories/RemoteRepositoryItems.h"
#include "Accounts/Repositories/RepositoryListModel.h"
#include "ui/BenchApplication.h"
#include "ui/GuiStallMeter.h"
#include "ui/Hosting/RecordingServer.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace krel;

// Each benchmark builds its fixture before the timed loop, and the first two report their own
// clock readings as counters. The filter benchmark drives a model and a shown view directly, one
// prepared filter text per pass. The sign-in benchmark fills in a sheet, clicks its button and
// stays in a nested event loop until the sheet signals its end or a time limit passes, with a
// stall meter alive for just that stretch. Both call benchApplication() first, because Qt widgets
// cannot be made without a QApplication.
void BM_FilterKeystrokeOver10000Repositories(benchmark::State& state)
{
    benchApplication();
    QList<GitServiceRepository> repositories;
    for (int i = 0; i < 10000; ++i) {
        // The remainder spreads the repositories over 97 owners: 10,000 is 97 times 103 plus 9, so
        // owner-0 to owner-8 get 104 each and the others 103.
        const QString owner = QStringLiteral("owner-%1").arg(i % 97);
        const QString name = QStringLiteral("repository-%1").arg(i);
        repositories.append({name, owner, QUrl("https://avatars.example/" + owner),
                             QUrl("https://example.com/" + owner + "/" + name + ".git"),
                             "git@example.com:" + owner + "/" + name + ".git"});
    }
    RepositoryListModel model;
    QListView view;
    view.setUniformItemSizes(true);
    view.setModel(&model);
    view.resize(500, 400);
    view.show();
    const QStringList keystrokes{"", "r", "re", "rep", "repo", "repository-1", "repository-12", "o", "ow", "owner-4"};
    std::vector<double> milliseconds;
    int step = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // Fifty passes over ten texts use each text five times, so the median mixes filters that
        // keep a lot with filters that keep little.
        model.setItems(RemoteRepositoryItems::build(repositories, keystrokes[step++ % keystrokes.size()], false));
        // Inside the timed span, so that the work the view has queued for the event loop counts
        // towards the keystroke.
        QCoreApplication::processEvents();
        milliseconds.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    // With 50 sorted samples this is index 25, the upper of the two middle ones. The fixed
    // iteration count keeps the list from being empty.
    state.counters["p50_ms"] = milliseconds[milliseconds.size() / 2];
    state.counters["max_ms"] = milliseconds.back();
}
BENCHMARK(BM_FilterKeystrokeOver10000Repositories)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_SignInWaiting5sOnItsServer(benchmark::State& state)
{
    benchApplication();
    krel::test::RecordingServer server([](const krel::test::RecordedRequest&) {
        krel::test::CannedReply reply = krel::test::CannedReply::json(R"({"message":"Bad credentials"})", 401);
        reply.delayMs = 5000;
        return reply;
    });
    AccountManager accounts(std::nullopt);
    for (auto _ : state) {
        qint64 longest = 0;
        GiteaLoginController sheet(nullptr);
        sheet.setAccountManager(accounts);
        sheet.show();
        sheet.serverUrlTextField->setText(server.url().toString());
        sheet.accessTokenTextField->setText(QStringLiteral("token"));
        // Called before the click because Qt ignores click() on a disabled button.
        sheet.updateSubmitButton();
        bool ended = false;
        QEventLoop loop;
        // With the loop as context object, the connection ends when the loop is destroyed, which
        // happens before the sheet goes, so a late signal cannot reach the captured locals.
        QObject::connect(&sheet, &LoginSheet::signInEnded, &loop, [&] {
            ended = true;
            loop.quit();
        });
        // A limit of four times the server's 5 s delay. It quits the loop without setting `ended`,
        // which is how the check below tells a timeout from a finished sign-in.
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        {
            GuiStallMeter meter(longest);
            sheet.submitButton->click();
            // If the signal came during the click, quit() had no running loop to stop, and exec()
            // would then sit until the 20 s timer.
            if (!ended)
                loop.exec();
            if (!ended)
                state.SkipWithError("the sign-in did not end");
        }
        state.counters["longest_gui_stall_ms"] = double(longest);
    }
}
BENCHMARK(BM_SignInWaiting5sOnItsServer)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GitVersionForScale(benchmark::State& state)
{
    for (auto _ : state) {
        QProcess git;
        git.start(QStringLiteral("git"), {QStringLiteral("--version")});
        git.waitForFinished();
    }
}
BENCHMARK(BM_GitVersionForScale)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
