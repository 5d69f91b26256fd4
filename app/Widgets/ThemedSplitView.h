#pragma once

#include <QSplitter>

// A splitter whose divider is drawn in the theme's separator colour.
class ThemedSplitView : public QSplitter {
    Q_OBJECT
public:
    explicit ThemedSplitView(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    QSplitterHandle* createHandle() override;
};
