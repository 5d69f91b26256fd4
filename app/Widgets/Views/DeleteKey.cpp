#include "Widgets/Views/DeleteKey.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>

namespace krel {

namespace {

const char* const deleteItemProperty = "krelDeletesRows";

bool isDeleteKey(const QKeyEvent& event)
{
    return (event.key() == Qt::Key_Delete || event.key() == Qt::Key_Backspace)
           && (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

QAction* enabledDeleteItem(const QMenu& menu)
{
    for (QAction* item : menu.actions()) {
        if (item->menu()) {
            if (QAction* inner = enabledDeleteItem(*item->menu()))
                return inner;
        } else if (item->property(deleteItemProperty).toBool() && item->isEnabled()) {
            return item;
        }
    }
    return nullptr;
}

// Sees the list's keys before the list does; `run` answers whether it took the key.
class DeleteKeyFilter : public QObject {
public:
    DeleteKeyFilter(QAbstractItemView* list, std::function<bool()> run) : QObject(list), run_(std::move(run))
    {
        list->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !isDeleteKey(*static_cast<QKeyEvent*>(event)))
            return false;
        // A row being renamed keeps its keys.
        if (QApplication::focusWidget() != watched)
            return false;
        return run_();
    }

private:
    std::function<bool()> run_;
};

} // namespace

QAction* markAsDeleteItem(QAction* item)
{
    item->setProperty(deleteItemProperty, true);
    return item;
}

void deleteKeyRunsMenuItem(QAbstractItemView* list, std::function<void(QMenu*)> fill)
{
    new DeleteKeyFilter(list, [list, fill = std::move(fill)] {
        // The menu the user would open on the selection, never shown: its item runs as chosen.
        QMenu menu(list);
        fill(&menu);
        QAction* item = enabledDeleteItem(menu);
        if (!item)
            return false;
        item->trigger();
        return true;
    });
}

void deleteKeyPressesButton(QAbstractItemView* list, QAbstractButton* button)
{
    new DeleteKeyFilter(list, [button = QPointer<QAbstractButton>(button)] {
        if (!button || button->isHidden())
            return false;
        // A delete that does not apply now is refused aloud, as its disabled button is.
        if (!button->isEnabled()) {
            QApplication::beep();
            return true;
        }
        button->click();
        return true;
    });
}

} // namespace krel
