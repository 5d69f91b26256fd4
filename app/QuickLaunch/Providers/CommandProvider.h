#pragma once

#include "QuickLaunch/Providers/CommandProviderItem.h"

#include <memory>
#include <vector>

namespace krel {

// A list of rows as a provider made it; a new filter makes a new list, so holders of the old one
// keep it unchanged and long lists are never copied.
using CommandProviderItems = std::shared_ptr<const std::vector<CommandProviderItem>>;

// Lists the candidates of one argument type and filters them for the query (already trimmed);
// what an empty query lists is each provider's own rule.
class CommandProvider {
public:
    virtual ~CommandProvider() = default;
    virtual CommandDescriptor::ArgumentType type() const = 0;
    virtual void filter(const QString& query) = 0;
    const std::vector<CommandProviderItem>& items() const { return *items_; }
    const CommandProviderItems& sharedItems() const { return items_; }

protected:
    void setItems(std::vector<CommandProviderItem> items)
    {
        items_ = std::make_shared<const std::vector<CommandProviderItem>>(std::move(items));
    }
    void setItems(CommandProviderItems items) { items_ = std::move(items); }

private:
    CommandProviderItems items_ = std::make_shared<const std::vector<CommandProviderItem>>();
};

// Lists nothing: the palette's provider before its first refresh, and for git-flow arguments
// in a repository without git-flow.
class DummyCommandProvider : public CommandProvider {
public:
    CommandDescriptor::ArgumentType type() const override { return CommandDescriptor::ArgumentType::defaultType; }
    void filter(const QString&) override {}
};

} // namespace krel
