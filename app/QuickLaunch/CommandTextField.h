#pragma once

#include "Commands/CommandDescriptor.h"

#include <QWidget>

#include <any>
#include <optional>
#include <vector>

class QHBoxLayout;
class QLineEdit;

namespace krel {

// The palette's query with, in front of it, a token for the chosen command and one for each
// argument chosen so far. It collects the command's arguments.
class CommandTextField : public QWidget {
    Q_OBJECT
public:
    explicit CommandTextField(QWidget* parent = nullptr);

    QLineEdit* queryTextField() const { return queryTextField_; }
    QString text() const;

    const std::optional<CommandDescriptor>& commandDescriptor() const { return commandDescriptor_; }
    // Starts collecting the command's arguments; one without arguments runs at once.
    void setCommandDescriptor(std::optional<CommandDescriptor> descriptor);
    const std::vector<std::any>& completedArguments() const { return completedArguments_; }
    // The argument now asked for; none without a command or once all are chosen.
    std::optional<CommandDescriptor::Argument> currentArgument() const;
    void complete(const std::any& argument, const QString& title);
    // The tokens' texts, left to right.
    QStringList badges() const;

signals:
    // What the field asks of the palette.
    void runRequested(const std::vector<std::any>& arguments);
    void previousItemRequested();
    void nextItemRequested();
    // The list must show what fits the new command or argument at once.
    void refreshRequested();
    // The user typed: the list follows a moment later.
    void queryEdited();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addBadge(const QString& text);
    void removeLastBadge();
    void removeLastArgument();
    void refreshPlaceholder();
    void descriptorChanged();

    QHBoxLayout* layout_;
    QLineEdit* queryTextField_;
    std::vector<std::any> completedArguments_;
    std::optional<CommandDescriptor> commandDescriptor_;
};

} // namespace krel
