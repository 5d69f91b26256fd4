/*
 * Flattens the gitflow sections of an already parsed configuration into one map and picks six
 * values from it.
 */
#include "Git/Commands/GitFlow/GetGitFlowSettingsGitCommand.h"

#include <QHash>

using namespace krel;

krel::GitResult<std::optional<GitFlowSettings>> GetGitFlowSettingsGitCommand::execute(const GitConfig& gitConfig)
{
    QHash<QString, QString> values;
    bool found = false;
    for (const auto& section : gitConfig.sections()) {
        if (section.name != u"gitflow")
            continue;
        found = true;
        // The key joins subsection and variable: master = main under [gitflow "branch"] is stored
        // as "branch.master" with "main". For a duplicate the last value wins.
        for (const auto& [name, value] : section.variables)
            values.insert(section.subSection + u'.' + name, value);
    }
    if (!found)
        return std::optional<GitFlowSettings>();
    // The order must match the fields of GitFlowSettings, which are filled by position below. An
    // empty value still counts as present.
    const QStringList keys{"branch.master",  "branch.develop", "prefix.feature",
                           "prefix.release", "prefix.hotfix", "prefix.versiontag"};
    for (const QString& key : keys)
        if (!values.contains(key))
            return krel::ResultError(krel::ResultError::Kind::parseError,
                                     QStringLiteral("gitflow is not properly installed"));
    return std::optional<GitFlowSettings>(GitFlowSettings{values[keys[0]], values[keys[1]], values[keys[2]],
                                                          values[keys[3]], values[keys[4]], values[keys[5]]});
}
