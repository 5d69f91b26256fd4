#pragma once

#include "GitValues/ResultError.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

#include <QObject>
#include <QWidget>

#include <memory>
#include <vector>

namespace krel::test {

// A tab without a window: one repository's document, its job queue and the failures the tab
// would show, for the commands that run without a sheet.
class DocumentSheetHost : public QObject, public SheetHost {
public:
    // Reads the repository at `path` before it returns.
    explicit DocumentSheetHost(const QString& path);

    const std::shared_ptr<JobQueue>& jobQueue() const override { return jobQueue_; }
    const GitModulePtr& gitModule() const override { return document_.gitModule(); }
    RepositoryDocument* repositoryDocument() const override { return const_cast<RepositoryDocument*>(&document_); }
    void showNewRepository(const QString&, const GitModulePtr&) override {}
    void refreshContent(bool) override { document_.refreshAll(true); }
    void showErrorSheet(const ResultError& error) override { errors.push_back(error); }
    // Never shown: these commands ask nothing.
    QWidget* sheetParent() override { return window_.get(); }
    bool isCommitViewHidden() const override { return true; }
    void showCommitView(bool) override {}
    QWidget* commitView() const override { return nullptr; }
    void showInDetails(std::shared_ptr<const RevisionDiffTarget>) override {}

    // Every job has ended, its completion has run and the refresh it started has delivered.
    bool waitForJobs();
    std::vector<ResultError> errors;

private:
    bool waitForRefresh();

    std::shared_ptr<JobQueue> jobQueue_;
    RepositoryDocument document_;
    // Made once the application is there.
    std::unique_ptr<QWidget> window_;
};

} // namespace krel::test
