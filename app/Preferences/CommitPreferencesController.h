#pragma once

#include "platform/Preference.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace krel {

// The Commit pane: spell checking, the two subject-length limits and the page guide of the
// message editor, and the connection to the hosted AI service. A number out of range is marked as
// it is typed; one in range is stored when its edit ends (Return, focus leaving, the pane closing).
class CommitPreferencesController : public QWidget {
    Q_OBJECT
public:
    // The AI service's parts, installed by its feature; a button does nothing while its part is unset.
    // Opens the login sheet on the window; `done` runs when it ended, whatever the outcome.
    static inline std::function<void(QWidget* window, std::function<void()> done)> showAiLogin;
    // Deletes the stored key; false when it could not.
    static inline std::function<bool()> removeAiKey;
    // Sends one test request; `done` gets nothing on success, else the failure's description.
    static inline std::function<void(QObject* context, std::function<void(std::optional<QString> error)> done)> testAiKey;

    static constexpr int subjectLimitMinimum = 1;
    static constexpr int subjectLimitMaximum = 200;
    static constexpr int pageGuideMinimum = 20;
    static constexpr int pageGuideMaximum = 200;

    explicit CommitPreferencesController(QWidget* parent = nullptr);

    QCheckBox* enableCommitSpellCheckingCheckBox() const { return spellChecking_; }
    QCheckBox* pageGuideAtColumnCheckbox() const { return pageGuide_; }
    QLineEdit* pageGuideAtColumnTextField() const { return pageGuideColumn_; }
    QLineEdit* commitSubjectLowLimitTextField() const { return lowLimit_; }
    QLineEdit* commitSubjectHighLimitTextField() const { return highLimit_; }
    QPushButton* openAiLoginButton() const { return login_; }
    QPushButton* openAiLogoutButton() const { return logout_; }
    QLabel* openAiStatusLabel() const { return status_; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void showPageGuide();
    // Marks the field when its number is out of range; the column to store otherwise (0 while the box is off).
    std::optional<int> checkPageGuide();
    void storePageGuide();
    // Marks the fields whose numbers are out of range or out of order; the low and high limit otherwise.
    std::optional<std::pair<int, int>> checkSubjectLimits();
    void storeSubjectLimits();
    static void storeChanged(const Preference<int>& key, int value);
    void showAiStatus();
    void showLoggedIn(const std::optional<QString>& error);
    void showLoggedOut();

    QCheckBox* spellChecking_;
    QCheckBox* pageGuide_;
    QLineEdit* pageGuideColumn_;
    QLineEdit* lowLimit_;
    QLineEdit* highLimit_;
    QPushButton* login_;
    QPushButton* logout_;
    QLabel* status_;
};

} // namespace krel
