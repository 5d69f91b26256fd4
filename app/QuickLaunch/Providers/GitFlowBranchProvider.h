#pragma once

#include "QuickLaunch/Providers/CommandProvider.h"

namespace krel {
struct GitFlowSettings;

// The local branches of one git-flow kind (by its prefix), always in name order: the query
// only filters.
class GitFlowBranchProvider : public CommandProvider {
public:
    GitFlowBranchProvider(const QList<ReferencePtr>& references, const GitFlowSettings& settings,
                          CommandDescriptor::ArgumentType type);

    CommandDescriptor::ArgumentType type() const override { return type_; }
    void filter(const QString& query) override;

private:
    CommandDescriptor::ArgumentType type_;
    std::vector<ReferencePtr> allLocalBranches_;
    QString headerString_;
};

} // namespace krel
