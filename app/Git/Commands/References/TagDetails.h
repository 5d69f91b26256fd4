#pragma once

#include "Git/Repository/GitModule.h"
#include "GitValues/AnnotatedTagDetails.h"
#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"

#include <QString>

namespace krel::git::references {

// What the tag details window shows of a tag: an annotated tag object, read from the object database.
GitResult<AnnotatedTagDetails> tagDetails(const GitModule& gitModule, const Sha& tag);
// git's text of a tag reference: tagger, e-mail and date on the first line, an empty line,
// then the contents. Empty when git cannot tell.
QString tagMessage(const GitModule& gitModule, const QString& tagReference);

} // namespace krel::git::references
