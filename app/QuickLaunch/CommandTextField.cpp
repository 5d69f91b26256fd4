/*
 * Collects a command and its arguments in one line: badges for what is chosen, then the line edit
 * for the next query. Setting a descriptor starts the collection, each complete() adds an
 * argument, and the last one emits runRequested with all of them. Backspace in an empty query
 * walks the same path back. The layout holds the line edit as its last item, and the badge methods
 * rely on that.
 */
#include "QuickLaunch/CommandTextField.h"

#include "Widgets/Labels/BadgeLabel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>

namespace krel {

CommandTextField::CommandTextField(QWidget* parent) : QWidget(parent)
{
    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(8, 6, 8, 6);
    layout_->setSpacing(6);
    queryTextField_ = new QLineEdit(this);
    queryTextField_->setAccessibleName(tr("Quick Launch"));
    queryTextField_->setObjectName(QStringLiteral("queryTextField"));
    queryTextField_->setFrame(false);
    QFont font = queryTextField_->font();
    font.setPointSizeF(18);
    font.setWeight(QFont::Light);
    queryTextField_->setFont(font);
    queryTextField_->installEventFilter(this);
    layout_->addWidget(queryTextField_, 1);
    // textEdited reports only the user's typing, so the clear() in descriptorChanged() does not
    // emit queryEdited.
    connect(queryTextField_, &QLineEdit::textEdited, this, &CommandTextField::queryEdited);
    refreshPlaceholder();
}

QString CommandTextField::text() const
{
    return queryTextField_->text();
}

// The number of completed arguments is also the index of the next one: with one of two chosen,
// arguments[1] is asked for.
std::optional<CommandDescriptor::Argument> CommandTextField::currentArgument() const
{
    if (!commandDescriptor_ || completedArguments_.size() >= commandDescriptor_->arguments.size())
        return std::nullopt;
    return commandDescriptor_->arguments[completedArguments_.size()];
}

void CommandTextField::setCommandDescriptor(std::optional<CommandDescriptor> descriptor)
{
    commandDescriptor_ = std::move(descriptor);
    descriptorChanged();
}

void CommandTextField::descriptorChanged()
{
    completedArguments_.clear();
    if (commandDescriptor_ && !commandDescriptor_->arguments.empty()) {
        addBadge(commandDescriptor_->name);
    } else if (commandDescriptor_) {
        // Emitted before the descriptor is dropped, so a directly connected receiver can still
        // read from commandDescriptor() which command to run.
        emit runRequested({});
        commandDescriptor_.reset();
    }
    queryTextField_->clear();
    refreshPlaceholder();
    emit refreshRequested();
}

void CommandTextField::complete(const std::any& argument, const QString& title)
{
    if (!commandDescriptor_)
        return;
    completedArguments_.push_back(argument);
    // The last argument gets no badge, since the command runs at once. The descriptor and the
    // arguments are kept here; clearing them is left to a later setCommandDescriptor().
    if (completedArguments_.size() == commandDescriptor_->arguments.size()) {
        emit runRequested(completedArguments_);
        return;
    }
    addBadge(title);
    refreshPlaceholder();
}

QStringList CommandTextField::badges() const
{
    QStringList texts;
    for (int i = 0; i < layout_->count(); ++i)
        if (auto* badge = qobject_cast<BadgeLabel*>(layout_->itemAt(i)->widget()))
            texts.append(badge->stringValue());
    return texts;
}

void CommandTextField::addBadge(const QString& text)
{
    auto* badge = new BadgeLabel(this);
    badge->setBackgroundColor(BadgeLabel::badgeGrayColor());
    badge->setTextColor(Qt::white);
    QFont font = badge->font();
    font.setPointSizeF(18);
    font.setWeight(QFont::Light);
    badge->setFont(font);
    badge->setStringValue(text);
    // Inserting at count - 1 puts the badge just before the line edit, so badges read left to
    // right in the order they were chosen.
    layout_->insertWidget(layout_->count() - 1, badge);
}

void CommandTextField::removeLastBadge()
{
    if (layout_->count() < 2)
        return;
    if (auto* badge = qobject_cast<BadgeLabel*>(layout_->itemAt(layout_->count() - 2)->widget())) {
        layout_->removeWidget(badge);
        delete badge;
    }
}

// Takes back one step. With arguments chosen, the last one goes and is asked for again; with none,
// the badge removed was the command's, so the descriptor goes too and the field returns to
// choosing a command. Without a command there is no badge, and the query is just reset.
void CommandTextField::removeLastArgument()
{
    removeLastBadge();
    if (!completedArguments_.empty()) {
        completedArguments_.pop_back();
        refreshPlaceholder();
        emit refreshRequested();
        return;
    }
    commandDescriptor_.reset();
    descriptorChanged();
}

void CommandTextField::refreshPlaceholder()
{
    const auto argument = currentArgument();
    queryTextField_->setPlaceholderText(argument ? argument->name : QStringLiteral("Command"));
}

bool CommandTextField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != queryTextField_ || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Backspace:
        // Returning false leaves the key to the line edit, which deletes text as usual.
        if (!queryTextField_->text().isEmpty() || queryTextField_->hasSelectedText())
            return false;
        removeLastArgument();
        return true;
    // Up and Down are consumed here so that they move through the palette's list while the focus
    // stays in the query.
    case Qt::Key_Up:
        emit previousItemRequested();
        return true;
    case Qt::Key_Down:
        emit nextItemRequested();
        return true;
    default:
        return false;
    }
}

} // namespace krel
