#pragma once

#include "GitValues/GitConfigSection.h"
#include "GitValues/GitResult.h"

#include <QList>
#include <QString>

#include <memory>

namespace krel {

// One configuration file as the core parser reads it: sections and variables in file order,
// names in lower case, nothing merged. Users look values up themselves.
class GitConfig {
public:
    GitConfig() = default;
    explicit GitConfig(QList<GitConfigSection> sections) : sections_(std::move(sections)) {}

    static GitResult<std::shared_ptr<const GitConfig>> read(const QString& path);

    const QList<GitConfigSection>& sections() const { return sections_; }

    friend bool operator==(const GitConfig& a, const GitConfig& b) { return a.sections_ == b.sections_; }

private:
    QList<GitConfigSection> sections_;
};

using GitConfigPtr = std::shared_ptr<const GitConfig>;

} // namespace krel
