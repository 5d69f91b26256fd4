/*
 * Reads issue-tracker rules from a file in git's configuration format and writes single rules back
 * as sections of it. readRules delivers the plain texts, and loadIssues passes each through
 * create, which compiles the expression. Writing goes through BugtrackerRuleText for both kinds of
 * rule, so a definition and its plain text give the same section.
 */
#include "Git/Settings/BugtrackerLinkDefinition.h"

#include "CoreBindings/Files/BtGitConfigFile.h"
#include "platform/Log.h"

#include <QFile>

namespace krel {

namespace {

// A value or subsection between double quotes as git writes it, so it reads back the same.
QString quoted(const QString& text)
{
    // The expression #(\d+) is written as "#(\\d+)". The quotes also keep git from reading the "#"
    // as the start of a comment.
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (const QChar c : text) {
        if (c == u'\\' || c == u'"')
            out += u'\\';
        if (c == u'\n')
            out += QStringLiteral("\\n");
        else
            out += c;
    }
    out += u'"';
    return out;
}

} // namespace

BugtrackerLinkDefinition::BugtrackerLinkDefinition(QString name, std::shared_ptr<const LimitedRegex> regex,
                                                   QString regexString, QString urlString, Level level)
    : name_(std::move(name)), regex_(std::move(regex)), regexString_(std::move(regexString)),
      urlString_(std::move(urlString)), level_(level)
{
}

// Returns null when the expression does not compile. The source text is kept beside the compiled
// form because sectionText writes it out again.
BugtrackerLinkDefinitionPtr BugtrackerLinkDefinition::create(const QString& name, Level level,
                                                             const QString& regexString, const QString& urlString)
{
    auto regex = LimitedRegex::compile(regexString);
    if (!regex) {
        logError(QStringLiteral("Invalid bugtracker regex: '") + regexString + u'\'');
        return nullptr;
    }
    return std::make_shared<const BugtrackerLinkDefinition>(name, std::move(regex), regexString, urlString, level);
}

QString BugtrackerLinkDefinition::sectionText() const
{
    return BugtrackerRuleText{name_, regexString_, urlString_, level_}.sectionText();
}

QString BugtrackerRuleText::sectionText() const
{
    // All three values go into one arg() call, which replaces in a single pass; with chained calls
    // a "%2" inside a name would be taken for a placeholder.
    return QStringLiteral("[issuetracker %1]\n  regex = %2\n  url = %3\n")
        .arg(quoted(name), quoted(regexString), quoted(urlString));
}

QList<BugtrackerLinkDefinitionPtr> BugtrackerLinkDefinition::loadIssues(const QString& path, Level level)
{
    QList<BugtrackerLinkDefinitionPtr> rules;
    for (const BugtrackerRuleText& text : readRules(path, level)) {
        // A rule that does not compile is left out and the rest still load. readRules still
        // returns its text.
        if (auto rule = create(text.name, level, text.regexString, text.urlString))
            rules.append(std::move(rule));
    }
    return rules;
}

QList<BugtrackerRuleText> BugtrackerLinkDefinition::readRules(const QString& path, Level level)
{
    QList<BugtrackerRuleText> rules;
    QFile file(path);
    // A file that cannot be opened counts as having no rules and is not logged, whereas one that
    // does not parse is logged and yields none of its rules.
    if (!file.open(QIODevice::ReadOnly))
        return rules;
    // git's configuration grammar, so the file reads as `git config -f` reads it.
    const auto sections = BtGitConfigFile::parse(file.readAll());
    if (!sections.ok()) {
        logWarning(QStringLiteral("Cannot parse '") + path + QStringLiteral("': ") + sections.error().description());
        return rules;
    }
    for (const GitConfigSection& section : sections.value()) {
        if (section.name != u"issuetracker") {
            logWarning(QStringLiteral("Skipping section of unknown type '") + section.name + u'\'');
            continue;
        }
        // Unknown entries are only logged; they do not keep the rule from being accepted.
        for (const GitConfigVariable& variable : section.variables)
            if (variable.name != u"regex" && variable.name != u"url")
                logWarning(QStringLiteral("Unknown section entry: '") + variable.name + u'\'');
        const auto regex = section.lastValue(QStringLiteral("regex"));
        const auto url = section.lastValue(QStringLiteral("url"));
        // A section lacking either value is passed over without a message, so each returned rule
        // has both.
        if (regex && url)
            rules.append(BugtrackerRuleText{section.subSection, *regex, *url, level});
    }
    return rules;
}

} // namespace krel
