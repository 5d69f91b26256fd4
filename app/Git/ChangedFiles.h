#pragma once

#include "Git/ChangedFile.h"

#include <memory>
#include <vector>

// A list of changed files that several views share by reference.
struct ChangedFiles {
    std::vector<ChangedFile> items;
};

using ChangedFilesPtr = std::shared_ptr<const ChangedFiles>;
