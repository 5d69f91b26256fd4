#pragma once

#include "QuickLaunch/Providers/CommandProviderItem.h"

#include <vector>

namespace krel {

// Lists the candidates of one argument type and filters them for the query (already trimmed);
// what an empty query lists is each provider's own rule.
class CommandProvider {
public:
    virtual ~CommandProvider() = default;
    virtual CommandDescriptor::ArgumentType type() const = 0;
    virtual const std::vector<CommandProviderItem>& items() const = 0;
    virtual void filter(const QString& query) = 0;
};

// Lists nothing: the palette's provider before its first refresh, and for git-flow arguments
// in a repository without git-flow.
class DummyCommandProvider : public CommandProvider {
public:
    CommandDescriptor::ArgumentType type() const override { return CommandDescriptor::ArgumentType::defaultType; }
    const std::vector<CommandProviderItem>& items() const override { return items_; }
    void filter(const QString&) override {}

private:
    std::vector<CommandProviderItem> items_;
};

} // namespace krel
