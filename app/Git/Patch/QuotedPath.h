#pragma once

#include <QByteArrayView>
#include <QString>

namespace krel {

// git's C-style quoting of names in diff headers ("a/x\"y"), used for names that hold a quote,
// a backslash or a control character (and, without core.quotepath=false, non-ASCII bytes).
class QuotedPath {
public:
    // The name that the text between the quotes stands for.
    static QString unquote(QByteArrayView quoted);
    // `name` as git writes it in a header: unchanged when it needs no quoting, else in quotes.
    static QString quoteIfNeeded(const QString& name);
};

} // namespace krel
