#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace krel {

struct GitConfigVariable {
    QString name;
    QString value;
    // False for a bare name without "=" (its value is empty, yet git reads it as true).
    bool hasValue = true;

    // The value as git's boolean: a bare name is true, "name =" false; nothing when git would
    // refuse the text as a boolean.
    std::optional<bool> boolValue() const;

    friend bool operator==(const GitConfigVariable&, const GitConfigVariable&) = default;
};

inline std::optional<bool> GitConfigVariable::boolValue() const
{
    if (!hasValue)
        return true;
    const QString text = value.toLower();
    if (text.isEmpty() || text == u"false" || text == u"no" || text == u"off")
        return false;
    if (text == u"true" || text == u"yes" || text == u"on")
        return true;
    // Any other text must be a number, with git's optional unit suffix.
    QStringView digits(text);
    if (digits.endsWith(u'k') || digits.endsWith(u'm') || digits.endsWith(u'g'))
        digits.chop(1);
    bool ok = false;
    const qlonglong number = digits.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return number != 0;
}

// One section of a parsed git configuration, as the reference and remote readers take it:
// sections and variables in file order; section and variable names in lower case, as git
// compares them, the subsection as written.
struct GitConfigSection {
    QString name;
    QString subSection; // empty when the header has none
    QList<GitConfigVariable> variables;

    // The value of the last variable named `key` (in lower case), if any.
    std::optional<QString> lastValue(const QString& key) const
    {
        for (auto it = variables.crbegin(); it != variables.crend(); ++it) {
            if (it->name == key)
                return it->value;
        }
        return std::nullopt;
    }

    friend bool operator==(const GitConfigSection&, const GitConfigSection&) = default;
};

} // namespace krel
