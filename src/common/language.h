#pragma once
// Per-language records: a component keeps one record per language, every such array in the same
// language order, and the saved language index picks the record. The number of languages is
// whatever the arrays hold; nothing here fixes it.
#include <cassert>
#include <string_view>
#include <vector>

// Preferences key holding the language index; 0 is the first language.
inline constexpr std::string_view kLanguagePrefKey = "idioma";

// nullptr when the index has no record, leaving the fallback to the caller.
template <class R>
const R* recordFor(const std::vector<R>& records, int language) {
    if (language < 0 || static_cast<size_t>(language) >= records.size()) return nullptr;
    return &records[static_cast<size_t>(language)];
}

// An index saved by a build with more languages still shows text: the first language.
template <class R>
const R& recordOrFirst(const std::vector<R>& records, int language) {
    assert(!records.empty());
    const R* r = recordFor(records, language);
    return r ? *r : records.front();
}
