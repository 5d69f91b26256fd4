#include "Git/Settings/BugtrackerLinkDefinition.h"

#include "platform/Log.h"

#include <QFile>
#include <QRegularExpression>

namespace krel {

namespace {

QString escaped(QString text) { return text.replace(QStringLiteral("\\"), QStringLiteral("\\\\")); }
QString unescaped(QString text) { return text.replace(QStringLiteral("\\\\"), QStringLiteral("\\")); }

// Collects one section's entries and keeps them as a rule when the section ends.
struct PendingRule {
    QString name;
    std::optional<QString> regex;
    std::optional<QString> url;

    void finish(BugtrackerLinkDefinition::Level level, QList<BugtrackerRuleText>& rules)
    {
        if (regex && url)
            rules.append(BugtrackerRuleText{name, *regex, *url, level});
    }
};

} // namespace

BugtrackerLinkDefinition::BugtrackerLinkDefinition(QString name, std::shared_ptr<const LimitedRegex> regex,
                                                   QString regexString, QString urlString, Level level)
    : name_(std::move(name)), regex_(std::move(regex)), regexString_(std::move(regexString)),
      urlString_(std::move(urlString)), level_(level)
{
}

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
    return QStringLiteral("[issuetracker \"%1\"]\n  regex = \"%2\"\n  url = \"%3\"\n")
        .arg(name, escaped(regexString), escaped(urlString));
}

QList<BugtrackerLinkDefinitionPtr> BugtrackerLinkDefinition::loadIssues(const QString& path, Level level)
{
    QList<BugtrackerLinkDefinitionPtr> rules;
    for (const BugtrackerRuleText& text : readRules(path, level)) {
        if (auto rule = create(text.name, level, text.regexString, text.urlString))
            rules.append(std::move(rule));
    }
    return rules;
}

QList<BugtrackerRuleText> BugtrackerLinkDefinition::readRules(const QString& path, Level level)
{
    QList<BugtrackerRuleText> rules;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return rules;
    const QString text = QString::fromUtf8(file.readAll());

    static const QRegularExpression sectionLine(QStringLiteral(R"re(^\s*\[(.*)\]\s*$)re"));
    static const QRegularExpression sectionHeader(QStringLiteral(R"re(^(\S+)\s+(.*)$)re"));
    static const QRegularExpression quotedName(QStringLiteral(R"re(^"([^"]*)"$)re"));
    static const QRegularExpression entryLine(QStringLiteral(R"re(^\s*(\S+?) ?= ?(.*)$)re"));
    static const QRegularExpression quotedValue(QStringLiteral(R"re(^"(.*)"\s*$)re"));

    std::optional<PendingRule> pending;
    bool skipping = false;
    for (const QString& line : text.split(u'\n')) {
        if (line.startsWith(u'#') || line.trimmed().isEmpty())
            continue;
        if (const auto section = sectionLine.match(line); section.hasMatch()) {
            if (pending)
                pending->finish(level, rules);
            pending.reset();
            skipping = true;
            const auto header = sectionHeader.match(section.captured(1));
            if (!header.hasMatch()) {
                logWarning(QStringLiteral("Cannot parse section in '") + line + u'\'');
                continue;
            }
            if (header.captured(1) != u"issuetracker") {
                logWarning(QStringLiteral("Skipping section of unknown type in '") + line + u'\'');
                continue;
            }
            const auto name = quotedName.match(header.captured(2));
            if (!name.hasMatch()) {
                logWarning(QStringLiteral("Cannot parse section name in '") + line + u'\'');
                continue;
            }
            pending = PendingRule{name.captured(1), std::nullopt, std::nullopt};
            skipping = false;
            continue;
        }
        if (skipping)
            continue;
        const auto entry = entryLine.match(line);
        if (!entry.hasMatch() || !pending) {
            logWarning(QStringLiteral("Cannot parse name in '") + line + u'\'');
            continue;
        }
        const auto value = quotedValue.match(entry.captured(2));
        if (!value.hasMatch()) {
            logWarning(QStringLiteral("Cannot parse value in '") + line + u'\'');
            continue;
        }
        const QString key = entry.captured(1);
        if (key == u"regex")
            pending->regex = unescaped(value.captured(1));
        else if (key == u"url")
            pending->url = unescaped(value.captured(1));
        else
            logWarning(QStringLiteral("Unknown section entry: '") + key + u'\'');
    }
    if (pending)
        pending->finish(level, rules);
    return rules;
}

} // namespace krel
