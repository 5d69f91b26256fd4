#include "Appearance/AsWritten.h"

#include <QLabel>
#include <QTextDocument>

namespace krel {

void showAsWritten(QLabel* label)
{
    label->setTextFormat(Qt::PlainText);
}

QString asWrittenToolTip(const QString& text)
{
    // A tooltip reads anything that looks like markup as markup; text that does not stays plain.
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

} // namespace krel
