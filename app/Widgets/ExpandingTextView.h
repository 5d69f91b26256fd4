#pragma once

#include <QTextEdit>

// A read-only text view as tall as its text: its height follows every change of text or width.
class ExpandingTextView : public QTextEdit {
    Q_OBJECT
public:
    explicit ExpandingTextView(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int textHeight() const;
};
