#pragma once
// The steps of grouping that can be taken back, newest last; the oldest go beyond the capacity.
#include <cstddef>
#include <optional>
#include <vector>

namespace corvane {

template <class Entry>
class GroupUndoHistory {
public:
    explicit GroupUndoHistory(std::size_t capacity) : capacity_(capacity < 2 ? 1 : capacity) {}

    std::size_t count() const { return entries_.size(); }
    std::size_t capacity() const { return capacity_; }
    const Entry* last() const { return entries_.empty() ? nullptr : &entries_.back(); }

    void record(Entry entry) {
        entries_.push_back(std::move(entry));
        if (entries_.size() > capacity_) entries_.erase(entries_.begin(), entries_.end() - std::ptrdiff_t(capacity_));
    }
    std::optional<Entry> pop() {
        if (entries_.empty()) return std::nullopt;
        Entry entry = std::move(entries_.back());
        entries_.pop_back();
        return entry;
    }
    void removeAll() { entries_.clear(); }

private:
    std::size_t capacity_;
    std::vector<Entry> entries_;
};

}  // namespace corvane
