#pragma once

#include "Git/Text/LimitedRegex.h"

#include <QList>
#include <QString>

#include <memory>

namespace krel {

class BugtrackerLinkDefinition;
struct BugtrackerRuleText;
using BugtrackerLinkDefinitionPtr = std::shared_ptr<const BugtrackerLinkDefinition>;

// An issue-tracker rule: where `regex` matches in a message, the text links to `urlString` with
// "$1", "$2", ... replaced by the groups.
class BugtrackerLinkDefinition {
public:
    // system: built in, never written; local: the git directory's "issuetracker";
    // shared: ".issuetracker" in the working tree.
    enum class Level { System, Local, Shared };

    // Null (and logged) when the expression does not compile.
    static BugtrackerLinkDefinitionPtr create(const QString& name, Level level, const QString& regexString,
                                              const QString& urlString);
    // The rules of a rules file in file order; none when it is missing or unreadable.
    static QList<BugtrackerLinkDefinitionPtr> loadIssues(const QString& path, Level level);
    // The same rules as the file writes them, also those whose expression does not compile.
    static QList<BugtrackerRuleText> readRules(const QString& path, Level level);

    const QString& name() const { return name_; }
    const LimitedRegex& regex() const { return *regex_; }
    const QString& regexString() const { return regexString_; }
    const QString& urlString() const { return urlString_; }
    Level level() const { return level_; }

    // The rule's section, regex and url lines of the rules file.
    QString sectionText() const;

    friend bool operator==(const BugtrackerLinkDefinition& a, const BugtrackerLinkDefinition& b)
    {
        return a.name_ == b.name_ && a.regexString_ == b.regexString_ && a.urlString_ == b.urlString_ &&
               a.level_ == b.level_;
    }

    BugtrackerLinkDefinition(QString name, std::shared_ptr<const LimitedRegex> regex, QString regexString,
                             QString urlString, Level level);

private:
    QString name_;
    std::shared_ptr<const LimitedRegex> regex_;
    QString regexString_;
    QString urlString_;
    Level level_;
};

// A rule as its file holds it, whether its expression compiles or not.
struct BugtrackerRuleText {
    QString name;
    QString regexString;
    QString urlString;
    BugtrackerLinkDefinition::Level level = BugtrackerLinkDefinition::Level::Local;

    // The rule's section, regex and url lines of the rules file.
    QString sectionText() const;

    friend bool operator==(const BugtrackerRuleText&, const BugtrackerRuleText&) = default;
};

} // namespace krel
