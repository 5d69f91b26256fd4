#pragma once

#include "Widgets/PlaceHolderTextView.h"

class CommitHeaderTextViewDelegate;
class QLabel;
class QSyntaxHighlighter;

// The subject of a commit message: one paragraph with a counter of the characters left before
// the recommended subject length. Return, Up, Down and paste go to the owner first.
class CommitHeaderTextView : public PlaceHolderTextView {
    Q_OBJECT
public:
    explicit CommitHeaderTextView(QWidget* parent = nullptr);

    CommitHeaderTextViewDelegate* customDelegate = nullptr;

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
