/*
 * Wraps the sections the core parser reads in a shared, unchangeable object, or passes its error
 * on.
 */
#include "Git/Repository/GitConfig.h"

#include "CoreBindings/Files/BtGitConfigFile.h"

namespace krel {

GitResult<GitConfigPtr> GitConfig::read(const QString& path)
{
    const auto sections = BtGitConfigFile::read(path);
    if (!sections.ok())
        return sections.error();
    return std::make_shared<const GitConfig>(sections.value());
}

} // namespace krel
