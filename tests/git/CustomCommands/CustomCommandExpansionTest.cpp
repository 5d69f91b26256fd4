/*
 * Checks how placeholders such as ${file} or $1{text} in a custom command are replaced in plain
 * text, URLs, program arguments and shell scripts. An environment is made from a module and a list
 * of parameters: the first is what the command acts on, the following are numbered controls.
 * Script expansion returns a text, an environment and an error, and most of its tests run the
 * result in bash inside a temporary repository. They compare the output and look for files that a
 * value run as a command would have created.
 */
#include "Git/CustomCommands/CustomCommandEnvironment.h"
#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/RemoteBranch.h"
#include "Runs/Environment/GitRunSettings.h"
#include "Runs/GitRequest.h"
#include "support/TestRepo.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace krel;

using krel::test::TestRepo;
using Parameter = CustomCommandEnvironment::Parameter;

namespace {

// The literal has 40 hex digits, so it parses. Its abbreviation in the expected texts is the first
// seven, 0123456.
const Sha expansionSha = *Sha::fromString(QStringLiteral("0123456789abcdef0123456789abcdef01234567"));

GitModulePtr moduleAt(const QString& path)
{
    // Built straight from the paths without looking for a repository, so a path like "/work/my
    // repo" need not exist.
    return std::make_shared<GitModule>(path, path + "/.git");
}

CustomCommandEnvironment environmentWith(std::vector<Parameter> parameters)
{
    // The space in the path shows up wherever a value is split or left unencoded by mistake.
    return CustomCommandEnvironment(moduleAt("/work/my repo"), std::move(parameters));
}

} // namespace

TEST(CustomCommandExpansion, EachTargetFillsItsVariables)
{
    // The path of git depends on the settings of the machine, so the expected text is built from
    // it.
    const QString git = krel::GitRunSettings::current().gitInstance.executablePath();
    const auto remote = RemoteBranch::create("refs/remotes/origin/feature/x", expansionSha, {});
    const auto local = std::make_shared<LocalBranch>(expansionSha, "refs/heads/main", "main", QDateTime(), false,
                                                     std::nullopt);
    struct Case {
        const char* what;
        // The position gives the number: entry 0 is the target, read as ${ref} or $0{ref:short},
        // and entry 1 answers to $1{...}. dummy() holds place 0 when a case needs no target of its
        // own.
        std::vector<Parameter> parameters;
        QString text;
        QString expected;
    };
    // Names are matched whole and with their case: $pathx is not $path and an x, $SHA is the full
    // id and $sha the short one, although ${sha} is full. What has no value stays as typed, like
    // $5{text} with four controls. Replacement is a single pass, so a typed "${git} $1{text}"
    // comes out unchanged. For the remote branch, ${ref} drops refs/remotes/ and ${ref:short} the
    // name of the remote too.
    const std::vector<Case> cases = {
        {"repository", {Parameter::dummy()}, "${repo} ${repo:name} $reponame $repository $path",
         "/work/my repo my repo my repo my repo /work/my repo"},
        {"repository: names without a value stay", {Parameter::dummy()}, "$sha ${sha} $shortname $name $pathx $1{text}",
         "$sha ${sha} $shortname $name $pathx $1{text}"},
        {"git and shell", {Parameter::dummy()}, "${git} $git $sh ${sh}", git + ' ' + git + " /bin/sh /bin/sh"},
        {"revision", {Parameter::revision(expansionSha)}, "${sha} $SHA ${sha:abbr} $sha",
         "0123456789abcdef0123456789abcdef01234567 0123456789abcdef0123456789abcdef01234567 0123456 0123456"},
        {"file with commit", {Parameter::repositoryFile("src/a b.txt", expansionSha)},
         "${file} $filepath ${file:name} $filename ${sha:abbr}", "src/a b.txt src/a b.txt a b.txt a b.txt 0123456"},
        {"file without commit", {Parameter::repositoryFile("src/a.txt")}, "${file:name} ${sha}", "a.txt ${sha}"},
        {"remote branch", {Parameter::ofReference(remote)}, "${ref} ${ref:short} $shortname ${ref:full} $0{ref:short}",
         "origin/feature/x feature/x feature/x refs/remotes/origin/feature/x feature/x"},
        {"submodule", {Parameter::submodule("libs/core")}, "${submodule} $name ${repo:path}",
         "libs/core libs/core /work/my repo"},
        {"controls $1 to $4",
         {Parameter::dummy(), Parameter::ofText("hello"), Parameter::path("/tmp/out.txt"), Parameter::ofReference(local),
          Parameter::optionalText("--force")},
         "$1{text} $2{path} $2{path:name} $3{ref} $3{sha:abbr} $4{value} $5{text}",
         "hello /tmp/out.txt out.txt main 0123456 --force $5{text}"},
        {"a check box without value", {Parameter::dummy(), Parameter::optionalText(std::nullopt)}, "[$1{value}]",
         "[$1{value}]"},
        {"values are not expanded again", {Parameter::dummy(), Parameter::ofText("${git} $1{text}")}, "$1{text}",
         "${git} $1{text}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(environmentWith(c.parameters).expandVariables(c.text), c.expected) << c.what;
}

// A name or id is one piece of the address; a file path or typed text keeps its "/" and has only
// what its place would read otherwise encoded.
TEST(CustomCommandExpansion, UrlsEncodeInsertedValuesAsTheirPlaceNeeds)
{
    // The values hold characters with a role in URLs: "?" starts the query, "&" divides its fields
    // and "#" starts the fragment.
    const auto env = environmentWith({Parameter::repositoryFile("dir/ä b&c#1.txt", expansionSha),
                                      Parameter::ofText("x/y?z&w=1")});
    // What is encoded depends on where the placeholder stands. In the typed x/y?z&w=1 that is the
    // "?" in the path (x/y%3Fz&w=1), the "&" and "=" in the query (x/y?z%26w%3D1), and these three
    // and the "/" in the host. "#" is encoded in path, query and fragment alike, while ä stays as
    // it is. The repository's path counts as one piece, so its "/" is encoded even in a query.
    const struct {
        QString url;
        QString expected;
    } cases[] = {
        {"https://h.test/o/${repo:name}/blob/main/${file}", "https://h.test/o/my%20repo/blob/main/dir/\u00e4%20b&c%231.txt"},
        {"https://h.test/open?path=${file}&at=${sha:abbr}#${file:name}",
         "https://h.test/open?path=dir/\u00e4%20b%26c%231.txt&at=0123456#\u00e4%20b&c%231.txt"},
        {"https://h.test/s/$1{text}?q=$1{text}", "https://h.test/s/x/y%3Fz&w=1?q=x/y?z%26w%3D1"},
        {"https://h.test/r?repo=${repo:path}", "https://h.test/r?repo=%2Fwork%2Fmy%20repo"},
        {"https://$1{text}.h.test/", "https://x%2Fy%3Fz%26w%3D1.h.test/"},
    };
    // The second argument asks for the encoding; without it values go in as they are.
    for (const auto& c : cases)
        EXPECT_EQ(env.expandVariables(c.url, true), c.expected) << c.url.toStdString();
}

TEST(CustomCommandExpansion, ProgramArgumentsKeepOneArgumentPerValue)
{
    const auto env = environmentWith({Parameter::dummy(), Parameter::ofText("two words")});
    // The template is split at spaces before the values go in, so "/work/my repo" stays one
    // argument and the double space adds no empty one. No shell reads the result, so the quotes
    // are ordinary characters and remain.
    EXPECT_EQ(env.expandArguments("-n  ${repo:path} \"$1{text}\""),
              QStringList({"-n", "/work/my repo", "\"two words\""}));
    EXPECT_TRUE(env.expandArguments("").isEmpty());
}

// Values that are shell syntax reach the script only as values, whatever quoting it uses.
TEST(CustomCommandExpansion, ScriptsReceiveHostileValuesVerbatim)
{
    TestRepo repo;
    // Two of the names are a command substitution and a glob. With the other files present, a *
    // that bash expanded would list more than itself.
    repo.commit("one", {{"`touch q`", "a\n"}, {"*", "b\n"}, {"plain", "c\n"}});
    // A branch name cannot contain a space, so ${IFS} would supply the one between touch and its
    // argument if the name were run.
    const std::string branch = "x;touch${IFS}pwned";
    repo.branch(branch);
    const QString path = QString::fromStdString(repo.path());
    const auto reference = std::make_shared<LocalBranch>(*Sha::fromString(QString::fromStdString(repo.revParse("HEAD"))),
                                                         QString::fromStdString("refs/heads/" + branch),
                                                         QString::fromStdString(branch), QDateTime(), false, std::nullopt);
    // Would close a double quote, run touch r and open a quote again, which keeps the script
    // around it well formed.
    const QString dialogText = "\"; touch r; \"";
    // The placeholders stand bare, in single quotes, in double quotes and inside command
    // substitutions, since the same value needs different treatment in each. printf repeats its
    // format for every argument, so a value split into words would add lines to the output.
    const std::vector<std::pair<std::vector<Parameter>, QString>> runs = {
        {{Parameter::ofReference(reference), Parameter::ofText(dialogText)},
         "git show --no-patch --format=%s ${ref} -- ; git show --format=%s --no-patch \"${ref}\" --; "
         "printf '%s\\n' '$1{text}' \"$1{text}\" $1{text} $(printf '%s' ${ref:short})"},
        {{Parameter::repositoryFile("`touch q`")}, "ls -l ${file} \"${file}\" '${file}' | wc -l"},
        {{Parameter::repositoryFile("*")}, "ls -d ${file}; ls -d \"${file}\"; ls -d '${file}'; echo \"`echo ${file}`\""},
    };
    QStringList outputs;
    for (const auto& [parameters, script] : runs) {
        const auto expanded = CustomCommandEnvironment(moduleAt(path), parameters).expandScript(script);
        // Text and environment come from the same expansion and are passed on together. The
        // repository is the working directory, so a file touched by a value would land there.
        krel::GitRequest request{"/bin/bash", path, {"-c", expanded.text}, expanded.environment, std::nullopt};
        const auto response = request.run();
        ASSERT_TRUE(response.ok()) << response.error().description().toStdString() << "\n" << expanded.text.toStdString();
        outputs << response.value().stdoutText;
    }
    // Two subjects from git show, then the typed text from its three spellings, then the branch
    // name.
    EXPECT_EQ(outputs[0], "one\none\n" + dialogText + '\n' + dialogText + '\n' + dialogText + '\n' +
                              QString::fromStdString(branch) + '\n');
    // One line from ls for each of the three spellings; trimmed because wc may pad its count with
    // spaces.
    EXPECT_EQ(outputs[1].trimmed(), "3");
    EXPECT_EQ(outputs[2], "*\n*\n*\n*\n");
    for (const char* planted : {"pwned", "q", "r"})
        EXPECT_FALSE(QFile::exists(QDir(path).filePath(planted))) << planted;
}

// Comments, here-documents and arithmetic open no quotes: the value after them stays one word.
TEST(CustomCommandExpansion, ScriptsKeepValuesWholeAfterCommentsAndHereDocuments)
{
    TestRepo repo;
    repo.commit("one", {{"plain", "c\n"}});
    const QString path = QString::fromStdString(repo.path());
    const QString value = QStringLiteral("my $(touch q) * file");
    // Each script holds something easily misread when tracking quotes: an apostrophe in a comment
    // or a here-document, <<< for a here-string, or << as a shift, with $((1<<2)) being 4. In the
    // <<- case the rest of the first line still belongs to the command and not to the body. The
    // brackets of '[%s]' show each argument printf received, so a split value would give several
    // pairs.
    const std::vector<std::pair<QString, QString>> runs = {
        {"# it's\nprintf '[%s]' \"${file}\"", "[" + value + "]"},
        {"cat <<EOF\n'${file}' it's\nEOF\nprintf '[%s]' \"${file}\"", "'" + value + "' it's\n[" + value + "]"},
        {"cat <<-'END' ; printf '[%s]' ${file}\n\tdon't\n\tEND\nprintf '[%s]' ${file}",
         "don't\n[" + value + "][" + value + "]"},
        {"cat <<< ${file}; printf '[%s]' \"${file}\"", value + "\n[" + value + "]"},
        {"printf '[%s]' $((1<<2)) \"$(printf '%s' $((2<<1)) ${file})\" ${file}",
         "[4][4" + value + "][" + value + "]"},
    };
    for (const auto& [script, expected] : runs) {
        const auto expanded =
            CustomCommandEnvironment(moduleAt(path), {Parameter::repositoryFile(value)}).expandScript(script);
        krel::GitRequest request{"/bin/bash", path, {"-c", expanded.text}, expanded.environment, std::nullopt};
        const auto response = request.run();
        ASSERT_TRUE(response.ok()) << response.error().description().toStdString() << "\n" << expanded.text.toStdString();
        EXPECT_EQ(response.value().stdoutText, expected) << expanded.text.toStdString();
    }
    EXPECT_FALSE(QFile::exists(QDir(path).filePath("q")));
}

// bash reads a quoted here-document's body as it stands, so the value goes there as it stands;
// in an unquoted one bash expands it, and the value is never read as shell syntax.
TEST(CustomCommandExpansion, HereDocumentsReceiveValuesVerbatim)
{
    TestRepo repo;
    repo.commit("one", {{"plain", "c\n"}});
    const QString path = QString::fromStdString(repo.path());
    // Holds both kinds of quotes, two command substitutions, a variable, a backslash and a glob.
    // Having no "/", it is also its own ${file:name}.
    const QString value = QStringLiteral("it's \"my\" $(touch q) `touch r` ${HOME} \\ * file");
    // 'EOF', "END" and \EOF are all quoted delimiters and make the body literal. With two
    // here-documents on one cat the later becomes its input, so only the body of B is printed, yet
    // the quoted A and the unquoted B each need their own handling.
    const std::vector<std::pair<QString, QString>> runs = {
        {"cat <<'EOF'\n[${file}] ${file:name}\nEOF\n", "[" + value + "] " + value + "\n"},
        {"cat <<\"END\"\n${file}\nEND\ncat <<\\EOF\n$filepath\nEOF\n", value + "\n" + value + "\n"},
        {"cat <<-'EOF'\n\t${file}\n\tEOF\ncat <<EOF\n${file}\nEOF\n", value + "\n" + value + "\n"},
        {"cat <<'A' <<B\n${file}\nA\n${file}\nB\n", value + "\n"},
    };
    for (const auto& [script, expected] : runs) {
        const auto expanded =
            CustomCommandEnvironment(moduleAt(path), {Parameter::repositoryFile(value)}).expandScript(script);
        // Checked before running, because a refused script has no text.
        ASSERT_TRUE(expanded.error.isEmpty()) << expanded.error.toStdString();
        krel::GitRequest request{"/bin/bash", path, {"-c", expanded.text}, expanded.environment, std::nullopt};
        const auto response = request.run();
        ASSERT_TRUE(response.ok()) << response.error().description().toStdString() << "\n" << expanded.text.toStdString();
        EXPECT_EQ(response.value().stdoutText, expected) << expanded.text.toStdString();
    }
    for (const char* planted : {"q", "r"})
        EXPECT_FALSE(QFile::exists(QDir(path).filePath(planted))) << planted;
}

// A value that would make a line of a quoted here-document read as its delimiter would end the
// body there and run the rest as commands: such a script does not run at all.
TEST(CustomCommandExpansion, AValueThatWouldEndAQuotedHereDocumentStopsTheScript)
{
    struct Case {
        const char* what;
        QString value;
        QString script;
        bool refused;
    };
    // Whole lines decide. The value "a\nEOF" puts EOF on a line of its own, while "x ${file}"
    // gives "x EOF", which does not match. <<- strips leading tabs before comparing, so "\tEOF"
    // ends the body there but not under <<. In an unquoted here-document bash finds the delimiter
    // before it expands the body, so the value cannot end it.
    const std::vector<Case> cases = {
        {"the delimiter", "EOF", "cat <<'EOF'\n${file}\ntouch x\nEOF\n", true},
        {"after a line break", "a\nEOF", "cat <<'EOF'\n${file}\nEOF\n", true},
        {"tabs stripped", "\tEOF", "cat <<-'EOF'\n${file}\nEOF\n", true},
        {"within a longer line", "EOF", "cat <<'EOF'\nx ${file}\nEOF\n", false},
        {"unquoted: bash expands it", "EOF", "cat <<EOF\n${file}\nEOF\n", false},
        {"tabs kept", "\tEOF", "cat <<'EOF'\n${file}\nEOF\n", false},
    };
    for (const Case& c : cases) {
        // The scripts are expanded but not run, so the path needs no repository behind it.
        const auto expanded =
            CustomCommandEnvironment(moduleAt("/r"), {Parameter::repositoryFile(c.value)}).expandScript(c.script);
        EXPECT_EQ(!expanded.error.isEmpty(), c.refused) << c.what;
        if (c.refused) {
            // The message names the placeholder at fault, and the empty text leaves nothing to
            // run.
            EXPECT_TRUE(expanded.error.contains("${file}")) << expanded.error.toStdString();
            EXPECT_TRUE(expanded.text.isEmpty()) << c.what;
        }
    }
}

// bash evaluates a value met in arithmetic as an expression, and an array subscript in it runs
// commands: there only constants go in, and a script that would put anything else there does not run.
TEST(CustomCommandExpansion, ArithmeticTakesOnlyConstants)
{
    TestRepo repo;
    repo.commit("one", {{"plain", "c\n"}});
    const QString path = QString::fromStdString(repo.path());
    // Evaluated as arithmetic, this is an array element whose subscript runs touch q.
    const QString hostile = QStringLiteral("a[$(touch q)]");
    struct Case {
        const char* what;
        QString value;
        QString script;
        QString output; // empty: refused
    };
    // KREL_FILE is refused because arithmetic looks a name up as a variable and evaluates what it
    // holds. Numbers pass, also with a base: 16#ff is 255. With 41 the script prints 42, and then
    // big since 41 > 40. The last case shows that the place decides and not the value alone:
    // beside $((1+1)) the same hostile text goes through as plain output.
    const std::vector<Case> cases = {
        {"expansion", hostile, "echo $((${file}+1))", {}},
        {"command", hostile, "((${file})); echo x", {}},
        {"for loop", hostile, "for ((i=0; i<${file}; i++)); do :; done", {}},
        {"quoted in arithmetic", hostile, "echo \"$(( \"${file}\" ))\"", {}},
        {"a name of ours", "KREL_FILE", "echo $((${file}))", {}},
        {"a number", "41", "echo $((${file}+1)); ((${file} > 40)) && echo big", "42\nbig\n"},
        {"a base and digits", "16#ff", "echo $((${file}))", "255\n"},
        {"outside arithmetic", hostile, "echo \"${file}\" $((1+1)) \"$(echo ${file})\"", hostile + " 2 " + hostile + "\n"},
    };
    for (const Case& c : cases) {
        const auto expanded = CustomCommandEnvironment(moduleAt(path), {Parameter::repositoryFile(c.value)}).expandScript(c.script);
        // A refused script is judged by its message and empty text, and bash is not started for
        // it.
        if (c.output.isEmpty()) {
            EXPECT_TRUE(expanded.error.contains("${file}")) << c.what << ": " << expanded.error.toStdString();
            EXPECT_TRUE(expanded.text.isEmpty()) << c.what;
            continue;
        }
        ASSERT_TRUE(expanded.error.isEmpty()) << c.what << ": " << expanded.error.toStdString();
        krel::GitRequest request{"/bin/bash", path, {"-c", expanded.text}, expanded.environment, std::nullopt};
        const auto response = request.run();
        ASSERT_TRUE(response.ok()) << c.what << ": " << response.error().description().toStdString();
        EXPECT_EQ(response.value().stdoutText, c.output) << c.what;
    }
    // The last case did run with the hostile value, so this covers a real run as well as the
    // refusals.
    EXPECT_FALSE(QFile::exists(QDir(path).filePath("q")));
}
