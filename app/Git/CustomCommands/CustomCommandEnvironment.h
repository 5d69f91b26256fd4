#pragma once

#include "Git/Refs/Reference.h"
#include "Git/Repository/GitModule.h"
#include "Git/Text/AddressInsertion.h"
#include "GitValues/Sha.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace krel {

// The values of one custom-command run: the command's target at position 0, then one value per
// dialog control (control k is number k), and their expansion into the command's texts.
//
// Expansion is one pass from left to right that replaces, at each place, the longest variable
// name the environment has a value for; inserted values are never looked at again. A name
// without braces ("$sha") only matches a whole word, so "$sha" stays as written where no
// commit is known. A name without a value stays in the text.
class CustomCommandEnvironment {
public:
    struct Parameter {
        enum class Kind { submodule, revision, reference, repositoryFile, path, text, optionalText, dummy };
        Kind kind = Kind::dummy;
        QString text; // submodule path, file path, path, text, check box value
        bool submoduleFlag = false;
        std::optional<Sha> sha; // revision; file listed for a commit
        ReferencePtr reference;
        bool hasValue = true; // optionalText: false for a check box state without a value

        static Parameter submodule(QString path, bool flag = false);
        static Parameter revision(const Sha& sha);
        static Parameter ofReference(ReferencePtr reference);
        static Parameter repositoryFile(QString path, std::optional<Sha> sha = std::nullopt);
        static Parameter path(QString path);
        static Parameter ofText(QString text);
        static Parameter optionalText(std::optional<QString> text);
        static Parameter dummy() { return {}; }
    };

    // A variable this environment knows: its spellings share one value and one child variable.
    struct Variable {
        QString name;
        QString key; // the child's environment variable is "KREL_" + key
        QString value;
        AddressValue address = AddressValue::single; // how a URL takes it
        // A check box's value is the command's own text, like its script: a script takes it as
        // written, so that "--force --quiet" stays two options.
        bool authored = false;
    };

    // A script ready for bash: every variable became a quoted reference to a child variable, or
    // its value where bash reads the text literally (the body of a quoted here-document).
    struct Script {
        QString text;
        QList<QPair<QString, QString>> environment;
        QString error; // not empty: a value could not be placed safely, and the script must not run
    };

    CustomCommandEnvironment(GitModulePtr gitModule, std::vector<Parameter> parameters);

    const GitModulePtr& gitModule() const { return gitModule_; }
    const std::vector<Parameter>& parameters() const { return parameters_; }

    // Names, titles, program paths and arguments; with `percentEncode` (URLs) every inserted
    // value is percent-encoded as far as its place in the address needs.
    QString expandVariables(const QString& text, bool percentEncode = false) const;
    // Values reach the script only through the environment, so none is read as shell syntax.
    Script expandScript(const QString& script) const;
    // The argument text split at every space, each piece expanded by itself, empty ones dropped.
    QStringList expandArguments(const QString& parameters) const;

    // In expansion order; an earlier spelling of a name wins.
    std::vector<Variable> variables() const;

private:
    GitModulePtr gitModule_;
    std::vector<Parameter> parameters_;
};

} // namespace krel
