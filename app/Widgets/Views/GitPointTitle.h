#pragma once

#include "Git/Refs/GitPoint.h"
#include "GitValues/Revision.h"

#include <QIcon>
#include <QString>

#include <memory>
#include <variant>

class QPainter;
class QPalette;
class QRect;

namespace krel {

// Revisions are no git points in the model, but dialogs list them beside references.
using AnyGitPoint = std::variant<krel::RevisionPtr, std::shared_ptr<const krel::GitPoint>>;

// A one-line title whose first `dimmedLength` characters are drawn in the unreachable-text colour.
struct GitPointTitle {
    QString text;
    int dimmedLength = 0;
};

GitPointTitle gitPointTitle(const AnyGitPoint& point);
QIcon gitPointIcon(const AnyGitPoint& point);

// Draws the title in one line, cut at its end when it does not fit.
void drawGitPointTitle(QPainter& painter, const QRect& rect, const GitPointTitle& title, const QPalette& palette);

} // namespace krel
