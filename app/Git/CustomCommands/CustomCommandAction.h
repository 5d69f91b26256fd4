#pragma once

#include <QString>

#include <memory>

namespace krel {

// What a custom command finally does: run a bash script, start a program, open a URL, or close
// its dialog. A value: editors build a new one for every change.
class CustomCommandAction {
public:
    enum class Kind { process, sh, url, cancel };

    static std::shared_ptr<const CustomCommandAction> process(QString path, QString parameters, bool showOutput,
                                                              bool waitForExit = true);
    static std::shared_ptr<const CustomCommandAction> sh(QString script, bool showOutput, bool waitForExit = true);
    static std::shared_ptr<const CustomCommandAction> url(QString url);
    static std::shared_ptr<const CustomCommandAction> cancel();

    static inline const QString bashPath = QStringLiteral("/bin/bash");

    Kind kind = Kind::cancel;
    QString path;       // process: the program, before expansion
    QString parameters; // process: the argument text, before expansion
    QString script;     // sh
    QString urlText;    // url
    bool showOutput = false;
    // Kept and edited only: every run waits for its child.
    bool waitForExit = true;

    // The program as the action holds it: the unexpanded path, or bash for a script.
    QString program() const { return kind == Kind::sh ? bashPath : path; }

    friend bool operator==(const CustomCommandAction& a, const CustomCommandAction& b);
};

using CustomCommandActionPtr = std::shared_ptr<const CustomCommandAction>;

bool sameAction(const CustomCommandActionPtr& a, const CustomCommandActionPtr& b);

} // namespace krel
