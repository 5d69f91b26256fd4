#pragma once

#include "platform/DelayedAction.h"

#include <QWidget>

class QKeyEvent;
class QPropertyAnimation;

namespace krel {

class FilterTextField;

// The filter field above a file list: a panel that slides open on request or on the Find
// shortcut anywhere in its owner, and slides closed when the filter is cancelled. The text
// goes out by `filterChanged` once typing has paused.
class SlidingFilterPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int openHeight = 25;
    static constexpr double filterDelaySeconds = 0.3;

    explicit SlidingFilterPanel(QWidget* owner);

    FilterTextField* filterTextField() const { return filterTextField_; }
    // The height the panel has or is sliding to.
    int panelHeight() const { return panelHeight_; }
    bool isOpen() const { return panelHeight_ > 0; }

    // Opens the panel and puts the focus into its field.
    void open();
    void close();
    // Opens a closed panel; cancels the filter of an open one, which closes it.
    void toggle();
    // Escape while the panel is open cancels the filter; answers whether the key was taken.
    bool cancelOnEscape(const QKeyEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The panel slides closed: its owner takes the focus back to its list.
    void closed();
    void filterChanged(const QString& text);

private:
    void slideTo(int height);

    FilterTextField* filterTextField_;
    QPropertyAnimation* animation_;
    int panelHeight_ = 0;
    krel::DelayedAction<QString> updateFilter_;
};

} // namespace krel
