#include "Git/Refs/BisectMark.h"

#include <QTextBoundaryFinder>

namespace krel {

namespace {

// Drops the last `count` user-perceived characters (the 33 of "-" and the rest of a full id).
QString withoutLastCharacters(const QString& text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    for (int i = 0; i < count; ++i) {
        if (finder.toPreviousBoundary() < 0)
            return text;
    }
    return text.left(finder.position());
}

} // namespace

BisectMark::BisectMark(Sha sha, QString fullReference, QString name, QDateTime committerDate)
    : Reference(sha, std::move(fullReference), std::move(name), std::move(committerDate)),
      abbreviatedName_(withoutLastCharacters(this->name(), 33)),
      isGood_(abbreviatedName_.startsWith(u"good") || abbreviatedName_.startsWith(u"old")),
      isSkipped_(abbreviatedName_.startsWith(u"skip"))
{
}

} // namespace krel
