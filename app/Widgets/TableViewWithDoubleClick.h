#pragma once

#include <QTableView>

// A table that reports single clicks, double clicks and Return on a row to its owner.
class TableViewWithDoubleClick : public QTableView {
    Q_OBJECT
public:
    explicit TableViewWithDoubleClick(QWidget* parent = nullptr);

    // The rows a context-menu action applies to: the clicked row alone when it is outside the
    // selection, else the selected rows.
    QList<int> selectedOrClickedRows(int clickedRow) const;

signals:
    void rowClicked(int row);
    void rowDoubleClicked(int row);
    void returnPressedOnRow(int row);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
