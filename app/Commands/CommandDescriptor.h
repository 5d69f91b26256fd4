#pragma once

#include "Git/Refs/Reference.h"

#include <QString>

#include <any>
#include <functional>
#include <memory>
#include <vector>

namespace krel {

class SheetHost;

// One entry a command offers the quick-launch palette: its name, the values it asks for, and
// what runs on the tab with the chosen values (each a ReferencePtr for the reference kinds).
struct CommandDescriptor {
    enum class ArgumentType { defaultType, repositoryFile, reference, tag, branch, localBranch, remoteBranch, workspace,
                              gitflowFeature, gitflowHotfix, gitflowRelease };
    struct Argument {
        QString name;
        ArgumentType type = ArgumentType::defaultType;
        std::any tag;
    };
    using Converter = std::function<void(const std::vector<std::any>& values, SheetHost& host)>;

    QString name;
    std::vector<Argument> arguments;
    Converter converter;

    // The first value as a reference of kind T; null for no value or any other kind.
    template <class T>
    static std::shared_ptr<const T> first(const std::vector<std::any>& values)
    {
        if (values.empty())
            return nullptr;
        const auto* reference = std::any_cast<ReferencePtr>(&values.front());
        return reference ? std::dynamic_pointer_cast<const T>(*reference) : nullptr;
    }
};

} // namespace krel
