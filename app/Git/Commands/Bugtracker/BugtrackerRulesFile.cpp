/*
 * Converts issue-tracker rules to the text of a rules file and stores them by level. Both save
 * functions end in the same path: rules become plain texts, are split into shared and local, and
 * each group is written to its own file. An empty optional carries two meanings here: as file text
 * it means that the file should go, and as a return value of the writing functions it means
 * success.
 */
#include "Git/Commands/Bugtracker/BugtrackerRulesFile.h"

#include "Git/Repository/GitModule.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace krel {

namespace {

// Takes the four values a rules file and the split by level need, so compiled rules and rules as
// typed can share the code below.
BugtrackerRuleText textOf(const BugtrackerLinkDefinition& rule)
{
    return {rule.name(), rule.regexString(), rule.urlString(), rule.level()};
}

} // namespace

std::optional<QString> bugtrackerRulesText(const QList<BugtrackerLinkDefinitionPtr>& rules)
{
    QList<BugtrackerRuleText> texts;
    for (const auto& rule : rules)
        texts.append(textOf(*rule));
    return bugtrackerRuleTextsFile(texts);
}

std::optional<QString> bugtrackerRuleTextsFile(const QList<BugtrackerRuleText>& rules)
{
    if (rules.isEmpty())
        return std::nullopt;
    QString text = QStringLiteral("# Integration with Issue Tracker\n#\n# (note that '\\' need to be escaped).\n");
    // The line break before each section leaves an empty line between it and what precedes it,
    // provided that ends in a line break as the header does.
    for (const auto& rule : rules)
        text += u'\n' + rule.sectionText();
    return text;
}

std::optional<QString> writeRulesFile(const std::optional<QString>& text, const QString& path)
{
    if (!text) {
        QFile file(path);
        // A file that doesn't exist is already in the wanted state and is no error.
        if (file.exists() && !file.remove())
            return QStringLiteral("Cannot remove '%1': %2").arg(path, file.errorString());
        return std::nullopt;
    }
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failure at
    // any of the three steps leaves the old file in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(text->toUtf8()) < 0 || !file.commit())
        return QStringLiteral("Cannot write '%1': %2").arg(path, file.errorString());
    return std::nullopt;
}

std::optional<QString> saveBugtrackerRules(const GitModule& module, const QList<BugtrackerLinkDefinitionPtr>& rules)
{
    QList<BugtrackerRuleText> texts;
    for (const auto& rule : rules)
        texts.append(textOf(*rule));
    return saveBugtrackerRuleTexts(module, texts);
}

std::optional<QString> saveBugtrackerRuleTexts(const GitModule& module, const QList<BugtrackerRuleText>& rules)
{
    QList<BugtrackerRuleText> shared, local;
    for (const auto& rule : rules) {
        if (rule.level == BugtrackerLinkDefinition::Level::Shared)
            shared.append(rule);
        else if (rule.level == BugtrackerLinkDefinition::Level::Local)
            local.append(rule);
    }
    QStringList errors;
    // An empty group gives no text, which removes its file: deleting the last shared rule also
    // deletes ".issuetracker". An error here doesn't keep the local file from being written.
    if (auto error = writeRulesFile(bugtrackerRuleTextsFile(shared), QDir(module.workTree()).filePath(QStringLiteral(".issuetracker"))))
        errors.append(*error);
    if (auto error = writeRulesFile(bugtrackerRuleTextsFile(local), QDir(module.gitDirectory()).filePath(QStringLiteral("issuetracker"))))
        errors.append(*error);
    if (errors.isEmpty())
        return std::nullopt;
    return errors.join(u'\n');
}

} // namespace krel
