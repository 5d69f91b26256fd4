#pragma once

// A superproject whose second commit changes one file of every kind the diff panes tell apart,
// with a submodule that is changed in that commit and dirty in the work tree; built once per run.

#include "Git/Commands/Revision/Files/FileDiff.h"
#include "Git/Commands/WorkingDirectory/UncommittedDiff.h"
#include "Git/Diff/RevisionDiffTarget.h"
#include "Git/Repository/GitModule.h"
#include "Git/Status/ChangedFile.h"
#include "Jobs/JobMonitor.h"
#include "Jobs/JobQueue.h"
#include "RepositoryTab/RepositoryController.h"
#include "support/ShaText.h"
#include "support/TestRepo.h"
#include "ui/PngBytes.h"
#include "ui/UiApplication.h"
#include "support/TestWaitsHere.h"
#include "Jobs/WorkerPool.h"

#include <QWidget>

#include <memory>
#include <string>

namespace krel::test {

struct FileDiffFixture {
    TestRepo engine;
    TestRepo super;
    std::string changeCommit;
    krel::GitModulePtr module;

    static std::string png(QColor fill) { return krel::test::pngBytes(krel::test::solidPicture(fill, 4, 3)).toStdString(); }
    static std::string pointer(char digit, int size)
    {
        return "version https://git-lfs.github.com/spec/v1\noid sha256:" + std::string(64, digit) + "\nsize " +
            std::to_string(size) + "\n";
    }
    // Lines of 200 characters with their line feeds, then one line that makes `total` characters.
    static std::string textOfLength(size_t total)
    {
        std::string text;
        const std::string line = std::string(199, 'x') + "\n";
        while (total - text.size() > line.size())
            text += line;
        text += std::string(total - text.size() - 1, 'y') + "\n";
        return text;
    }
    static std::string zip(char fill)
    {
        return std::string("PK\x03\x04", 4) + std::string(20, '\0') + std::string(64, fill);
    }

    FileDiffFixture()
    {
        uiApplication();
        const std::string a = engine.commit("A", {{"engine.c", "int a;\n"}});
        const std::string b = engine.commit("B", {{"engine.c", "int a;\nint b;\n"}});
        super.commit("base", {{"text.txt", "one\ntwo\nthree\n"},
                              {"icon.svg", "<svg>\n<rect/>\n</svg>\n"},
                              {"pointer.svg", pointer('a', 100)},
                              {"image.png", png(Qt::red)},
                              {"archive.zip", zip('a')},
                              {"data.bin", pointer('c', 300)},
                              {"app.min.js", "var a=" + std::string(12000, '1') + ";\n"}});
        super.addSubmodule(engine.path(), "libs/vendor/engine");
        super.git({"-C", "libs/vendor/engine", "checkout", "-q", a});
        super.git({"add", "libs/vendor/engine"});
        super.git({"commit", "-q", "-m", "engine at A"});
        super.git({"-C", "libs/vendor/engine", "checkout", "-q", b});
        changeCommit = super.commit("change", {{"text.txt", "one\n2\nthree\n"},
                                               {"icon.svg", "<svg>\n<circle/>\n</svg>\n"},
                                               {"pointer.svg", pointer('b', 120)},
                                               {"image.png", png(Qt::blue)},
                                               {"archive.zip", zip('b')},
                                               {"data.bin", pointer('d', 400)},
                                               {"app.min.js", "var a=" + std::string(12000, '2') + ";\n"},
                                               {"over.txt", textOfLength(1048577)},
                                               {"at.txt", textOfLength(1048576)}});
        // Dirty inside the submodule, and a large untracked file.
        super.write("libs/vendor/engine/engine.c", "int a;\nint b;\nint c;\n");
        super.write("huge.log", std::string(6 * 1024 * 1024, 'z'));
        module = krel::GitModule::locate(QString::fromStdString(super.path()));
    }

    static FileDiffFixture& shared()
    {
        static FileDiffFixture fixture;
        return fixture;
    }

    static krel::ChangedFile committed(const QString& path, bool isSubmodule = false)
    {
        return krel::ChangedFile(std::nullopt, path, krel::ChangedFile::Status::modified, krel::ChangedFile::Status::none, isSubmodule);
    }
    // A changed file of the change commit, as the revision query loads it.
    krel::GitResult<krel::DiffContentPtr> revisionDiff(const QString& path, bool isSubmodule = false) const
    {
        const krel::ChangedFile file = committed(path, isSubmodule);
        return testWaitsFor([&] {
            return git::revisions::fileDiff(module, krel::RevisionDiffTarget::Revision(sha(changeCommit)),
                                                             file, 3, false, false, std::make_shared<JobMonitor>());
        });
    }
    krel::GitResult<krel::DiffContentPtr> workingDirectoryDiff(const krel::ChangedFile& file) const
    {
        return testWaitsFor([&] {
            return git::workingDirectory::fileDiff(module, file, nullptr, 3, false, false,
                                                   false, false);
        });
    }
};

// A repository tab's controller without a window: the repository and a job queue of its own.
struct FileDiffController {
    std::unique_ptr<RepositoryController> controller = std::make_unique<RepositoryController>();
    explicit FileDiffController(const krel::GitModulePtr& module)
    {
        controller->document()->setJobQueue(JobQueue::create());
        controller->document()->setGitModule(module);
    }
    bool idle() const { return controller->document()->jobQueue()->runningJobCount() == 0; }
};

// A diff pane of class `Pane` in a window of its own, on a tab of `module`.
template <class Pane>
struct DiffPaneWindow {
    FileDiffController tab;
    QWidget window;
    Pane* view = new Pane(&window);
    explicit DiffPaneWindow(const krel::GitModulePtr& module)
        : tab(module)
    {
        view->setRepositoryController(tab.controller.get());
        window.resize(900, 600);
        view->resize(900, 600);
        window.show();
    }
    ~DiffPaneWindow()
    {
        waitFor([this] { return tab.idle(); });
        krel::WorkerPool::shared().waitUntilIdle(std::chrono::minutes(1));
    }
    void show(const krel::GitResult<krel::DiffContentPtr>& result)
    {
        view->setContent(result);
        view->reload();
    }
    // The view below the header once it is a `View` and no load runs.
    template <class View>
    View* waitForSubView()
    {
        waitFor([this] { return qobject_cast<View*>(view->subView()) && !view->activeRefreshJob(); });
        return qobject_cast<View*>(view->subView());
    }
};

} // namespace krel::test
