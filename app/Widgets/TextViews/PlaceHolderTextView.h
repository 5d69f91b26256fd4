#pragma once

#include "Widgets/TextViews/ThemedTextView.h"

namespace krel {

// A plain-text view that shows a grey placeholder while empty, tells when it gains and loses the
// focus, and moves the focus on Tab instead of inserting a tab.
class PlaceHolderTextView : public ThemedTextView {
    Q_OBJECT
public:
    explicit PlaceHolderTextView(QWidget* parent = nullptr);

    // Shown from the next redraw.
    QString placeholder;
    bool isFirstResponder() const { return isFirstResponder_; }

signals:
    void becameFirstResponder();
    void resignedFirstResponder();

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The next (or previous) widget of the window that takes the focus by Tab gets it.
    void focusKeyView(bool next);

private:
    bool isFirstResponder_ = false;
};

} // namespace krel
