#pragma once

// Answers one of the commands' file panels in the user's place for as long as it lives, and puts
// the real panel back after, also when a failed assertion ends the test early.

#include "Commands/CommandPanels.h"

#include <QString>

#include <optional>
#include <vector>

namespace krel::test {

class PanelStub {
public:
    // `panel` is CommandPanels::save or CommandPanels::openFile; nothing as the answer is Cancel.
    PanelStub(CommandPanels::Panel& panel, std::optional<QString> answer)
        : answer(std::move(answer)), panel_(panel), real_(panel)
    {
        panel_ = [this](QWidget*, const CommandPanels::Request& request, CommandPanels::Answer reply) {
            requests.push_back(request);
            reply(this->answer);
        };
    }
    ~PanelStub() { panel_ = real_; }
    PanelStub(const PanelStub&) = delete;
    PanelStub& operator=(const PanelStub&) = delete;

    // The latest request, or an empty one while the panel has not been asked.
    CommandPanels::Request lastRequest() const { return requests.empty() ? CommandPanels::Request{} : requests.back(); }

    // What every request from now on is answered with.
    std::optional<QString> answer;
    // What the panel was asked, oldest first.
    std::vector<CommandPanels::Request> requests;

private:
    CommandPanels::Panel& panel_;
    const CommandPanels::Panel real_;
};

} // namespace krel::test
