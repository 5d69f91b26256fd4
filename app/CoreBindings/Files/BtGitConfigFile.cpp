/*
 * Reads git configuration into Qt lists, from a file on disk or from text in memory. Both entry
 * points let the core fill a BtGitConfig and pass it to sectionsOf, which copies the strings out.
 * BtOwned releases the record when the scope ends, on success and on failure, so the result holds
 * no core memory.
 */
#include "CoreBindings/Files/BtGitConfigFile.h"

#include "CoreBindings/BtError.h"
#include "CoreBindings/BtOwned.h"
#include "CoreBindings/BtValues.h"
#include "platform/GuiThreadWait.h"

namespace krel {

namespace {

QList<GitConfigSection> sectionsOf(const BtGitConfig& config)
{
    QList<GitConfigSection> sections;
    if (!config.sections)
        return sections;
    sections.reserve(qsizetype(config.count));
    for (uint64_t i = 0; i < config.count; ++i) {
        const BtGitConfigSection& section = config.sections[i];
        GitConfigSection out{BtValues::text(section.name), BtValues::text(section.subsection), {}};
        if (section.variables) {
            out.variables.reserve(qsizetype(section.count));
            // text() reads a null value as an empty string, so the has_value flag is stored too,
            // to tell a variable without a value from an empty one.
            for (uint64_t v = 0; v < section.count; ++v)
                out.variables.append({BtValues::text(section.variables[v].name),
                                      BtValues::text(section.variables[v].value), section.variables[v].has_value != 0});
        }
        sections.append(std::move(out));
    }
    return sections;
}

} // namespace

krel::GitResult<QList<GitConfigSection>> BtGitConfigFile::read(const QString& path)
{
    const auto wait = krel::GuiThreadWait::onDisk(QStringLiteral("the configuration ") + path);
    BtOwned<BtGitConfig, bt_free_git_config> config;
    const BtResult result = bt_parse_git_config(path.toUtf8().constData(), config.out());
    // The error is built before config is destroyed, so the core's message is read before the
    // release call runs.
    if (result.rawValue != BT_OK)
        return BtError::toResult(result);
    return sectionsOf(*config);
}

krel::GitResult<QList<GitConfigSection>> BtGitConfigFile::parse(const QByteArray& text)
{
    BtOwned<BtGitConfig, bt_free_git_config> config;
    const BtResult result = bt_parse_git_config_text(reinterpret_cast<const uint8_t*>(text.constData()),
                                                     size_t(text.size()), config.out());
    if (result.rawValue != BT_OK)
        return BtError::toResult(result);
    return sectionsOf(*config);
}

} // namespace krel
