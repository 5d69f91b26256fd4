#pragma once

#include <QAccessible>
#include <QAccessibleInterface>

namespace krel::accessibility {

// Qt's own interface of an object (made by the factories after ours), answering as it does, with
// one change: an action that reaches a control of a window without the keys (a field focused or a
// button pressed by an assistive tool) makes that window active first, as a click would, so the
// keys that follow land in it. Deletes the interface it stands for.
class ForwardingAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit ForwardingAccessible(QAccessibleInterface* own) : own_(own) { }
    ~ForwardingAccessible() override;

    bool isValid() const override { return own_->isValid(); }
    QObject* object() const override { return own_->object(); }
    QWindow* window() const override { return own_->window(); }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        return own_->relations(match);
    }
    QAccessibleInterface* focusChild() const override { return own_->focusChild(); }
    QAccessibleInterface* parent() const override { return own_->parent(); }
    int childCount() const override { return own_->childCount(); }
    QAccessibleInterface* child(int index) const override { return own_->child(index); }
    int indexOfChild(const QAccessibleInterface* child) const override { return own_->indexOfChild(child); }
    QAccessibleInterface* childAt(int x, int y) const override { return own_->childAt(x, y); }
    QString text(QAccessible::Text kind) const override { return own_->text(kind); }
    void setText(QAccessible::Text kind, const QString& text) override { own_->setText(kind, text); }
    QRect rect() const override { return own_->rect(); }
    QAccessible::Role role() const override { return own_->role(); }
    QAccessible::State state() const override { return own_->state(); }
    QColor foregroundColor() const override { return own_->foregroundColor(); }
    QColor backgroundColor() const override { return own_->backgroundColor(); }
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    QString localizedActionName(const QString& name) const override;
    QString localizedActionDescription(const QString& name) const override;
    void doAction(const QString& name) override;
    QStringList keyBindingsForAction(const QString& name) const override;

protected:
    QAccessibleInterface* own() const { return own_; }

private:
    QAccessibleActionInterface* ownActions() const { return own_->actionInterface(); }

    QAccessibleInterface* own_;
};

// Qt's own interface of `object`, made while the factory that stands in front of it waits.
QAccessibleInterface* ownInterface(QObject* object);

// Whether `object`'s interface is asked for by the factory standing in front: it answers null.
bool isMakingOwnInterface(const QObject* object);

} // namespace krel::accessibility
