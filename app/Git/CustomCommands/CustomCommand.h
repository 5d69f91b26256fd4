#pragma once

#include "Git/CustomCommands/CustomCommandAction.h"
#include "Git/CustomCommands/CustomCommandUI.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace krel {

// A user-defined entry of the context menus of a repository, commit, reference, file or
// submodule: an action, or a dialog whose buttons carry the actions. Never changed once built.
class CustomCommand {
public:
    enum class Target { repository, revision, file, reference, submodule };
    enum class ReferenceTarget { localBranch, remoteBranch, tag };
    enum class OS { any, windows, mac, linux };

    // The version written into files; commands of a higher one come from a newer format.
    static constexpr qint64 currentVersion = 2;

    Target target = Target::repository;
    std::optional<std::vector<ReferenceTarget>> referenceTargets;
    QString name;
    CustomCommandActionPtr action;
    CustomCommandUIPtr ui;
    OS os = OS::any;
    bool shared = false; // from a repository's shared file; never stored
    qint64 version = currentVersion;

    bool isFromNewerVersion() const { return version > currentVersion; }

    static QString rawValue(Target target);
    static std::optional<Target> targetFrom(const QString& rawValue);
    static QString rawValue(ReferenceTarget kind);
    static std::optional<ReferenceTarget> referenceTargetFrom(const QString& rawValue);

    friend bool operator==(const CustomCommand& a, const CustomCommand& b);
};

using CustomCommandPtr = std::shared_ptr<const CustomCommand>;
using CustomCommands = std::vector<CustomCommandPtr>;

bool sameCommands(const CustomCommands& a, const CustomCommands& b);
// Stable, by name: case-insensitive with runs of digits by their value ("cmd 2" before "cmd 10").
void sortByName(CustomCommands& commands);

} // namespace krel
