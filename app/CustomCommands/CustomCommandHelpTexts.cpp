/*
 * Produces the help shown beside the custom-command editors and lays it out in a text view. The
 * text functions return plain strings in which a tab parts a variable from its meaning; show()
 * turns such a string into aligned columns under a bold header. The variable numbers come from the
 * position of a control in the dialog, starting at 1, so help text has to be made again when
 * controls are added, removed or reordered.
 */
#include "CustomCommands/CustomCommandHelpTexts.h"

#include "Appearance/Theme.h"

#include <QFontMetricsF>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextOption>

#include <algorithm>

using namespace krel;

namespace krel::CustomCommandHelpTexts {

namespace {

QTextCharFormat helpFormat(bool bold)
{
    QTextCharFormat format;
    format.setFontPointSize(11);
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    format.setForeground(Theme::shared().secondaryLabelColor.color());
    return format;
}

// The lines are separated by '|' and each keeps its own line break, so the caller can split them
// and put the number before every variable. The text itself must therefore not contain '|'.
QString controlVariableLines(CustomCommandControl::Kind kind)
{
    switch (kind) {
    case CustomCommandControl::Kind::dropdown:
        return QStringLiteral("{sha}\t\t commit sha\n|{sha:abbr}\t abbreviated commit sha\n|{ref}\t\t branch name\n|"
                              "{ref:short}\t branch w/o remote prefix\n|{ref:full}\t branch full reference\n");
    case CustomCommandControl::Kind::genericTextBox:
        return QStringLiteral("{text}\t\t string value\n");
    case CustomCommandControl::Kind::pathTextBox:
        return QStringLiteral("{path}\t\t selected path\n|{path:name}\t last path component\n");
    case CustomCommandControl::Kind::checkBox:
        // The check box leaves the switch and shares the return below, which also serves a value
        // outside the enum.
        break;
    }
    return QStringLiteral("{value}\t string value\n");
}

} // namespace

void show(QTextEdit* view, const QString& header, const QString& body)
{
    // Cleared before the test, so two empty texts leave an empty view instead of the previous
    // help.
    view->clear();
    if (header.isEmpty() && body.isEmpty())
        return;
    // The texts separate a variable from its meaning by tabs counted for one font; in another,
    // "$sha" and "${sha:abbr}" reach different stops. One tab, and one stop past the longest
    // variable, line up every meaning.
    const QTextCharFormat format = helpFormat(false);
    // Measured with the font the body is inserted in; another font would put the tab stop in the
    // wrong place.
    const QFontMetricsF metrics(format.font());
    QStringList lines = body.split(u'\n');
    qreal widest = 0;
    for (QString& line : lines) {
        // Only the first tab counts. Lines without one are prose and stay as they are.
        const qsizetype tab = line.indexOf(u'\t');
        if (tab < 0)
            continue;
        const QString name = line.left(tab);
        // For example, "  $1{sha}", two tabs and " commit sha" become "  $1{sha}", one tab and
        // "commit sha". The leading spaces stay in the name and are measured with it.
        line = name + u'\t' + line.mid(tab).trimmed();
        widest = std::max(widest, metrics.horizontalAdvance(name));
    }
    QTextOption option = view->document()->defaultTextOption();
    // If the widest name takes 60 units and two spaces take 6, the stop is at 66. Every name ends
    // before it, so each single tab lands on that same stop. Without any names the default
    // distance stays.
    if (widest > 0)
        option.setTabStopDistance(widest + metrics.horizontalAdvance(QStringLiteral("  ")));
    view->document()->setDefaultTextOption(option);
    QTextCursor cursor(view->document());
    cursor.insertText(header, helpFormat(true));
    cursor.insertText(lines.join(u'\n'), format);
}

QTextEdit* makeView(QWidget* parent)
{
    auto* view = new QTextEdit(parent);
    view->setReadOnly(true);
    view->setFrameShape(QFrame::NoFrame);
    view->document()->setDocumentMargin(6);
    return view;
}

QString controlsVariables(const CustomCommand& command)
{
    // A command without a dialog has no control variables.
    if (!command.ui)
        return {};
    QString text;
    int number = 0;
    for (const auto& control : command.ui->controls) {
        // Raised before use, so the first control is $1.
        ++number;
        const QString n = QString::number(number);
        text += '$' + n + " - '" + control->title + "' control variables:\n";
        // For the second control, a dropdown, "{sha}" becomes "  $2{sha}". The line breaks are
        // already in the pieces.
        for (const QString& line : controlVariableLines(control->kind).split(u'|'))
            text += "  $" + n + line;
        text += u'\n';
    }
    return text + u'\n';
}

QString controlKindHeader(CustomCommandControl::Kind kind)
{
    switch (kind) {
    case CustomCommandControl::Kind::genericTextBox:
        return QStringLiteral("Generic Text Box\n\n");
    case CustomCommandControl::Kind::pathTextBox:
        return QStringLiteral("File Path Text Box\n\n");
    case CustomCommandControl::Kind::dropdown:
        return QStringLiteral("Branch Drop Down\n\n");
    case CustomCommandControl::Kind::checkBox:
        break;
    }
    // Serves the check box, and gives the function a return value after the switch.
    return QStringLiteral("Check Box\n\n");
}

QString controlKindBody(CustomCommandControl::Kind kind, int number)
{
    // Only the closing sentence of each text depends on the number: with 3, a text box is
    // described as `$3{text}`.
    const QString n = QString::number(number);
    switch (kind) {
    case CustomCommandControl::Kind::genericTextBox:
        return "Can be used to prompt a generic string.\n\nPossible use cases:\n- a name for a new branch\n- a commit "
               "message\n- a custom argument for a git command\n\nYou can set the default value and the placeholder "
               "text.\n\nThe entered string value can be used in the 'OK' action as `$" +
               n + "{text}` variable.";
    case CustomCommandControl::Kind::pathTextBox:
        return "Prompt file path using the system open file dialog.\n\nYou can set the default folder and the "
               "filename.\n\nThe selected path can be used in the 'OK' action as `$" +
               n + "{path}` variable.";
    case CustomCommandControl::Kind::dropdown:
        return "Allows to select a branch or a tag (i.e a reference).\n\nThe list can be filtered by a full reference "
               "prefix.\nFor example:\n- `refs/heads` - local branches\n- `refs/remotes` - remote branches\n- "
               "`refs/tags` - tags\n\nYou can use more complex filters like:\n- `refs/heads/feature` - local feature "
               "branches\n- `refs/heads/vorn` - Vorn's local branches\n- `refs/remotes/origin` - remote branches of the "
               "`origin` remote\n\nMultiple filters can be separated by space:\n- `refs/heads/develop refs/heads/main` - "
               "develop and main branches\n\nThe selected branch or tag name can be used in the 'OK' action as `$" +
               n + "{ref}` variable.";
    case CustomCommandControl::Kind::checkBox:
        break;
    }
    return "Can be used to pass optional argument relying on the check box state.\n\n- You can set value for both "
           "unchecked and checked states.\n- A value can be empty.\n\nPossible use cases:\n- an optional argument for "
           "a command (e.g. `--force` when enabled, and none otherwise)\n\nCheck box value can be used in the 'OK' "
           "action as `$" +
           n + "{value}` variable.";
}

} // namespace krel::CustomCommandHelpTexts
