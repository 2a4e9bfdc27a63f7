/*
 * Keeps an archive's entries in a map keyed by path and answers lookups by path or by index. The
 * map is ordered by ArchivePathLess, so `/` and `\` match. Add wraps each content in an
 * ArchiveContentFile and replaces any entry with an equal key. Every change clears byIndexValid_,
 * and EntryAt rebuilds the index vector from the map's order on the next indexed call, so index i
 * is the i-th path in sorted order.
 */
#include "core/archive/archive_file.h"

#include <algorithm>

namespace vell {
namespace {

char16_t Normalised(char16_t c) { return c == u'/' ? u'\\' : c; }

}  // namespace

// Skips whole runs of equal units with std::mismatch and tests only the first pair that differs.
// For example, "a/b" against "a\c" stops at 1; `/` and `\` normalise alike, so the scan resumes at
// 2, and 'b' < 'c' gives true. A path that is a prefix of the other sorts first.
bool ArchivePathLess::operator()(std::u16string_view a, std::u16string_view b) const {
    // Runs of equal units compare the same normalised; only where the raw
    // units differ can `/` against `\` still be a match.
    size_t at = 0;
    for (;;) {
        const auto [x, y] = std::mismatch(a.begin() + at, a.end(), b.begin() + at, b.end());
        if (x == a.end() || y == b.end()) return x == a.end() && y != b.end();
        if (Normalised(*x) != Normalised(*y)) return Normalised(*x) < Normalised(*y);
        at = x - a.begin() + 1;
    }
}

template <class Content>
bool ArchiveFile::Add(const char16_t* path, Content* content) {
    if (!path || !content) return false;
    const std::u16string key = ToEnginePath(path);
    // Saved archives list their entries in order: those go straight to the end.
    auto at = !entries_.empty() && entries_.rbegin()->first < key ? entries_.end() : entries_.lower_bound(key);
    // An equal key is erased first, so the new entry takes its place and emplace_hint inserts it
    // at that position.
    if (at != entries_.end() && at->first == key) at = entries_.erase(at);
    byIndexValid_ = false;
    auto entry = Ref<ArchiveContentFile>::Adopt(new ArchiveContentFile());
    if (!entry->Open(key.c_str(), content)) return false;
    entries_.emplace_hint(at, key, std::move(entry));
    return true;
}

bool ArchiveFile::AddFile(const char16_t* path, IRandomAccessInputStream* content) { return Add(path, content); }

bool ArchiveFile::AddFile(const char16_t* path, IFile* source) { return Add(path, source); }

IFile* ArchiveFile::GetFile(const char16_t* path) {
    if (!path) return nullptr;
    // The transparent comparator lets the raw string view be compared against stored keys without
    // building a std::u16string.
    const auto at = entries_.find(std::u16string_view(path));
    return at == entries_.end() ? nullptr : at->second.Get();
}

IFile* ArchiveFile::GetFile(uint32_t index) { return EntryAt(index); }

const char16_t* ArchiveFile::GetPath(uint32_t index) {
    ArchiveContentFile* entry = EntryAt(index);
    return entry ? entry->GetPath() : nullptr;
}

ArchiveContentFile* ArchiveFile::EntryAt(uint32_t index) {
    // Checked before any rebuild, so an out-of-range index returns null without touching the
    // cache.
    if (index >= entries_.size()) return nullptr;
    if (!byIndexValid_) {
        byIndex_.clear();
        byIndex_.reserve(entries_.size());
        for (const auto& [path, entry] : entries_) byIndex_.push_back(entry.Get());
        byIndexValid_ = true;
    }
    return byIndex_[index];
}

void ArchiveFile::RemoveFile(const char16_t* path) {
    if (!path) return;
    const auto at = entries_.find(std::u16string_view(path));
    if (at == entries_.end()) return;
    entries_.erase(at);
    byIndexValid_ = false;
}

void ArchiveFile::Clear() {
    entries_.clear();
    byIndex_.clear();
    // An empty vector already matches the empty map, so no rebuild is needed.
    byIndexValid_ = true;
}

bool ArchiveFile::Contains(const char16_t* path) {
    return path && entries_.find(std::u16string_view(path)) != entries_.end();
}

IArchiveFile* CreateArchiveFile() { return new ArchiveFile(); }

}  // namespace vell
