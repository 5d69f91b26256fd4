#pragma once

#include "GitValues/GitConfigSection.h"
#include "GitValues/GitResult.h"

#include <QList>
#include <QString>

#include <memory>

// One configuration file as the core parser reads it: sections and variables in file order,
// texts unchanged, nothing merged. Users look values up themselves with exact comparisons.
class GitConfig {
public:
    GitConfig() = default;
    explicit GitConfig(QList<krel::GitConfigSection> sections) : sections_(std::move(sections)) {}

    static krel::GitResult<std::shared_ptr<const GitConfig>> read(const QString& path);

    const QList<krel::GitConfigSection>& sections() const { return sections_; }

    friend bool operator==(const GitConfig& a, const GitConfig& b) { return a.sections_ == b.sections_; }

private:
    QList<krel::GitConfigSection> sections_;
};

using GitConfigPtr = std::shared_ptr<const GitConfig>;
