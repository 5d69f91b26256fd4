#pragma once

#include "Git/Refs/Reference.h"
#include "Git/Repository/GitModule.h"
#include "GitValues/Sha.h"
#include "support/TestRepo.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace krel::test {

inline QString qs(const std::string& text) { return QString::fromStdString(text); }

// The module as git locates it: work tree and absolute git directory.
std::shared_ptr<krel::GitModule> moduleOf(TestRepo& repo);

// `git rev-parse <arg>` in `dir`, without the line end.
std::string gitRevParse(const std::string& dir, const std::string& arg);

// The id git resolves `rev` to in the repository.
krel::Sha shaOf(TestRepo& repo, const std::string& rev);

// The local branch `name` of the repository as the model holds it.
krel::Reference localBranch(TestRepo& repo, const std::string& name);

std::vector<std::string> shaTexts(const std::vector<krel::Sha>& shas);

} // namespace krel::test
