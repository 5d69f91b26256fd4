#pragma once

#include "RevisionList/Graph/DecoratedReference.h"

#include <QList>
#include <QWidget>

#include <optional>

namespace krel {

class FlowLayout;

// Rows of rounded reference labels, as the revision tooltip and the commit summary show them.
class ReferencePanelView : public QWidget {
    Q_OBJECT
public:
    explicit ReferencePanelView(QWidget* parent = nullptr);

    std::optional<QList<DecoratedReference>> references;
    // The owner sets references, then calls it: every label is rebuilt.
    void reload();

    FlowLayout* container() const { return container_; }

private:
    FlowLayout* container_;
};

// One label: the name on a rounded body, with a square icon cell for remote branches and tags.
class ReferenceView : public QWidget {
    Q_OBJECT
public:
    static constexpr int iconBackgroundWidth = 20;

    explicit ReferenceView(QWidget* parent = nullptr);

    void update(const DecoratedReference& reference);
    const QIcon& icon() const { return icon_; }
    // Where the name starts: 24 beside an icon, 4 without.
    int labelLeading() const { return icon_.isNull() ? 4 : 24; }
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
    QIcon icon_;
};

} // namespace krel
