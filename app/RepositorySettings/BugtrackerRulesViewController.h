#pragma once

#include "Git/Repository/GitModule.h"
#include "Git/Settings/BugtrackerCollection.h"
#include "Git/Settings/BugtrackerLinkDefinition.h"

#include <QList>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableWidget;
class QTextBrowser;

namespace krel {
class FallbackView;

// The issue-tracker rules tab of the repository settings: the repository's switch, stored at
// once, and its shared and local rules, written only when the sheet is submitted. The rules are
// read from both files whatever the switches say, and a rule whose expression does not compile
// is written back as typed, so that nothing the files hold is lost.
class BugtrackerRulesViewController : public QWidget {
    Q_OBJECT
public:
    // One editable row; the sample is the tab's alone and never stored.
    struct RuleItem {
        BugtrackerRuleText rule;
        QString sampleMessage;
    };

    explicit BugtrackerRulesViewController(GitModulePtr gitModule, QWidget* parent = nullptr);

    const QList<RuleItem>& bugtrackers() const { return bugtrackers_; }
    bool saveRequired() const { return saveRequired_; }
    // Writes both rule files when a rule was edited, added or removed; the failure's text.
    std::optional<QString> saveRules();

    void addBugtrackerRule();
    void addGitHubBugtrackerSample();
    void addJiraBugtrackerSample();
    void addJiraMultiprojectBugtrackerSample();
    // Asks, on the window, whether to remove the selected rule.
    void removeSelectedBugtrackerItem();
    void selectRow(int row);

    QCheckBox* isEnabledCheckbox() const { return enabled_; }
    QTableWidget* tableView() const { return table_; }
    bool isShowingEditor() const;
    bool isShowingDisabledFallback() const;
    bool isShowingApplicationDisabledFallback() const;
    QLineEdit* bugtrackerNameTextField() const { return name_; }
    QRadioButton* sharedLevelRadioButton() const { return shared_; }
    QRadioButton* localLevelRadioButton() const { return local_; }
    QLabel* bugtrackerLevelTextField() const { return levelFile_; }
    QLineEdit* bugtrackerRegexTextField() const { return regex_; }
    QLabel* bugtrackerRegexStatusLabel() const { return regexStatus_; }
    QLineEdit* bugtrackerUrlTextField() const { return url_; }
    QLineEdit* bugtrackerSampleTextField() const { return sample_; }
    QTextBrowser* bugtrackerSampleTextView() const { return sampleView_; }
    // The links of the shown sample, once its matching ended.
    const QList<BugtrackerLink>& sampleLinks() const { return sampleLinks_; }

signals:
    void sampleUpdated();

private:
    void build();
    void load();
    void append(RuleItem item);
    void updateEnabledState();
    void showSelection();
    void fillRow(int row);
    void updateSelectedRule();
    void validateRegex();
    void updateSample();
    void showSampleLinks(const QList<BugtrackerLink>& links);
    void edited();
    int selectedRow() const;

    GitModulePtr gitModule_;
    QList<RuleItem> bugtrackers_;
    bool saveRequired_ = false;
    bool filling_ = false;
    QStackedWidget* pages_;
    FallbackView* applicationDisabled_;
    QCheckBox* enabled_;
    QStackedWidget* content_;
    FallbackView* repositoryDisabled_;
    QTableWidget* table_;
    QStackedWidget* editorPages_;
    QLineEdit* name_;
    QRadioButton* shared_;
    QRadioButton* local_;
    QLabel* levelFile_;
    QLineEdit* regex_;
    QLabel* regexStatus_;
    QLineEdit* url_;
    QLineEdit* sample_;
    QTextBrowser* sampleView_;
    std::shared_ptr<krel::JobMonitor> sampleSearch_;
    QList<BugtrackerLink> sampleLinks_;
};

} // namespace krel
