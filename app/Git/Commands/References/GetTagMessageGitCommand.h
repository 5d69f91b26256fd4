#pragma once

#include "Git/Repository/GitModule.h"
#include "GitValues/AnnotatedTagDetails.h"
#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"

#include <QString>

// What the tag details window shows of a tag.
class GetTagMessageGitCommand {
public:
    // An annotated tag object, read from the object database.
    static krel::GitResult<krel::AnnotatedTagDetails> execute(const krel::GitModule& gitModule, const krel::Sha& tag);
    // git's text of a tag reference: tagger, e-mail and date on the first line, an empty line,
    // then the contents. Empty when git cannot tell.
    static QString getMessage(const krel::GitModule& gitModule, const QString& tagReference);
};
