/*
 * Shows the stored commit settings in widgets and writes the user's edits back to UserDefaults.
 * The constructor fills the widgets first and connects them afterwards. From then on a number
 * passes through a check method, which marks its field and answers a value or nothing, and a store
 * method, which writes only what the check let through. The AI row switches between a logged-in
 * and a logged-out look, driven by the stored login flag and by three replaceable functions that
 * do the actual work.
 */
#include "Preferences/CommitPreferencesController.h"

#include "Widgets/TextFields/NumberField.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace krel {

CommitPreferencesController::CommitPreferencesController(QWidget* parent) : QWidget(parent)
{
    UserDefaults& defaults = UserDefaults::standard();
    spellChecking_ = new QCheckBox(tr("Check spelling while typing"), this);
    spellChecking_->setObjectName(QStringLiteral("enableCommitSpellCheckingCheckBox"));
    lowLimit_ = new QLineEdit(this);
    lowLimit_->setObjectName(QStringLiteral("commitSubjectLowLimitTextField"));
    highLimit_ = new QLineEdit(this);
    highLimit_->setObjectName(QStringLiteral("commitSubjectHighLimitTextField"));
    pageGuide_ = new QCheckBox(tr("Show page guide at column"), this);
    pageGuide_->setObjectName(QStringLiteral("pageGuideAtColumnCheckbox"));
    pageGuideColumn_ = new QLineEdit(this);
    pageGuideColumn_->setObjectName(QStringLiteral("pageGuideAtColumnTextField"));
    // The fields sit beside the texts that say what they hold, with no label of their own.
    lowLimit_->setAccessibleName(tr("Lower subject length warning"));
    highLimit_->setAccessibleName(tr("Upper subject length warning"));
    pageGuideColumn_->setAccessibleName(tr("Page guide column"));
    login_ = new QPushButton(tr("Log in to OpenAI…"), this);
    login_->setObjectName(QStringLiteral("openAiLoginButton"));
    logout_ = new QPushButton(tr("Log Out"), this);
    logout_->setObjectName(QStringLiteral("openAiLogoutButton"));
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("openAiStatusLabel"));

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QString(), spellChecking_);
    auto* limits = new QHBoxLayout;
    limits->addWidget(lowLimit_);
    limits->addWidget(new QLabel(tr("and"), this));
    limits->addWidget(highLimit_);
    form->addRow(tr("Subject length warnings at:"), limits);
    auto* guide = new QHBoxLayout;
    guide->addWidget(pageGuide_);
    guide->addWidget(pageGuideColumn_);
    form->addRow(QString(), guide);
    auto* ai = new QHBoxLayout;
    ai->addWidget(status_, 1);
    ai->addWidget(login_);
    ai->addWidget(logout_);
    form->addRow(tr("OpenAI:"), ai);
    layout->addLayout(form);
    layout->addStretch(1);
    setMinimumWidth(480);

    // The widgets get their stored values before any signal is connected, so showing the pane does
    // not write to the defaults.
    spellChecking_->setChecked(defaults.value(PreferenceKey::enableCommitSpellChecking));
    lowLimit_->setText(QString::number(defaults.value(PreferenceKey::commitSubjectLimitLow)));
    highLimit_->setText(QString::number(defaults.value(PreferenceKey::commitSubjectLimitHigh)));
    showPageGuide();
    showAiStatus();

    connect(spellChecking_, &QCheckBox::toggled, this,
            [](bool on) { UserDefaults::standard().set(PreferenceKey::enableCommitSpellChecking, on); });
    // Toggled, not clicked: assistive tools switch the box without clicking it.
    connect(pageGuide_, &QCheckBox::toggled, this, [this] {
        // The store comes first because showPageGuide reads the column back. Ticking the box
        // stores the 70 waiting in the disabled field; unticking stores 0, which then puts 70 back
        // into the field and disables it.
        storePageGuide();
        showPageGuide();
    });
    // A number is stored once its edit is over: the digits typed on the way to it may be out of
    // range, or in range but not what the user meant.
    connect(pageGuideColumn_, &QLineEdit::textEdited, this, [this] { checkPageGuide(); });
    connect(pageGuideColumn_, &QLineEdit::editingFinished, this, &CommitPreferencesController::storePageGuide);
    for (QLineEdit* limit : {lowLimit_, highLimit_}) {
        connect(limit, &QLineEdit::textEdited, this, [this] { checkSubjectLimits(); });
        connect(limit, &QLineEdit::editingFinished, this, &CommitPreferencesController::storeSubjectLimits);
    }
    connect(login_, &QPushButton::clicked, this, [this] {
        if (!showAiLogin)
            return;
        // The pane may be destroyed while the login sheet is open; the guarded pointer is then
        // null and the callback does nothing.
        QPointer<CommitPreferencesController> self(this);
        showAiLogin(window(), [self] {
            // The callback also runs after a cancelled or failed login, so the stored flag decides
            // whether the row changes.
            if (self && UserDefaults::standard().value(PreferenceKey::openAiLoggedIn))
                self->showLoggedIn(std::nullopt);
        });
    });
    connect(logout_, &QPushButton::clicked, this, [this] {
        if (!removeAiKey)
            return;
        // The key goes first and the flag only after that succeeded: when the deletion fails, the
        // pane goes on showing the logged-in state, with the button there for another try.
        if (!removeAiKey()) {
            logWarning(QStringLiteral("Cannot destroy the openAI authentication"));
            return;
        }
        UserDefaults::standard().set(PreferenceKey::openAiLoggedIn, false);
        showLoggedOut();
    });
}

// One stored number carries both the box and the column: 80 shows a ticked box with 80, while 0
// shows an unticked one with a disabled 70 as the suggestion. Any mark left on the field is
// cleared, since its text has just been replaced.
void CommitPreferencesController::showPageGuide()
{
    const int column = UserDefaults::standard().value(PreferenceKey::pageGuideLinePosition);
    pageGuide_->setChecked(column >= 1);
    pageGuideColumn_->setText(column >= 1 ? QString::number(column) : QStringLiteral("70"));
    pageGuideColumn_->setEnabled(column >= 1);
    markFieldInvalid(pageGuideColumn_, std::nullopt);
}

std::optional<int> CommitPreferencesController::checkPageGuide()
{
    if (!pageGuide_->isChecked()) {
        markFieldInvalid(pageGuideColumn_, std::nullopt);
        return 0;
    }
    const auto typed = wholeNumber(pageGuideColumn_->text());
    // With the box ticked, 0 and 20 to 200 pass; 15 and 201 are marked. The test runs on the
    // 64-bit number, so the cast to int below cannot overflow.
    if (!typed || (*typed != 0 && (*typed < pageGuideMinimum || *typed > pageGuideMaximum))) {
        markFieldInvalid(pageGuideColumn_,
                         tr("The page guide column is 0 (none) or %1 to %2.").arg(pageGuideMinimum).arg(pageGuideMaximum));
        return std::nullopt;
    }
    markFieldInvalid(pageGuideColumn_, std::nullopt);
    return int(*typed);
}

void CommitPreferencesController::storePageGuide()
{
    // Tests whether there is an answer, not whether it is nonzero: 0 is stored and means no guide,
    // while nothing leaves the stored column as it was.
    if (const auto column = checkPageGuide())
        storeChanged(PreferenceKey::pageGuideLinePosition, *column);
}

std::optional<std::pair<int, int>> CommitPreferencesController::checkSubjectLimits()
{
    const auto low = wholeNumber(lowLimit_->text());
    const auto high = wholeNumber(highLimit_->text());
    const auto inRange = [](const std::optional<qint64>& value) {
        return value && *value >= subjectLimitMinimum && *value <= subjectLimitMaximum;
    };
    const QString range = tr("A subject limit is a number from %1 to %2.").arg(subjectLimitMinimum).arg(subjectLimitMaximum);
    // Each field is marked or cleared by its own number first, so correcting one removes its mark
    // even while the other is still wrong.
    markFieldInvalid(lowLimit_, inRange(low) ? std::nullopt : std::optional(range));
    markFieldInvalid(highLimit_, inRange(high) ? std::nullopt : std::optional(range));
    if (!inRange(low) || !inRange(high))
        return std::nullopt;
    // Reached only when both are in range. 72 and 50 mark both fields, as either could be the
    // wrong one; 72 and 72 pass.
    if (*low > *high) {
        const QString order = tr("The first limit is at most the second.");
        markFieldInvalid(lowLimit_, order);
        markFieldInvalid(highLimit_, order);
        return std::nullopt;
    }
    return std::pair{int(*low), int(*high)};
}

// Stores both limits or neither, so a valid field is not stored while the other is marked.
void CommitPreferencesController::storeSubjectLimits()
{
    if (const auto limits = checkSubjectLimits()) {
        storeChanged(PreferenceKey::commitSubjectLimitLow, limits->first);
        storeChanged(PreferenceKey::commitSubjectLimitHigh, limits->second);
    }
}

void CommitPreferencesController::storeChanged(const Preference<int>& key, int value)
{
    // An edit that ends where it began is no change for the editors that follow these keys.
    UserDefaults& defaults = UserDefaults::standard();
    // A key without a stored value is written even when the number equals its default.
    if (!defaults.contains(key) || defaults.value(key) != value)
        defaults.set(key, value);
}

void CommitPreferencesController::hideEvent(QHideEvent* event)
{
    // Closing the window or leaving the pane ends an edit that neither Return nor a focus change ended.
    if (!event->spontaneous()) {
        // A spontaneous hide comes from the window system, such as minimising, and leaves the edit
        // open. The store methods check again, so a marked number is dropped here and the last
        // stored one stays.
        storeSubjectLimits();
        storePageGuide();
    }
    QWidget::hideEvent(event);
}

// The flag alone decides between the two looks. When logged in, the row appears at once with a
// provisional text, and the answer of the test request replaces it later; without a test function
// the flag is taken at its word.
void CommitPreferencesController::showAiStatus()
{
    if (!UserDefaults::standard().value(PreferenceKey::openAiLoggedIn)) {
        showLoggedOut();
        return;
    }
    login_->hide();
    logout_->show();
    status_->show();
    if (!testAiKey) {
        status_->setText(tr("Logged in"));
        return;
    }
    status_->setText(tr("Updating…"));
    QPointer<CommitPreferencesController> self(this);
    testAiKey(this, [self](std::optional<QString> error) {
        if (self)
            self->showLoggedIn(error);
    });
}

// An error replaces the status text but keeps the logged-in look, so a user whose key fails the
// test can still log out. The tooltip repeats the error, and is emptied on success so that an
// earlier one does not linger.
void CommitPreferencesController::showLoggedIn(const std::optional<QString>& error)
{
    login_->hide();
    logout_->show();
    status_->show();
    status_->setText(error.value_or(tr("Logged in")));
    status_->setToolTip(error.value_or(QString()));
}

void CommitPreferencesController::showLoggedOut()
{
    login_->show();
    logout_->hide();
    status_->hide();
}

} // namespace krel
