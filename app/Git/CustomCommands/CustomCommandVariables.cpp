/*
 * Picks a fixed help text by command target and, for the full form, puts further lines in front of
 * it. Each text lists the current variables first and the obsolete spellings after a blank line,
 * with tabs lining up the descriptions.
 */
#include "Git/CustomCommands/CustomCommandVariables.h"

namespace krel {

namespace CustomCommandVariables {

QString availableVariables(CustomCommand::Target target, bool full)
{
    using Target = CustomCommand::Target;
    QString text;
    // Every target has its own complete text, so a variable common to several targets has to be
    // edited in each of them.
    switch (target) {
    case Target::repository:
        text = QStringLiteral("${repo:name}\t repository name\n\nobsolete:\n$reponame\t repository name");
        break;
    case Target::revision:
        // Case matters among the obsolete names: $SHA is the full sha and $sha the abbreviated
        // one, whereas ${sha} is the full one.
        text = QStringLiteral("${repo:name}\t repository name\n${sha}\t\t commit sha\n${sha:abbr}\t commit sha "
                              "(abbreviated)\n\nobsolete:\n$reponame\t repository name\n$SHA\t\t commit sha\n$sha\t\t\t "
                              "commit sha (abbreviated)");
        break;
    case Target::file:
        text = QStringLiteral("${repo:name}\t repository name\n${file}\t\t file path\n${file:name}\t file "
                              "name\n${sha}\t\t commit sha\n${sha:abbr}\t commit sha (abbreviated)\n\nobsolete:\n$reponame\t "
                              "repository name\n$SHA\t\t commit sha\n$sha\t\t\t commit sha (abbreviated)\n$filepath\t\t file "
                              "path\n$filename\t\t file name");
        break;
    case Target::reference:
        text = QStringLiteral("${repo:name}\t repository name\n${sha}\t\t commit sha\n${sha:abbr}\t commit sha "
                              "(abbreviated)\n${ref}\t\t branch name\n${ref:short}\t branch w/o remote "
                              "prefix\n${ref:full}\t\t branch full reference\n\nobsolete:\n$reponame\t repository "
                              "name\n$SHA\t\t branch sha\n$sha\t\t\t branch sha (abbreviated)\n$name\t\t branch "
                              "name\n$shortname\t branch w/o remote prefix\n$fullreference\t branch full reference");
        break;
    case Target::submodule:
        // The obsolete $name stands for the submodule here, but for the branch name in the
        // reference text.
        text = QStringLiteral("${repo:path}\t repository path\n${repo:name}\t repository name\n${submodule}\t "
                              "submodule\n\nobsolete:\n$name\t\t submodule");
        break;
    }
    if (!full)
        return text;
    // Must match the first line of the submodule text exactly, tab and newline included, or the
    // full form would list ${repo:path} twice. For a submodule only the ${git} line is added; for
    // a repository the result starts with ${git}, then ${repo:path}, then ${repo:name}.
    const QString repoPath = QStringLiteral("${repo:path}\t repository path\n");
    return QStringLiteral("${git}\t\t krel git instance\n") + (text.startsWith(repoPath) ? QString() : repoPath) + text;
}

} // namespace CustomCommandVariables

} // namespace krel
