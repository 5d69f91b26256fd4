#pragma once

#include "Widgets/TextViews/PlaceHolderTextView.h"

class QSyntaxHighlighter;
class QLabel;

namespace krel {

class CommitDescriptionTextView;

// The subject of a commit message: one paragraph with a counter of the characters left before
// the recommended subject length. Return, Up, Down and paste go to the owner first.
class CommitHeaderTextView : public PlaceHolderTextView {
    Q_OBJECT
public:
    explicit CommitHeaderTextView(QWidget* parent = nullptr);

    QString string() const { return toPlainText(); }
    void setString(const QString& text);
    // From the subject limits of the user defaults; owners call it when those change.
    void updateCharacterCount();
    QLabel* characterCountTextField() const { return characterCountTextField_; }
    // Misspelled words are underlined while on.
    void setContinuousSpellCheckingEnabled(bool enabled);
    bool isContinuousSpellCheckingEnabled() const { return spellChecker_ != nullptr; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // Return or Enter: the subject never takes a line break.
    void returnPressed();
    // Up or Down without modifiers; a receiver that uses the key sets `*used`. Up is never
    // passed on to the text.
    void verticalMoveRequested(bool up, bool* used);
    // Pasted text; a receiver that takes it sets `*taken`, else it goes into the subject.
    void pasteRequested(const QString& text, bool* taken);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeCounter();

    QLabel* characterCountTextField_;
    QSyntaxHighlighter* spellChecker_ = nullptr;
    bool dropping_ = false;
};

// Return in the subject moves to the description; Backspace in an empty description moves back.
void passFocusBetween(CommitHeaderTextView* subject, CommitDescriptionTextView* description);

} // namespace krel
