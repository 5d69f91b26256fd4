#pragma once

#include "Sheets/KrelSheetResult.h"
#include "Sheets/SheetStatus.h"

#include <QDialog>
#include <QPointer>

#include <memory>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QBoxLayout;
class QVBoxLayout;

namespace krel {

class JobMonitor;
class JobQueue;

// Base of every modal dialog: shown window-modal on a main window, with a status row, the
// dialog's outcome and the job queue of the window it is shown on.
class KrelSheetController : public QDialog {
    Q_OBJECT
public:
    explicit KrelSheetController(QWidget* parent = nullptr);
    // A sheet that goes with its window before it ended gives the menus back.
    ~KrelSheetController() override;

    bool longOperationInProgress = false;
    bool isOperationInProgress() const { return isOperationInProgress_; }

    QPointer<QLabel> messageLabel;
    QPointer<QLabel> informativeLabel;
    QPointer<QProgressBar> progressIndicator;
    QPointer<QLabel> statusImageView;
    QPointer<QLabel> statusLabel;
    QPointer<QPushButton> cancelButton;
    QPointer<QPushButton> submitButton;
    KrelSheetResult result = KrelSheetResult::cancel();

    virtual bool isInputValid() const { return true; }
    // What the user typed and has not submitted yet, which a way out of its window would lose:
    // by default a text field the user edited.
    virtual bool holdsTypedInput() const;
    virtual void addApplicationIcon();
    virtual void createStatusRow();
    // With true the dialog keeps what the user has entered.
    virtual void refresh(bool keepInput);
    virtual void cancel();
    virtual void submit();
    virtual void cancelSheet();
    virtual void setStatus(SheetStatus status, const QString* message = nullptr);
    void setStatus(SheetStatus status, const QString& message) { setStatus(status, &message); }
    virtual void hideStatus();
    // git's refusal of what the sheet sent, shown until a control of the content view changes:
    // it speaks of the input it refused, not of another choice.
    void showRefusal(const QString& reason);
    // Runs `recheck`, the sheet's own check after a re-read; where it finds nothing to say, the
    // refusal shown stays.
    void recheckKeepingRefusal(const std::function<void()>& recheck);
    // Whether a run that failed with `error` gives the sheet back, as typed, when it changed
    // nothing: git refused what was sent, or the user turned a sign-in prompt down. Any other
    // cancel was the user's choice to leave, and a server that could not be reached or turned the
    // login down refused no choice of the sheet: the error window says why and offers what mends
    // it (Update Token…).
    static bool givesInputBack(const ResultError& error, const JobMonitor& monitor);

    // The queue of the main window the sheet is attached to; nothing (and an error logged)
    // when it is not shown on one.
    std::shared_ptr<JobQueue> jobQueue() const;
    // Direct children only; group boxes are entered, image labels and other containers are not.
    static void setControlsEnabled(bool enabled, QWidget* view);

    // sheetEnded follows once the sheet has ended; afterwards the dialog is released.
    void showSheet(QWidget* parent, bool critical = false);
    // The sheet shown over `window` (or a sheet shown on that one), which neither clicks nor keys
    // pass; null when none is. A screen reader still presses what lies under it: a control there
    // asks first.
    static KrelSheetController* shownOver(const QWidget* window);
    // Enables or disables the items of the repository menu of the main window `over` is in,
    // and so its toolbar's buttons; other windows go on working.
    static void setMainMenuItemsEnabled(QWidget* over, bool enabled);

    // The area subclasses fill; the status row sits below it.
    QWidget* contentView() const { return content_; }
    // A label of the content that also names `field` to a screen reader.
    QLabel* fieldLabel(const QString& text, QWidget* field) const;

signals:
    // Before the menus are given back; `sheet` still holds its result.
    void sheetEnded(krel::KrelSheetController* sheet);

protected:
    // Ends the sheet with the current `result`; only changes it when not shown.
    void endSheet();
    void reject() override { cancelSheet(); }
    // Sizes the sheet, while shown, to what its content now needs: a message or hint of more
    // lines than it has room for grows it, rows shown or hidden after it opened move its bottom.
    // Runs by itself whenever the layout changes; call it where the new height is needed at once.
    void fitHeightToContent();
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static void enableControls(bool enabled, QWidget* view);
    // Runs the item the window beneath has for the close key; false when it has none.
    bool closeBeneath();
    // Gives the first field the keys unless a text field of the sheet has them already.
    void focusFirstTextField();
    // Tab goes through the fields as they read, top to bottom, then Cancel, then Submit; the keys
    // start in the first field, else on Submit.
    void orderTabsAsShown();
    // Ctrl+Return (or Enter) clicks Submit, while enabled, in a sheet with a multi-line field.
    void addSubmitShortcut();
    // The nearest window still shown beneath the ended sheet gets the keys.
    void giveKeysBack();
    // Has a screen reader read the status message once the current event is handled.
    void queueStatusAnnouncement();
    // A message of several lines (git's, broken where git broke it) reads in a row of its own
    // across the sheet, above the buttons; a short one beside them.
    void placeStatusText(bool ownRow);

    bool isOperationInProgress_ = false;
    QWidget* content_ = nullptr;
    QVBoxLayout* layout_ = nullptr;
    bool presented_ = false;
    // The main window whose menu the sheet disabled: a tab closed under the sheet leaves it.
    QPointer<QWidget> menuWindow_;
    bool fitting_ = false;
    // A sheet widened for content it showed (a message) goes back to its width once that goes.
    void giveWidthBack();
    // The width it opened with or the user gave it, and the width it was last widened to.
    std::optional<int> chosenWidth_;
    int widenedTo_ = 0;
    // What the content needed, and the height it got, at the last fit.
    std::optional<int> contentHeight_;
    int fittedHeight_ = 0;
    bool refusalShown_ = false;
    bool refusalWatched_ = false;
    bool announcementQueued_ = false;
    QString announcedStatus_;
    QPointer<QWidget> announcedOn_;
    QBoxLayout* statusTextRow_ = nullptr;
    QBoxLayout* statusButtonsRow_ = nullptr;
};

} // namespace krel
