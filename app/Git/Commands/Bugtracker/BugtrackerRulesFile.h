#pragma once

#include "Git/Settings/BugtrackerLinkDefinition.h"

#include <QList>
#include <QString>

#include <optional>

namespace krel {

class GitModule;

// The rules file text of a list of rules; none for an empty list.
std::optional<QString> bugtrackerRulesText(const QList<BugtrackerLinkDefinitionPtr>& rules);

std::optional<QString> bugtrackerRuleTextsFile(const QList<BugtrackerRuleText>& rules);

// Writes `text` atomically to `path`, or removes the file when there is no text. Returns the
// error text of a failure.
std::optional<QString> writeRulesFile(const std::optional<QString>& text, const QString& path);

// Writes the shared rules to ".issuetracker" in the working tree and the local ones to
// "issuetracker" in the git directory; built-in rules are never written. Both files are
// attempted; returns the failures' error text.
std::optional<QString> saveBugtrackerRules(const GitModule& module, const QList<BugtrackerLinkDefinitionPtr>& rules);
// The same for rules as typed, whether their expressions compile or not.
std::optional<QString> saveBugtrackerRuleTexts(const GitModule& module, const QList<BugtrackerRuleText>& rules);

} // namespace krel
