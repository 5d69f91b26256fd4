#pragma once

#include <utility>

namespace krel {

// Sole owner of one result record the core filled in; the core's release function runs however
// the owner's scope ends. Releasing a record the core never filled is harmless.
template <class Record, void (*release)(Record*)>
class BtOwned {
public:
    BtOwned() = default;
    ~BtOwned() { release(&record_); }
    BtOwned(BtOwned&& other) noexcept : record_(std::exchange(other.record_, Record{})) {}
    BtOwned& operator=(BtOwned&&) = delete;
    BtOwned(const BtOwned&) = delete;
    BtOwned& operator=(const BtOwned&) = delete;

    // Where the core writes the record.
    Record* out() { return &record_; }
    const Record& operator*() const { return record_; }
    const Record* operator->() const { return &record_; }

private:
    Record record_{};
};

} // namespace krel
