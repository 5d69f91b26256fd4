/*
 * Builds the label's text from a path and an optional old path, again whenever either changes or
 * the label is resized, since the cut depends on the width. The uncut form is kept apart from what
 * the label shows.
 */
#include "Widgets/Labels/FilepathLabel.h"

#include "Appearance/Theme.h"

namespace krel {

FilepathLabel::FilepathLabel(QWidget* parent)
    : QLabel(parent)
{
    QFont f = font();
    f.setPointSizeF(12);
    setFont(f);
    // An explicit minimum overrides the one that follows the text, so a layout can make the label
    // narrower than a long path.
    setMinimumWidth(1);
}

void FilepathLabel::setFilepath(const QString& path)
{
    filepath_ = path;
    updateDisplayedPath();
}

void FilepathLabel::setOldFilepath(const std::optional<QString>& path)
{
    oldFilepath_ = path;
    updateDisplayedPath();
}

QString FilepathLabel::styledPath(const QString& path) const
{
    // Without a slash this is -1: the folder part is empty and the name is the whole path.
    const qsizetype slash = path.lastIndexOf(u'/');
    const Theme& theme = Theme::shared();
    // Escaping keeps < or & in a name from being read as markup, and one arg call with all four
    // values leaves a %1 inside a path alone.
    return QStringLiteral("<span style=\"color:%1\">%2</span><span style=\"color:%3\">%4</span>")
        .arg(theme.secondaryLabelColor.color(palette()).name(QColor::HexArgb), path.left(slash + 1).toHtmlEscaped(),
             theme.labelColor.color(palette()).name(QColor::HexArgb), path.mid(slash + 1).toHtmlEscaped());
}

void FilepathLabel::updateDisplayedPath()
{
    // A moved file names where it came from, whatever folders either path has.
    const bool moved = oldFilepath_ && *oldFilepath_ != filepath_;
    if (!moved && !filepath_.contains(u'/')) {
        displayed_ = filepath_;
        // Set each time, as an earlier path may have left the label in rich text.
        setTextFormat(Qt::PlainText);
        setText(fontMetrics().elidedText(filepath_, Qt::ElideMiddle, width()));
        setToolTip(filepath_);
        return;
    }
    QString html;
    QString plain;
    if (moved) {
        html = styledPath(*oldFilepath_) + QStringLiteral(" → ");
        plain = *oldFilepath_ + QStringLiteral(" → ");
    }
    html += styledPath(filepath_);
    plain += filepath_;
    displayed_ = html;
    setToolTip(plain);
    setTextFormat(Qt::RichText);
    // Rich text cannot be elided by the label: fall back to the plain form when it does not fit.
    if (fontMetrics().horizontalAdvance(plain) > width() && width() > 0) {
        setTextFormat(Qt::PlainText);
        setText(fontMetrics().elidedText(plain, Qt::ElideMiddle, width()));
    } else {
        setText(html);
    }
}

void FilepathLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    updateDisplayedPath();
}

} // namespace krel
