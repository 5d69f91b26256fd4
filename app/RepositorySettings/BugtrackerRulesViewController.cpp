/*
 * Builds the issue-tracker tab and keeps its table, its editor form and the list bugtrackers_ in
 * step. Table rows and list entries share one index, so the list is changed first and the table
 * after it. Selecting a row fills the form; typing in the form writes back to the entry, redraws
 * the row and, where the links can change, searches the sample again. The repository's switch is
 * stored as soon as it is toggled, while rule changes only set saveRequired_ until saveRules() is
 * called.
 */
#include "RepositorySettings/BugtrackerRulesViewController.h"
#include "Widgets/Accessibility/AccessibleRoles.h"

#include "Git/Commands/Bugtracker/BugtrackerRulesFile.h"
#include "Git/Repository/RepositorySettings.h"
#include "Git/Settings/BugtrackerCollection.h"
#include "Git/Text/LimitedRegex.h"
#include "Sheets/Confirmation.h"
#include "Widgets/Views/DeleteKey.h"
#include "Widgets/Views/FallbackView.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace krel {

namespace {

using Level = BugtrackerLinkDefinition::Level;

const QString defaultSample = QStringLiteral("Fix documentation of the release process (#12337)");
const QString buildSample = QStringLiteral("PROJ-28 Fix documentation of the build process");
const QString jiraServer = QStringLiteral("https://jira.example.com");

QString levelWord(Level level)
{
    switch (level) {
    case Level::System:
        return QStringLiteral("system");
    case Level::Local:
        return QStringLiteral("local");
    case Level::Shared:
        break;
    }
    return QStringLiteral("shared");
}

} // namespace

BugtrackerRulesViewController::BugtrackerRulesViewController(GitModulePtr gitModule, QWidget* parent)
    : QWidget(parent), gitModule_(std::move(gitModule))
{
    build();
    // The box starts unchecked, so a stored true emits toggled here and runs the handler connected
    // in build(). A stored false changes nothing and emits nothing, which is why
    // updateEnabledState() is also called directly.
    enabled_->setChecked(gitModule_->settings().values().showBugtrackerLinks);
    updateEnabledState();
    load();
}

void BugtrackerRulesViewController::build()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Page order matters: index 0 is the tab itself and index 1 the notice for the whole
    // application, as the setCurrentIndex() call on these pages expects.
    pages_ = new QStackedWidget(this);
    outer->addWidget(pages_);

    auto* page = new QWidget(pages_);
    auto* layout = new QVBoxLayout(page);
    enabled_ = new QCheckBox(tr("Enable issue tracker integration for this repository"), page);
    enabled_->setObjectName(QStringLiteral("isEnabledCheckbox"));
    layout->addWidget(enabled_);
    content_ = new QStackedWidget(page);
    layout->addWidget(content_, 1);

    auto* rules = new QWidget(content_);
    auto* rulesLayout = new QHBoxLayout(rules);
    rulesLayout->setContentsMargins(0, 0, 0, 0);
    auto* listColumn = new QVBoxLayout;
    table_ = new QTableWidget(0, 2, rules);
    table_->setObjectName(QStringLiteral("bugtrackerRulesTable"));
    table_->setHorizontalHeaderLabels({tr("Rule"), tr("Level")});
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listColumn->addWidget(table_, 1);
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("+"), rules);
    add->setObjectName(QStringLiteral("addBugtrackerButton"));
    accessibility::nameSignButton(add, tr("Add Issue Tracker Rule"));
    auto* addMenu = new QMenu(add);
    addMenu->addAction(tr("Add Issue Tracker Rule"), this, &BugtrackerRulesViewController::addBugtrackerRule);
    addMenu->addSeparator();
    addMenu->addAction(tr("Add GitHub Sample"), this, &BugtrackerRulesViewController::addGitHubBugtrackerSample);
    addMenu->addAction(tr("Add Jira Sample"), this, &BugtrackerRulesViewController::addJiraBugtrackerSample);
    addMenu->addAction(tr("Add Jira Multiproject Sample"), this,
                       &BugtrackerRulesViewController::addJiraMultiprojectBugtrackerSample);
    add->setMenu(addMenu);
    auto* remove = new QPushButton(QStringLiteral("−"), rules);
    remove->setObjectName(QStringLiteral("removeBugtrackerButton"));
    accessibility::nameSignButton(remove, tr("Remove Issue Tracker Rule"));
    connect(remove, &QPushButton::clicked, this, &BugtrackerRulesViewController::removeSelectedBugtrackerItem);
    deleteKeyPressesButton(table_, remove);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    listColumn->addLayout(buttons);
    rulesLayout->addLayout(listColumn, 2);

    // The placeholder must be added before the editor: showSelection() and isShowingEditor() take
    // 0 for the placeholder and 1 for the editor.
    editorPages_ = new QStackedWidget(rules);
    auto* placeholder = new QLabel(tr("Select or add an issue tracker rule"), editorPages_);
    placeholder->setAlignment(Qt::AlignCenter);
    editorPages_->addWidget(placeholder);
    auto* editor = new QWidget(editorPages_);
    auto* form = new QFormLayout(editor);
    name_ = new QLineEdit(editor);
    name_->setObjectName(QStringLiteral("bugtrackerNameTextField"));
    form->addRow(tr("Name:"), name_);
    shared_ = new QRadioButton(tr("Shared"), editor);
    local_ = new QRadioButton(tr("Local"), editor);
    auto* levels = new QButtonGroup(editor);
    levels->addButton(shared_);
    levels->addButton(local_);
    levelFile_ = new QLabel(editor);
    levelFile_->setObjectName(QStringLiteral("bugtrackerLevelTextField"));
    auto* levelRow = new QHBoxLayout;
    levelRow->addWidget(shared_);
    levelRow->addWidget(local_);
    levelRow->addWidget(levelFile_, 1);
    form->addRow(tr("Stored in:"), levelRow);
    regex_ = new QLineEdit(editor);
    regex_->setObjectName(QStringLiteral("bugtrackerRegexTextField"));
    regexStatus_ = new QLabel(editor);
    regexStatus_->setObjectName(QStringLiteral("bugtrackerRegexStatusLabel"));
    auto* regexRow = new QHBoxLayout;
    regexRow->addWidget(regex_, 1);
    regexRow->addWidget(regexStatus_);
    form->addRow(tr("Regex:"), regexRow);
    url_ = new QLineEdit(editor);
    url_->setObjectName(QStringLiteral("bugtrackerUrlTextField"));
    form->addRow(tr("URL:"), url_);
    sample_ = new QLineEdit(editor);
    sample_->setObjectName(QStringLiteral("bugtrackerSampleTextField"));
    form->addRow(tr("Sample:"), sample_);
    sampleView_ = new QTextBrowser(editor);
    sampleView_->setObjectName(QStringLiteral("bugtrackerSampleTextView"));
    sampleView_->setOpenExternalLinks(true);
    sampleView_->setMaximumHeight(60);
    form->addRow(QString(), sampleView_);
    editorPages_->addWidget(editor);
    rulesLayout->addWidget(editorPages_, 3);
    content_->addWidget(rules);

    repositoryDisabled_ = new FallbackView(content_);
    content_->addWidget(repositoryDisabled_);
    pages_->addWidget(page);

    // Turned off for the whole application, the tab says so and its switch cannot help.
    applicationDisabled_ = new FallbackView(pages_);
    applicationDisabled_->setTitle(tr("Issue Tracker Integration is disabled"));
    applicationDisabled_->setSubtitle(tr("Enable Issue Tracker Integration in Krel preferences"));
    pages_->addWidget(applicationDisabled_);
    pages_->setCurrentIndex(UserDefaults::standard().value(PreferenceKey::showBugtrackerHyperlinks) ? 0 : 1);

    connect(enabled_, &QCheckBox::toggled, this, [this](bool on) {
        gitModule_->settings().modify([on](RepositorySettings::Values& values) { values.showBugtrackerLinks = on; });
        RepositorySettings::save(*gitModule_);
        updateEnabledState();
    });
    connect(table_, &QTableWidget::itemSelectionChanged, this, &BugtrackerRulesViewController::showSelection);
    // textEdited fires for typing but not for setText(), so filling the form in showSelection()
    // does not come through these handlers. A new name leaves expression and sample as they are,
    // so only the row is updated.
    connect(name_, &QLineEdit::textEdited, this, [this] {
        edited();
        updateSelectedRule();
    });
    // updateSelectedRule() has to run before updateSample(), which reads the expression and the
    // address from the stored rule and not from the fields.
    connect(regex_, &QLineEdit::textEdited, this, [this] {
        edited();
        updateSelectedRule();
        validateRegex();
        updateSample();
    });
    for (QLineEdit* field : {url_, sample_}) {
        connect(field, &QLineEdit::textEdited, this, [this] {
            edited();
            updateSelectedRule();
            updateSample();
        });
    }
    // Toggled, not clicked: a screen reader toggles a radio button without a click.
    connect(levels, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool checked) {
        // Moving from Shared to Local emits twice, once for the button that goes off and once for
        // the one that goes on; only the second is handled. During filling neither is.
        if (filling_ || !checked)
            return;
        edited();
        levelFile_->setText(shared_->isChecked() ? QStringLiteral(".issuetracker") : QStringLiteral(".git/issuetracker"));
        updateSelectedRule();
    });
}

void BugtrackerRulesViewController::showSampleLinks(const QList<BugtrackerLink>& links)
{
    sampleLinks_ = links;
    const QString text = sample_->text();
    QString html;
    // This marks the end of the text already written, so links must come in ascending order
    // without overlap. In the default sample a link from 42 to 48 covers #12337: characters 0 to
    // 41 are written first, then the link, and the closing bracket after the loop.
    qsizetype at = 0;
    for (const BugtrackerLink& link : sampleLinks_) {
        html += text.mid(at, link.start - at).toHtmlEscaped();
        const QUrl url(link.url);
        const QString shown = text.mid(link.start, link.end - link.start).toHtmlEscaped();
        // Only http and https addresses become links, since the view opens what is clicked outside
        // the application; any other scheme leaves plain text. Both place markers are filled in
        // one arg() call, so percent sequences in the encoded address are not taken for markers.
        html += url.scheme() == u"https" || url.scheme() == u"http"
            ? QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(), shown)
            : shown;
        at = link.end;
    }
    html += text.mid(at).toHtmlEscaped();
    sampleView_->setHtml(html);
    emit sampleUpdated();
}

void BugtrackerRulesViewController::load()
{
    const QString shared = QDir(gitModule_->workTree()).filePath(QStringLiteral(".issuetracker"));
    const QString local = QDir(gitModule_->gitDirectory()).filePath(QStringLiteral("issuetracker"));
    // Shared rules come first and local ones after them; the table shows this order and
    // saveRules() hands the rules on in it. Each rule starts with the same sample.
    for (const auto& rule : BugtrackerLinkDefinition::readRules(shared, Level::Shared) +
                                BugtrackerLinkDefinition::readRules(local, Level::Local))
        bugtrackers_.append({rule, defaultSample});
    table_->setRowCount(int(bugtrackers_.size()));
    for (int row = 0; row < bugtrackers_.size(); ++row)
        fillRow(row);
    // With at least one rule this selection fills the form through itemSelectionChanged. With none
    // it does nothing, and the direct call that follows shows the placeholder.
    selectRow(0);
    showSelection();
}

void BugtrackerRulesViewController::updateEnabledState()
{
    const bool on = enabled_->isChecked();
    repositoryDisabled_->setSubtitle(
        tr("Issue tracker integration for '%1' is disabled").arg(QFileInfo(gitModule_->path()).fileName()));
    content_->setCurrentWidget(on ? content_->widget(0) : repositoryDisabled_);
}

bool BugtrackerRulesViewController::isShowingEditor() const
{
    return editorPages_->currentIndex() == 1;
}

bool BugtrackerRulesViewController::isShowingDisabledFallback() const
{
    return content_->currentWidget() == repositoryDisabled_;
}

bool BugtrackerRulesViewController::isShowingApplicationDisabledFallback() const
{
    return pages_->currentWidget() == applicationDisabled_;
}

void BugtrackerRulesViewController::fillRow(int row)
{
    const BugtrackerRuleText& rule = bugtrackers_[row].rule;
    table_->setItem(row, 0, new QTableWidgetItem(rule.name));
    table_->setItem(row, 1, new QTableWidgetItem(levelWord(rule.level)));
}

int BugtrackerRulesViewController::selectedRow() const
{
    const auto rows = table_->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return -1;
    const int row = rows.front().row();
    // During a removal the list is already shorter than the table. With three rules and the last
    // one going, row 2 is not below the new size 2, so a selection signal at that moment gets -1
    // and not an index past the end.
    return row < bugtrackers_.size() ? row : -1;
}

void BugtrackerRulesViewController::selectRow(int row)
{
    if (row >= 0 && row < table_->rowCount())
        table_->selectRow(row);
}

void BugtrackerRulesViewController::showSelection()
{
    const int row = selectedRow();
    if (row < 0) {
        editorPages_->setCurrentIndex(0);
        return;
    }
    // Checking a radio button emits buttonToggled. Without this flag the handler would call
    // updateSelectedRule() halfway through, with the new name already in the form but the previous
    // rule's expression and address, and write that mixture into this rule.
    filling_ = true;
    const RuleItem& item = bugtrackers_[row];
    editorPages_->setCurrentIndex(1);
    name_->setText(item.rule.name);
    // An exclusive group does not let its checked button be switched off, so going from shared to
    // local is the work of the next line, which checks the other button.
    shared_->setChecked(item.rule.level == Level::Shared);
    local_->setChecked(item.rule.level == Level::Local);
    regex_->setText(item.rule.regexString);
    url_->setText(item.rule.urlString);
    sample_->setText(item.sampleMessage);
    filling_ = false;
    validateRegex();
    // The toggle handler returned early during filling, so the file label is set here.
    levelFile_->setText(shared_->isChecked() ? QStringLiteral(".issuetracker") : QStringLiteral(".git/issuetracker"));
    updateSample();
}

void BugtrackerRulesViewController::edited()
{
    if (!filling_)
        saveRequired_ = true;
}

void BugtrackerRulesViewController::updateSelectedRule()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    BugtrackerRuleText& rule = bugtrackers_[row].rule;
    rule.level = shared_->isChecked() ? Level::Shared : Level::Local;
    rule.name = name_->text();
    rule.regexString = regex_->text();
    rule.urlString = url_->text();
    fillRow(row);
}

void BugtrackerRulesViewController::validateRegex()
{
    // A null result means the expression was not accepted. This only changes the label; a rule
    // marked invalid stays in the list and is passed on by saveRules().
    const bool valid = LimitedRegex::compile(regex_->text()) != nullptr;
    regexStatus_->setText(valid ? tr("valid") : tr("invalid"));
    regexStatus_->setStyleSheet(valid ? QStringLiteral("color: #28a745;") : QStringLiteral("color: #d73a49;"));
}

void BugtrackerRulesViewController::updateSample()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // The offsets of found links belong to the text that was searched, so the previous search is
    // cancelled before a new one starts. The exchange clears the handle at the same time, so the
    // early return below keeps no old search.
    if (const auto previous = std::exchange(sampleSearch_, nullptr))
        previous->cancel();
    sampleLinks_.clear();
    sampleView_->setPlainText(sample_->text());
    const BugtrackerRuleText& rule = bugtrackers_[row].rule;
    auto definition = BugtrackerLinkDefinition::create(rule.name, rule.level, rule.regexString, rule.urlString);
    // No definition means no search; the signal is still sent, so a listener waiting for the
    // sample is not left waiting.
    if (!definition) {
        emit sampleUpdated();
        return;
    }
    sampleSearch_ = BugtrackerCollection({definition})
                        .linksAsync(sample_->text(), UserDefaults::standard().value(PreferenceKey::showBugtrackerHyperlinks),
                                    this, [this](const QList<BugtrackerLink>& links) { showSampleLinks(links); });
}

void BugtrackerRulesViewController::append(RuleItem item)
{
    bugtrackers_.append(std::move(item));
    saveRequired_ = true;
    table_->setRowCount(int(bugtrackers_.size()));
    fillRow(int(bugtrackers_.size()) - 1);
    selectRow(int(bugtrackers_.size()) - 1);
}

void BugtrackerRulesViewController::addBugtrackerRule()
{
    append({{QStringLiteral("Issue Tracker Rule"), QString(), QString(), Level::Local}, defaultSample});
}

void BugtrackerRulesViewController::addGitHubBugtrackerSample()
{
    // $1 is the first group of the expression: #12337 in the default sample gives an address
    // ending in issues/12337.
    append({{QStringLiteral("Sample GitHub Rule"), QStringLiteral("#(\\d+)"),
             QStringLiteral("https://github.com/username/repository/issues/$1"), Level::Local},
            defaultSample});
}

void BugtrackerRulesViewController::addJiraBugtrackerSample()
{
    append({{QStringLiteral("Sample Jira Rule"), QStringLiteral("PROJ-(\\d+)"), jiraServer + "/browse/PROJ-$1", Level::Local},
            buildSample});
}

void BugtrackerRulesViewController::addJiraMultiprojectBugtrackerSample()
{
    // Two groups supply $1 and $2: PRJ1-28 gives PRJ1 and 28, so the address ends in
    // browse/PRJ1-28. The sample holds a second match, PRJ2-45, so that both projects appear.
    append({{QStringLiteral("Sample Jira Multiproject Rule"), QStringLiteral("(PRJ1|PRJ2)-(\\d+)"),
             jiraServer + "/browse/$1-$2", Level::Local},
            QStringLiteral("PRJ1-28 Fix documentation of the build process (PRJ2-45)")});
}

void BugtrackerRulesViewController::removeSelectedBugtrackerItem()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    const QString name = bugtrackers_[row].rule.name;
    // The answer comes later through the callback, by which time the list may have changed. Row
    // and name are both kept, and nothing is removed unless that row exists and still has that
    // name.
    Confirmation::ask(window(), QStringLiteral("removeIssueTrackerRuleAlert"), Confirmation::removalQuestion("issue tracker rule", name),
                          tr("You can't undo this action"), tr("Remove"), [this, row, name] {
                              if (row >= bugtrackers_.size() || bugtrackers_[row].rule.name != name)
                                  return;
                              bugtrackers_.removeAt(row);
                              table_->removeRow(row);
                              saveRequired_ = true;
                              // After removing the first of two rules, the second moves to row 0
                              // and the form has to show it. showSelection() is called directly
                              // because the selected row may stay the same, and because an emptied
                              // list has to bring back the placeholder.
                              if (!bugtrackers_.isEmpty())
                                  selectRow(0);
                              showSelection();
                          });
}

std::optional<QString> BugtrackerRulesViewController::saveRules()
{
    if (!saveRequired_)
        return std::nullopt;
    QList<BugtrackerRuleText> rules;
    // The rules of both levels go along even when only one was edited, and the samples are left
    // out.
    for (const RuleItem& item : bugtrackers_)
        rules.append(item.rule);
    const auto error = saveBugtrackerRuleTexts(*gitModule_, rules);
    // saveRequired_ stays set, so submitting again after a failure tries to write the rules again.
    if (error)
        logError(*error);
    return error;
}

} // namespace krel
