#pragma once

#include <QStringList>
#include <QFont>
#include <QWidget>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QVBoxLayout;

namespace krel {
class DiffTextView;

class RepositoryList;

// The General pane: the source folders the repository manager scans, the appearance, the
// revision order, the diff font with a preview, and the switches of fetching, pushing, status
// refresh, submodules, branch labels, syntax colours, change marks and the create-branch dialog.
// Every change is stored at once; settings that open views follow are announced.
class GeneralPreferencesController : public QWidget {
    Q_OBJECT
public:
    explicit GeneralPreferencesController(QWidget* parent = nullptr);
    // Edits the folders of `list` instead of the application's repository list.
    explicit GeneralPreferencesController(RepositoryList& list, QWidget* parent = nullptr);

    const QStringList& sourceDirs() const { return sourceDirs_; }
    // What the folder panel hands back: the folder is added (or, when listed, selected).
    void addSourceDir(const QString& path);
    void changeSourceDir(int row, const QString& path);
    // Asks, on the window, whether to delete the row's folder.
    void deleteSourceDir(int row);
    // Ascending, case-insensitive, runs of digits by their value.
    static void sortSourceDirs(QStringList& folders);
    void setDiffFont(const QFont& font);

    QTableWidget* tableView() const { return table_; }
    QPushButton* deleteSrcDirButton() const { return deleteButton_; }
    QComboBox* appearancePopUpButton() const { return appearance_; }
    QComboBox* spaceCharacterPopUpButton() const { return spaceCharacter_; }
    QRadioButton* topologicalOrderRadioButton() const { return topological_; }
    QRadioButton* dateOrderRadioButton() const { return dateOrder_; }
    QLabel* fontTextField() const { return fontLabel_; }
    DiffTextView* diffTextView() const { return preview_; }
    // The check box bound to a user-defaults key.
    QCheckBox* checkBox(const QString& key) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void reloadTable();
    void storeSourceDirs(const QString& recent);
    void scanNewSourceDir(const QString& path);
    void selectRow(int row);
    void chooseDirectory(const QString& start, const std::function<void(const QString&)>& chosen);
    void showContextMenu(const QPoint& position);
    void updateFontPreview();
    void addSwitches(QVBoxLayout* layout);

    RepositoryList& list_;
    QStringList sourceDirs_;
    QTableWidget* table_ = nullptr;
    QPushButton* deleteButton_ = nullptr;
    QComboBox* appearance_ = nullptr;
    QComboBox* spaceCharacter_ = nullptr;
    QRadioButton* topological_ = nullptr;
    QRadioButton* dateOrder_ = nullptr;
    QLabel* fontLabel_ = nullptr;
    DiffTextView* preview_ = nullptr;
    QList<QPair<QString, QCheckBox*>> switches_;
};

} // namespace krel
