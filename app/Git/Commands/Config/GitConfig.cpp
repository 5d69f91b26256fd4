/*
 * Turns the C parser's result for one configuration file into Qt values held by a shared,
 * read-only object. Each section is copied with its variables in the order the parser gives them,
 * then the parser's memory is released.
 */
#include "Git/Commands/Config/GitConfig.h"

#include "Extensions/Bt/BtError.h"
#include "bt.h"

namespace {

// The parser may leave a text null; it becomes a null QString, which compares equal to an empty
// one.
QString text(const char* value) { return value ? QString::fromUtf8(value) : QString(); }

} // namespace

krel::GitResult<GitConfigPtr> GitConfig::read(const QString& path)
{
    const QByteArray pathBytes = path.toUtf8();
    BtGitConfig config{};
    const BtResult result = bt_parse_git_config(pathBytes.constData(), &config);
    if (result.rawValue != BT_OK)
        return BtError::toResult(result);
    QList<GitConfigSection> sections;
    if (config.sections) {
        sections.reserve(qsizetype(config.count));
        for (uint64_t i = 0; i < config.count; ++i) {
            const BtGitConfigSection& section = config.sections[i];
            GitConfigSection out{text(section.name), text(section.subsection), {}};
            if (section.variables) {
                out.variables.reserve(qsizetype(section.count));
                for (uint64_t v = 0; v < section.count; ++v)
                    out.variables.append({text(section.variables[v].name), text(section.variables[v].value)});
            }
            sections.append(std::move(out));
        }
    }
    // Must come after the loop: the texts were copied there, so nothing kept points into this
    // memory.
    bt_free_git_config(&config);
    return std::make_shared<const GitConfig>(std::move(sections));
}
