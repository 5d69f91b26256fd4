/*
 * Builds one git repository for a whole suite of search tests and gives them helpers around it.
 * The repository is a static fixture, made before the suite's first test and freed after its last,
 * so the tests share its history and repo() is valid only in between. The helpers find a tab's
 * search controllers, run a search to its end, and work out from git's raw objects which commits a
 * context search should find, independently of the search code.
 */
#include "SearchTestSupport.h"
#include "support/ShaText.h"

#include "RevisionList/RevisionsDataSource.h"
#include "Search/ContextSearchController.h"
#include "Search/SearchTabController.h"

#include <QCoreApplication>

#include <filesystem>

namespace krel::test {

struct SearchTest::Fixture {
    TestRepo repo;
};

std::unique_ptr<SearchTest::Fixture> SearchTest::fixture_;

void SearchTest::SetUpTestSuite()
{
    windowTestApplication();
    fixture_ = std::make_unique<Fixture>();
    TestRepo& repo = fixture_->repo;
    auto commitAs = [&](const std::string& author, const std::string& message,
                        const std::map<std::string, std::string>& files) {
        for (const auto& [name, content] : files)
            repo.write(name, content);
        repo.git({"add", "-A"});
        repo.git({"commit", "-q", "--allow-empty", "--author=" + author, "-m", message});
    };
    repo.commit("Initial import", {{"README.md", "hello\n"}});
    commitAs("Alice Smith <alice@example.org>", "Add parser", {{"src/Parser.c", "int needle;\n"}});
    repo.branch("side");
    repo.checkout("side");
    commitAs("Bob Stone <BOB@Example.ORG>", "Fix parser crash\n\nThe body names the widget.", {{"src/lexer.c", "x\n"}});
    commitAs("Bob Stone <BOB@Example.ORG>", "Document the lexer", {{"docs/readme.txt", "needle here\n"}});
    repo.checkout("main");
    // Read as a regular expression, f(2)[0] does not match its own text, so finding this line
    // takes a literal search.
    commitAs("Alice Smith <alice@example.org>", "Tune the parser", {{"src/Parser.c", "int needle = f(2)[0];\n"}});
    repo.merge({"side"}, "Merge branch 'side'");
    // HEAD is the merge at this point, so HEAD~1 is its first parent, "Tune the parser". A commit
    // added before this line would move the tag.
    repo.tag("release-parser", "HEAD~1");
    repo.annotatedTag("v1.0", "first release", "side");
    // A message written in Latin-1, as an old git with that encoding configured wrote it.
    repo.write("latin.txt", "x\n");
    repo.git({"add", "latin.txt"});
    repo.git({"-c", "i18n.commitEncoding=ISO-8859-1", "commit", "-q", "-F", "-"}, "Caf\xe9 cr\xe8me br\xfbl\xe9\n");
    commitAs("Carol <carol@example.org>", "Write --output=x into the notes", {{"notes.txt", "--output=x\n"}});
    repo.write("README.md", "stashed\n");
    // Stashing restores README.md to "hello", so the second write is a change again and makes a
    // second stash. The stash reference names just the newer one.
    repo.stash("WIP on the widget");
    repo.write("README.md", "again\n");
    repo.stash("Second thoughts");
}

void SearchTest::TearDownTestSuite()
{
    fixture_.reset();
}

void SearchTest::SetUp()
{
    TabTest::SetUp();
    // The repository outlives a test, so settings left by the one before would carry over.
    // Removing a file that does not exist is no error.
    std::filesystem::remove(repo().file(".git/krel-settings"));
}

TestRepo& SearchTest::repo()
{
    return fixture_->repo;
}

ContextSearchController* SearchTest::contextSearchOf(RepositoryController* controller)
{
    return controller->findChild<ContextSearchController*>();
}

SearchTabController* SearchTest::searchTabOf(RepositoryController* controller)
{
    KrelWindowController* tab = tabOf(controller);
    return tab ? tab->findChild<SearchTabController*>() : nullptr;
}

QSet<Sha> SearchTest::expectedContextMatches(TestRepo& repo, RepositoryController* controller, const QString& text)
{
    const RevisionVisualGraph& graph = *controller->revisionsDataSource().visualGraph();
    QSet<Sha> listed;
    for (int64_t row = 0; row < graph.rowCount(); ++row)
        listed.insert(graph.sha(row));
    // Every object, so that git's output never waits on a full input pipe.
    const std::string batch = repo.git({"cat-file", "--batch-all-objects", "--batch"});
    QSet<Sha> expected;
    size_t pos = 0;
    while (pos < batch.size()) {
        const size_t headerEnd = batch.find('\n', pos);
        const std::string header = batch.substr(pos, headerEnd - pos);
        const std::string hex = header.substr(0, 40);
        const size_t size = std::stoul(header.substr(header.rfind(' ') + 1));
        const std::string object = batch.substr(headerEnd + 1, size);
        // With a header "<40 digits> commit 210" at position 0, the header's newline is at 51, the
        // object fills 52 to 261, its closing newline is at 262, and the next header starts at
        // 263.
        pos = headerEnd + 1 + size + 1;
        if (header.find(" commit ") == std::string::npos || !listed.contains(sha(hex)))
            continue;

        const size_t authorStart = object.find("\nauthor ") + 8;
        // Stops at the '>' of the address, so the digits of the time stamp behind it cannot match.
        const std::string author = object.substr(authorStart, object.find('>', authorStart) + 1 - authorStart);
        const std::string message = object.substr(object.find("\n\n") + 2);
        auto decoded = [](const std::string& bytes) {
            const QString utf8 = QString::fromUtf8(bytes);
            // Bytes that are not UTF-8 decode to the replacement character; the message is then
            // read as Latin-1, so "Caf\xe9" is found as "Café".
            return utf8.contains(QChar::ReplacementCharacter) ? QString::fromLatin1(bytes) : utf8;
        };
        if (QString::fromStdString(hex).contains(text, Qt::CaseInsensitive)
            || decoded(author).contains(text, Qt::CaseInsensitive) || decoded(message).contains(text, Qt::CaseInsensitive))
            expected.insert(sha(hex));
    }
    for (const std::string& line : repo.lines({"for-each-ref", "--format=%(refname:short) %(objectname) %(*objectname)"})) {
        const QStringList fields = q(line).split(u' ', Qt::SkipEmptyParts);
        // An annotated tag prints its own id and then its commit's; other references leave the
        // third field empty. The last field is the commit in both cases.
        const Sha commit = *Sha::fromString(fields.last());
        if (fields.first().contains(text, Qt::CaseInsensitive) && listed.contains(commit))
            expected.insert(commit);
    }
    return expected;
}

bool SearchTest::runContextSearch(RepositoryController* controller, const std::function<void()>& work)
{
    bool finished = false;
    // Connected before the work runs, so a search that ends inside work() is not missed.
    const auto connection = QObject::connect(contextSearchOf(controller), &ContextSearchController::searchFinished,
                                             [&] { finished = true; });
    work();
    const bool ok = waitFor([&] { return finished; });
    QObject::disconnect(connection);
    return ok;
}

void SearchTest::drainPostedWork()
{
    bool ran = false;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { ran = true; }, Qt::QueuedConnection);
    waitFor([&] { return ran; });
}

} // namespace krel::test
