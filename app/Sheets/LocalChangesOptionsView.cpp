/*
 * Offers four exclusive options for uncommitted changes before a checkout and translates the
 * checked one into a LocalChangesChoice. An application-wide event filter follows the modifier
 * keys to retitle the stash option, but the title is display only: choice() decides from the
 * modifiers its caller passes in. selectDefault and storeDefault share one boolean preference, so
 * the two other options, leaving a stash and discarding, are never preselected.
 */
#include "Sheets/LocalChangesOptionsView.h"

#include "Appearance/Theme.h"
#include "Widgets/Menus/AlternateMenuItems.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>

namespace krel {

LocalChangesOptionsView::LocalChangesOptionsView(QWidget* parent) : QGroupBox(tr("Local changes"), parent)
{
    doNotChangeRadioButton = new QRadioButton(tr("Do not change"), this);
    stashAndReapplyRadioButton = new QRadioButton(QStringLiteral("Stash and reapply"), this);
    leaveAsStashRadioButton = new QRadioButton(QStringLiteral("Leave as stash"), this);
    discardRadioButton = new QRadioButton(tr("Discard"), this);
    discardWarningIcon = new QLabel(this);
    discardWarningIcon->setPixmap(Theme::image(Theme::shared().resourceCaution).pixmap(16, 16));
    discardWarningIcon->setToolTip(tr("Local changes will be lost"));
    discardWarningIcon->hide();

    auto* layout = new QGridLayout(this);
    layout->addWidget(doNotChangeRadioButton, 0, 0);
    layout->addWidget(stashAndReapplyRadioButton, 1, 0);
    layout->addWidget(leaveAsStashRadioButton, 2, 0);
    layout->addWidget(discardRadioButton, 3, 0);
    layout->addWidget(discardWarningIcon, 3, 1);
    layout->setColumnStretch(2, 1);

    // A radio button also emits toggled when another one unchecks it, so the warning goes away as
    // soon as the user leaves Discard.
    for (QRadioButton* button : {doNotChangeRadioButton.data(), stashAndReapplyRadioButton.data(),
                                 leaveAsStashRadioButton.data(), discardRadioButton.data()})
        connect(button, &QRadioButton::toggled, this, [this] { updateWarning(); });
    // Key events go to the widget with the focus, which is seldom this box, so the filter sits on
    // the application. Qt drops it when this object is destroyed.
    QApplication::instance()->installEventFilter(this);
}

void LocalChangesOptionsView::selectDefault()
{
    if (UserDefaults::standard().value(PreferenceKey::checkoutStashAndReapply))
        stashAndReapplyRadioButton->setChecked(true);
    else
        doNotChangeRadioButton->setChecked(true);
}

std::optional<LocalChangesChoice> LocalChangesOptionsView::choice(Qt::KeyboardModifiers modifiers) const
{
    if (stashAndReapplyRadioButton->isChecked()) {
        // With the alternate held this gives the same choice as the fourth option, {true, noStash,
        // false}; without it, {false, stashIfNeeded, false}.
        const bool leave = holdsAlternate(modifiers);
        return LocalChangesChoice{leave, leave ? LocalChangesMode::noStash : LocalChangesMode::stashIfNeeded, false};
    }
    if (leaveAsStashRadioButton->isChecked())
        return LocalChangesChoice{true, LocalChangesMode::noStash, false};
    if (doNotChangeRadioButton->isChecked())
        return LocalChangesChoice{false, LocalChangesMode::noStash, false};
    if (discardRadioButton->isChecked())
        return LocalChangesChoice{false, LocalChangesMode::noStash, true};
    // Reached until selectDefault or a click has checked a button, so callers must handle an empty
    // result.
    return std::nullopt;
}

void LocalChangesOptionsView::storeDefault(const LocalChangesChoice& choice)
{
    // Judged by the mode, not the button: the stash option submitted with the alternate held has
    // noStash and stores false, so the next sheet opens on "Do not change".
    UserDefaults::standard().set(PreferenceKey::checkoutStashAndReapply,
                                 choice.mode == LocalChangesMode::stashIfNeeded);
}

bool LocalChangesOptionsView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Platforms differ on whether a modifier key's own event carries its flag.
        Qt::KeyboardModifiers modifiers = key->modifiers();
        const Qt::KeyboardModifier own = key->key() == Qt::Key_Alt       ? Qt::AltModifier
                                         : key->key() == Qt::Key_Shift   ? Qt::ShiftModifier
                                         : key->key() == Qt::Key_Control ? Qt::ControlModifier
                                         : key->key() == Qt::Key_Meta    ? Qt::MetaModifier
                                                                         : Qt::NoModifier;
        // Pressing Alt may arrive with no flags set, and its release with Alt still set; forcing
        // the key's own flag gives Alt held after the press and not held after the release. Other
        // keys keep the event's flags as they are.
        if (own != Qt::NoModifier)
            modifiers.setFlag(own, event->type() == QEvent::KeyPress);
        updateStashTitle(modifiers);
    }
    // The base filter returns false, so the key still reaches its receiver; returning true here
    // would swallow keys for the whole application.
    return QGroupBox::eventFilter(watched, event);
}

void LocalChangesOptionsView::updateStashTitle(Qt::KeyboardModifiers modifiers)
{
    stashAndReapplyRadioButton->setText(holdsAlternate(modifiers) ? QStringLiteral("Leave as stash")
                                                              : QStringLiteral("Stash and reapply"));
}

void LocalChangesOptionsView::updateWarning() { discardWarningIcon->setVisible(discardRadioButton->isChecked()); }

} // namespace krel
