#pragma once

#include <QString>

namespace krel {

// Programs and files installed with the application: beside its executable, in the build tree
// as in <prefix>/libexec/krel/.
class AppResources {
public:
    static QString resourcePath(const QString& name);
    static QString askPassHelperPath();
    // ssh's askpass program answering with lines of its standard input.
    static QString passphraseAskPassPath();
    static QString gitLfsDirectoryPath();
    static QString gitFlowDirectoryPath();
    static QString gpgHelperScriptPath();
    static QString todoEditorHelperPath();
};

} // namespace krel
