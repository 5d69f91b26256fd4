/*
 * Checks the Integration pane against programs and desktop entries that the tests make themselves:
 * handlers of a link scheme, command-line launchers, merge tools and terminals. The scheme
 * handlers need a fresh process, so one test prepares folders and starts this same binary with a
 * filter for its partner, which does the real checks. The others replace the launcher file or PATH
 * and read what the pane shows after a probe or a refresh. PATH belongs to the whole process, so
 * it is put back before a failed check can end a test.
 */
#include "Commands/Tools/OpenRepositoryInTerminal.h"
#include "Preferences/CommandLineLauncher.h"
#include "Preferences/IntegrationPreferencesController.h"
#include "support/TestRepo.h"
#include "ui/LaunchSupport.h"
#include "ui/UiApplication.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace krel::test {
namespace {

// Carries the prepared folder to the child process. Without it the partner test skips itself, as
// it does in an ordinary run of all tests.
constexpr char integrationRootVariable[] = "KREL_INTEGRATION_ENTRIES_ROOT";

// Makes the missing parent folders first. A failed assertion ends this function only, so the
// caller goes on with the failure recorded.
void writeIntegrationFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// The smallest entry that counts as a handler: Exec names a program that exists and MimeType ties
// it to the scheme. The value is a list, hence the semicolon at its end.
QByteArray schemeEntry(const QByteArray& name, const QByteArray& scheme)
{
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=/bin/true %u\n"
           "MimeType=x-scheme-handler/" + scheme + ";\n";
}

QStringList popUpTitles(const QComboBox* popUp)
{
    QStringList titles;
    for (int index = 0; index < popUp->count(); ++index)
        titles << popUp->itemText(index);
    return titles;
}

// Removes the old file before it writes. The path may hold the link that an installation made, and
// writing through that would overwrite the built launcher itself.
void writeLauncher(const QByteArray& script)
{
    const QString path = CommandLineLauncher::installPath();
    QFile::remove(path);
    writeIntegrationFile(path, script);
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// GIO reads the XDG folders once per process, so the pane runs in a fresh copy of this program
// started with folders of its own.
TEST(IntegrationPane, ListsTheSchemeHandlersAndChangesTheDefault)
{
    TempDir dir;
    const QString root = QString::fromStdString(dir.path());
    // The names are in neither sorted order nor the reverse, so the order checked in the child can
    // only come from sorting.
    for (const auto& [id, name] : {std::pair{"krel-test-atom", "atom"}, std::pair{"krel-test-zed", "Zed"},
                                   std::pair{"krel-test-beta", "Beta"}})
        writeIntegrationFile(root + "/data/applications/" + id + ".desktop", schemeEntry(name, "x-github-client"));
    // A handler of another scheme only.
    writeIntegrationFile(root + "/data/applications/krel-test-other.desktop", schemeEntry("Other", "x-other"));
    // GIO finds the handlers of a scheme through this cache, so the entries alone would not be
    // listed.
    writeIntegrationFile(root + "/data/applications/mimeinfo.cache",
                         "[MIME Cache]\nx-scheme-handler/x-github-client=krel-test-atom.desktop;krel-test-zed.desktop;"
                         "krel-test-beta.desktop;\nx-scheme-handler/x-other=krel-test-other.desktop;\n");
    // Makes the middle one, Zed, the default, so that a pop-up simply standing on its first entry
    // does not pass.
    writeIntegrationFile(root + "/config/mimeapps.list",
                         "[Default Applications]\nx-scheme-handler/x-github-client=krel-test-zed.desktop\n");

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(integrationRootVariable, root);
    environment.insert("XDG_DATA_HOME", root + "/data");
    environment.insert("XDG_DATA_DIRS", root + "/system:/usr/share");
    environment.insert("XDG_CONFIG_DIRS", root + "/system-config");
    environment.insert("XDG_CURRENT_DESKTOP", "");
    child.setProcessEnvironment(environment);
    // Puts the child's errors into the output that a failure here prints.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The link in /proc leads to the running test binary wherever it was built, and the filter
    // selects the one test of the partner suite.
    child.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                {"--gtest_filter=IntegrationPaneInOwnFolders.*"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // The exit code is 0 as well when the test was skipped or the filter matched nothing; this
    // line appears only when one test really ran and passed.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

// The second half of the test above, run inside the process started there. It checks the list and
// its current entry, then picks another handler and asks the desktop's own tool for the result.
TEST(IntegrationPaneInOwnFolders, HandlersSortedByNameAndChosenOneIsTheSystemDefault)
{
    const QString root = qEnvironmentVariable(integrationRootVariable);
    if (root.isEmpty())
        GTEST_SKIP() << "started by ListsTheSchemeHandlersAndChangesTheDefault";
    isolateGitEnvironment();
    // Before the first lookup: the entries' own configuration, not the test home's.
    qputenv("XDG_CONFIG_HOME", (root + "/config").toUtf8());
    uiApplication();
    IntegrationPreferencesController pane;
    pane.show();
    QComboBox* links = pane.defaultGitHubEditorPopUpButton();
    // Upper case sorts before lower case.
    EXPECT_EQ(popUpTitles(links), (QStringList{"Beta", "Zed", "atom"}));
    EXPECT_EQ(links->currentText(), "Zed");

    links->setCurrentIndex(0);
    // setCurrentIndex from code does not send `activated`, the signal that stands for a user's
    // choice, so it is sent by hand.
    emit links->activated(0);
    // A separate program reads the default back from the same configuration folder, which shows
    // that the choice was written and not just remembered by the pane.
    const RunResult query = runProgram({"xdg-mime", "query", "default", "x-scheme-handler/x-github-client"}, "/", {},
                                       {{"XDG_CONFIG_HOME", (root + "/config").toStdString()}});
    EXPECT_EQ(query.out, "krel-test-beta.desktop\n") << query.err;
}

// In the isolated home no entry handles the scheme, so the pop-up stays empty and disabled, and
// its placeholder gives the reason.
TEST(IntegrationPane, WithNoApplicationForTheLinksThePopUpSaysSo)
{
    isolateGitEnvironment();
    uiApplication();
    IntegrationPreferencesController pane;
    pane.show();
    QComboBox* links = pane.defaultGitHubEditorPopUpButton();
    EXPECT_EQ(links->count(), 0);
    EXPECT_FALSE(links->isEnabled());
    EXPECT_EQ(links->placeholderText(), "No application handles these links");
}

TEST(IntegrationPane, LauncherProbeReadsTheVersionAndGivesUpAfterTwoSeconds)
{
    isolateGitEnvironment();
    uiApplication();
    // What a launcher script does and the label expected for it; without a text the pane has to
    // treat the launcher as not installed.
    struct Case {
        const char* name;
        QByteArray script;
        std::optional<QString> installedText;
    };
    // Only a bare number, with or without dots, is taken as a version. In the hanging script
    // `exec` puts sleep in the shell's place, so ending the process that was started ends the
    // sleep too.
    const Case cases[] = {
        {"prints the version", "#!/bin/sh\necho 0.1.0\n", QStringLiteral("Krel CLI 0.1.0 installed.")},
        {"an older launcher's number", "#!/bin/sh\necho 4\n", QStringLiteral("Krel CLI 4 installed.")},
        {"prints words", "#!/bin/sh\necho krel 4\n", std::nullopt},
        {"prints nothing", "#!/bin/sh\n", std::nullopt},
        {"hangs", "#!/bin/sh\nexec sleep 60\n", std::nullopt},
        {"cannot run", "not a program\n", std::nullopt},
    };
    IntegrationPreferencesController pane;
    pane.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeLauncher(c.script);
        // Starts a new probe of the file just written; the same pane serves all cases, so what the
        // last one showed must be replaced as well.
        pane.refresh();
        ASSERT_TRUE(waitFor([&] { return pane.isProbed(); }));
        // The label and the Uninstall button appear together, and Install appears exactly when
        // they do not.
        EXPECT_EQ(pane.krelCliInstalledLabel()->isVisible(), c.installedText.has_value());
        EXPECT_EQ(pane.uninstallKrelCliButton()->isVisible(), c.installedText.has_value());
        EXPECT_EQ(pane.installKrelCliButton()->isVisible(), !c.installedText);
        if (c.installedText) {
            EXPECT_EQ(pane.krelCliInstalledLabel()->text(), *c.installedText);
        }
    }
}

// A package puts `krel` in /usr/bin: the pane says it is there and offers no second one, and
// nothing to remove that is not its own.
TEST(IntegrationPane, ACommandOnThePathFromElsewhereIsShownAndNotOfferedAgain)
{
    isolateGitEnvironment();
    uiApplication();
    // With no launcher at the pane's own place, the one found through PATH is the only candidate.
    QFile::remove(CommandLineLauncher::installPath());
    TempDir bin;
    writeFile(bin.file("krel"), "#!/bin/sh\necho 4\n");
    QFile(QString::fromStdString(bin.file("krel"))).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // Put in front, so this `krel` wins over one that the machine may have installed.
    qputenv("PATH", QByteArray::fromStdString(bin.path()) + ':' + path);
    IntegrationPreferencesController pane;
    pane.show();
    // The result is kept and asserted only after PATH is restored, as a failed assertion would
    // leave the test at once.
    const bool probed = waitFor([&] { return pane.isProbed(); });
    qputenv("PATH", path);
    ASSERT_TRUE(probed);
    EXPECT_TRUE(pane.krelCliInstalledLabel()->isVisible());
    EXPECT_EQ(pane.krelCliInstalledLabel()->text(), "Krel CLI 4 installed.");
    EXPECT_FALSE(pane.installKrelCliButton()->isVisible());
    EXPECT_FALSE(pane.uninstallKrelCliButton()->isVisible());
}

// Goes through one full round with the buttons, install and then uninstall, and ends with a file
// at the same place that the program did not put there.
TEST(IntegrationPane, InstallsTheLauncherForTheUserAndLeavesForeignFilesAlone)
{
    isolateGitEnvironment();
    uiApplication();
    const QString target = CommandLineLauncher::installPath();
    // The link made below points to this launcher, and it has to run for the version to be read.
    ASSERT_TRUE(QFileInfo(CommandLineLauncher::launcherPath()).isExecutable());
    QFile::remove(target);
    IntegrationPreferencesController pane;
    pane.show();
    ASSERT_TRUE(waitFor([&] { return pane.isProbed(); }));
    EXPECT_TRUE(pane.installKrelCliButton()->isVisible());

    pane.installKrelCliButton()->click();
    ASSERT_TRUE(waitFor([&] { return pane.isProbed(); }));
    // A link and not a copy: the installed command is the launcher of this build, which is why the
    // label shows the built version.
    EXPECT_TRUE(QFileInfo(target).isSymLink());
    EXPECT_EQ(pane.krelCliInstalledLabel()->text(), "Krel CLI " + builtVersion() + " installed.");

    pane.uninstallKrelCliButton()->click();
    ASSERT_TRUE(waitFor([&] { return pane.isProbed(); }));
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(pane.installKrelCliButton()->isVisible());

    // An ordinary file in place of the link, as a user's own script of that name would be.
    writeLauncher("#!/bin/sh\necho mine\n");
    // Both calls return a true value here although the file stays as it was, so callers cannot
    // read true as "the file was changed". The contents are what proves that nothing was touched.
    EXPECT_TRUE(CommandLineLauncher::install(CommandLineLauncher::launcherPath(), target));
    EXPECT_TRUE(CommandLineLauncher::uninstall(target));
    EXPECT_EQ(fileBytes(target.toStdString()), "#!/bin/sh\necho mine\n");
}

// The pop-ups show the program that runs: "None found" where none is installed, else what is
// there in place of a stored one that is missing; Open in Terminal opens that one.
TEST(IntegrationPane, ToolsAndTerminalShowWhatIsInstalledAndNoneFoundWhereNothingIs)
{
    isolateGitEnvironment();
    uiApplication();
    TempDir bin, repository;
    const QByteArray path = qgetenv("PATH");
    // Restores PATH on every way out, including a failed assertion in the middle of the loop.
    const auto restorePath = qScopeGuard([&] { qputenv("PATH", path); });
    // Nothing but an empty folder, so whatever the machine has installed cannot be found.
    qputenv("PATH", QByteArray::fromStdString(bin.path()));
    IntegrationPreferencesController pane;
    pane.show();
    pane.refresh();
    for (QComboBox* popUp : {pane.externalMergeToolPopUpButton(), pane.externalDiffToolPopUpButton(),
                             pane.terminalClientPopUpButton()}) {
        EXPECT_EQ(popUp->currentText(), "None found") << popUp->objectName().toStdString();
        // The text is an item of the list and not a placeholder, so the model has to be asked
        // whether that item can be chosen.
        const QStandardItem* shown = qobject_cast<QStandardItemModel*>(popUp->model())->item(popUp->currentIndex());
        ASSERT_TRUE(shown);
        EXPECT_FALSE(shown->isEnabled());
    }

    const std::string opened = repository.file("opened-in");
    for (const char* program : {"kdiff3", "xterm"}) {
        writeFile(bin.file(program), "#!/bin/sh\npwd > '" + opened + "'\n");
        QFile(QString::fromStdString(bin.file(program))).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    }
    // The pane looks for programs when it is refreshed, so the two new ones are unknown until
    // then.
    pane.refresh();
    EXPECT_EQ(pane.externalMergeToolPopUpButton()->currentText(), "KDiff3");
    EXPECT_EQ(pane.externalDiffToolPopUpButton()->currentText(), "KDiff3");
    EXPECT_EQ(pane.terminalClientPopUpButton()->currentText(), "XTerm");
    // The "None found" entry must be gone, not just moved behind the terminal that was found.
    EXPECT_EQ(popUpTitles(pane.terminalClientPopUpButton()), QStringList{"XTerm"});
    ASSERT_TRUE(OpenRepositoryInTerminal::execute(QString::fromStdString(repository.path())));
    // The terminal runs on its own after execute returns, so its note is waited for; the text
    // shows that it was started in the repository's folder.
    ASSERT_TRUE(waitFor([&] { return fileBytes(opened) == repository.path() + "\n"; }));
}

} // namespace
} // namespace krel::test
