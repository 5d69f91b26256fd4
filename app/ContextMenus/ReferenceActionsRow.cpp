/*
 * Puts three toggle buttons for one reference into a menu entry and turns their changes into
 * repository commands. referenceActionsItem reads the pinned and filter states from the loaded
 * data, builds the widget with them and supplies the handlers; the widget forwards toggles to
 * those handlers. Filter and hide share one stored state per reference, so the handler of one also
 * has to correct the look of the other. The handlers hold the tab weakly and go through
 * MenuCommands::run.
 */
#include "ContextMenus/ReferenceActionsRow.h"

#include "Commands/CommandSupport.h"
#include "Commands/MenuCommand.h"

#include "Appearance/Theme.h"
#include "Commands/Reference/PinReference.h"
#include "Commands/Reference/UpdateReferenceFilter.h"
#include "Git/Refs/RepositoryReferences.h"
#include "RepositoryTab/RepositoryController.h"
#include "Widgets/Buttons/CheckQuietly.h"

#include <QToolButton>
#include <QWidgetAction>

namespace krel {

namespace {

// The offsets 20, 40 and 60 with 16 pixel buttons leave gaps of 4 pixels, and a top of 2 centres a
// button in the 20 pixel high row.
QToolButton* makeToggle(QWidget* parent, const QString& offImage, const QString& onImage, const QString& toolTip,
                        bool on, int offset)
{
    auto* button = new QToolButton(parent);
    QIcon icon;
    icon.addPixmap(Theme::image(offImage).pixmap(16, 16), QIcon::Normal, QIcon::Off);
    icon.addPixmap(Theme::image(onImage).pixmap(16, 16), QIcon::Normal, QIcon::On);
    button->setIcon(icon);
    button->setIconSize(QSize(16, 16));
    button->setAutoRaise(true);
    button->setCheckable(true);
    // Set before the constructor connects toggled, so showing the initial state runs no command.
    button->setChecked(on);
    button->setToolTip(toolTip);
    button->setGeometry(offset, 2, 16, 16);
    return button;
}

// Sends the new state as one command; None clears both filter and hide, since they are values of
// the same enum. The call captures the reference's full name and the state, not the buttons, which
// may go away with the menu.
void runFilter(const QPointer<RepositoryController>& controller, const ReferencePtr& reference,
               ReferenceFilterState state)
{
    const QString fullReference = reference->fullReference();
    MenuCommands::run(controller,
                      {"UpdateReferenceFilter", "execute",
                       describeArguments(fullReference, QString::number(int(state)), false)},
                      [state, fullReference](RepositoryController* controller) {
                          UpdateReferenceFilter::execute(CommandSupport::hostOf(controller), state, fullReference, false);
                      });
}

} // namespace

// The buttons are made in the initializer list with this as parent, which works because the
// QWidget base is constructed before the members. Handlers are called without a check, so none of
// the three may be empty.
ReferenceActionsMenuItemView::ReferenceActionsMenuItemView(const QString& name, bool isPinned, bool isFiltered,
                                                           bool isHidden, PinHandler pinActionHandler,
                                                           FilterHandler filterActionHandler,
                                                           FilterHandler hideActionHandler)
    : pinButton_(makeToggle(this, "PinOffIcon", "PinOnIcon", "Pin '" + name + "'", isPinned, 20)),
      filterButton_(makeToggle(this, "BranchFilterOffIcon", "BranchFilterOnIcon", "Show '" + name + "' commits only",
                               isFiltered, 40)),
      hideButton_(makeToggle(this, "BranchHideOffIcon", "BranchHideOnIcon", "Hide '" + name + "' in the commit list",
                             isHidden, 60))
{
    setObjectName(QStringLiteral("ReferenceActionsMenuItemView"));
    setFixedSize(200, 20);
    // Toggled, not clicked: a screen reader toggles a button without a click.
    connect(pinButton_, &QToolButton::toggled, this, [this, pinActionHandler] { pinActionHandler(pinButton_); });
    // Both buttons are passed because switching one on has to switch the other off.
    connect(filterButton_, &QToolButton::toggled, this,
            [this, filterActionHandler] { filterActionHandler(filterButton_, hideButton_); });
    connect(hideButton_, &QToolButton::toggled, this,
            [this, hideActionHandler] { hideActionHandler(filterButton_, hideButton_); });
}

QAction* referenceActionsItem(const MenuContext& context, const ReferencePtr& reference, QObject* parent)
{
    if (!context.data || !context.data->references)
        return new QAction(parent);
    const RepositoryReferences& references = *context.data->references;
    const ReferenceFilterState state = references.filter().value(reference->fullReference(), ReferenceFilterState::None);
    // An inherited state lights the button just as the reference's own state does.
    const bool filtered = state == ReferenceFilterState::Filter || state == ReferenceFilterState::InheritedFilter;
    const bool hidden = state == ReferenceFilterState::Hide || state == ReferenceFilterState::InheritedHide;
    auto* view = new ReferenceActionsMenuItemView(
        reference->name(), references.pinned().contains(reference->fullReference()), filtered, hidden,
        [controller = context.controller, reference](QToolButton*) {
            const QString fullReference = reference->fullReference();
            MenuCommands::run(controller, {"PinReference", "execute", {fullReference}},
                              [fullReference](RepositoryController* controller) {
                                  PinReference::execute(CommandSupport::hostOf(controller), fullReference);
                              });
        },
        [controller = context.controller, reference](QToolButton* filter, QToolButton* hide) {
            // toggled is emitted after the button has changed, so isChecked() is already the new
            // state.
            runFilter(controller, reference, filter->isChecked() ? ReferenceFilterState::Filter : ReferenceFilterState::None);
            if (filter->isChecked())
                checkQuietly(hide, false);
        },
        [controller = context.controller, reference](QToolButton* filter, QToolButton* hide) {
            runFilter(controller, reference, hide->isChecked() ? ReferenceFilterState::Hide : ReferenceFilterState::None);
            if (hide->isChecked())
                checkQuietly(filter, false);
        });
    auto* item = new QWidgetAction(parent);
    // QWidgetAction takes ownership of its default widget, so the row is deleted with the item.
    item->setDefaultWidget(view);
    return item;
}

} // namespace krel
