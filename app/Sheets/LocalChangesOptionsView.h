#pragma once

#include "Git/Commands/Branches/LocalChangesCheckout.h"

#include <QGroupBox>
#include <QPointer>

#include <optional>

class QLabel;
class QRadioButton;

namespace krel {

// The choice for uncommitted local changes before a checkout. The stash option reads "Leave as
// stash" while Alt alone is held; since window managers often take Alt, a fourth option leaves
// the stash without it.
class LocalChangesOptionsView : public QGroupBox {
    Q_OBJECT
public:
    explicit LocalChangesOptionsView(QWidget* parent = nullptr);

    QPointer<QRadioButton> doNotChangeRadioButton;
    QPointer<QRadioButton> stashAndReapplyRadioButton;
    QPointer<QRadioButton> leaveAsStashRadioButton;
    QPointer<QRadioButton> discardRadioButton;
    QPointer<QLabel> discardWarningIcon;

    // The stash option when the stored default asks for it, else do not change.
    void selectDefault();
    // The choice with the modifier keys held at Submit; nothing when no option is on.
    std::optional<LocalChangesChoice> choice(Qt::KeyboardModifiers modifiers) const;
    // Remembers whether the choice was the plain stash and reapply.
    static void storeDefault(const LocalChangesChoice& choice);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateStashTitle(Qt::KeyboardModifiers modifiers);
    void updateWarning();
};

} // namespace krel
