#pragma once

#include <QHash>

#include <list>
#include <optional>
#include <utility>

namespace krel {

// A bounded map that forgets the least recently used entry. Not locked: one thread at a time.
template<typename Key, typename Value>
class LRUCache {
public:
    explicit LRUCache(int capacity)
        : capacity_(capacity)
    {
    }

    // A hit makes the entry the most recently used.
    std::optional<Value> value(const Key& key)
    {
        const auto found = index_.find(key);
        if (found == index_.end())
            return std::nullopt;
        moveToFront(found.value());
        return found.value()->second;
    }

    void setValue(const Value& value, const Key& key)
    {
        const auto found = index_.find(key);
        if (found != index_.end()) {
            moveToFront(found.value());
            found.value()->second = value;
            return;
        }
        order_.emplace_front(key, value);
        index_.insert(key, order_.begin());
        if (index_.size() > capacity_) {
            index_.remove(order_.back().first);
            order_.pop_back();
        }
    }

    // Leaves the order as it is.
    bool contains(const Key& key) const { return index_.contains(key); }

    int size() const { return int(index_.size()); }

private:
    using Entry = std::pair<Key, Value>;
    void moveToFront(typename std::list<Entry>::iterator node) { order_.splice(order_.begin(), order_, node); }

    int capacity_;
    std::list<Entry> order_; // most recently used first
    QHash<Key, typename std::list<Entry>::iterator> index_;
};

} // namespace krel
