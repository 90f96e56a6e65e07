/*
 * Loads a list of words and masks them in text. Load splits the list into lines and passes each
 * entry to AddWord, which stores it in lower case; Clean then searches a lower-case copy of the
 * text and writes the mask into the original at the same positions. Of keeps one filter per App
 * and fills it on first use.
 */
#include "game/meeting/profanity_filter.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "engine/core/app.h"
#include "engine/core/log.h"

namespace {
// The cast matters because std::tolower is undefined for negative values, which a plain char above
// 127 can be.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
// Letters and digits make up words; anything else (including UTF-8 bytes of other scripts'
// punctuation) separates them only when it is ASCII.
bool WordChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || std::isalnum(u);
}
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}
struct Slot {
    std::unique_ptr<ProfanityFilter> filter;
};
}  // namespace

void ProfanityFilter::AddWord(std::string_view word, bool wholeWordOnly) {
    word = Trim(word);
    if (word.empty()) return;
    Word w;
    w.lower.reserve(word.size());
    for (char c : word) w.lower.push_back(Lower(c));
    w.wholeOnly = wholeWordOnly;
    m_words.push_back(std::move(w));
}

int ProfanityFilter::Load(std::string_view listText) {
    int added = 0;
    while (!listText.empty()) {
        const size_t nl = listText.find('\n');
        std::string_view line = Trim(listText.substr(0, nl));
        listText = nl == std::string_view::npos ? std::string_view{} : listText.substr(nl + 1);
        if (line.empty() || line.front() == '#') continue;
        // A leading '=' makes the entry whole-word only: "=ham" leaves "hamster" alone, while
        // plain "ham" turns it into "***ster". A line with nothing after the '=' is skipped.
        const bool whole = line.front() == '=';
        if (whole) line.remove_prefix(1);
        if (Trim(line).empty()) continue;
        AddWord(line, whole);
        ++added;
    }
    return added;
}

std::string ProfanityFilter::Clean(std::string_view text, unsigned checks) const {
    std::string out(text);
    if (m_words.empty() || (checks & All) == 0) return out;
    std::string lower(text.size(), ' ');
    // Lowering byte by byte keeps the length, so a position found in `lower` is also valid in
    // `out`.
    std::transform(text.begin(), text.end(), lower.begin(), Lower);
    for (const Word& w : m_words) {
        // The search resumes one byte further on, not behind the match, so overlapping matches are
        // found too.
        for (size_t at = lower.find(w.lower); at != std::string::npos;
             at = lower.find(w.lower, at + 1)) {
            const size_t end = at + w.lower.size();
            const bool alone = (at == 0 || !WordChar(lower[at - 1])) &&
                               (end == lower.size() || !WordChar(lower[end]));
            const bool masked =
                alone ? (checks & WholeWord) != 0 : (!w.wholeOnly && (checks & InWord) != 0);
            if (!masked) continue;
            // Spaces and punctuation inside a listed phrase stay as they are.
            for (size_t i = at; i < end; ++i)
                if (WordChar(out[i])) out[i] = maskChar;
        }
    }
    return out;
}

const ProfanityFilter& ProfanityFilter::Of(engine::App& app) {
    Slot& s = app.Statics<Slot>();
    if (!s.filter) {
        // The filter is stored before the read, so a failed load is logged once and not tried
        // again.
        s.filter = std::make_unique<ProfanityFilter>();
        if (auto text = app.resources().ReadText(kWordListPath)) {
            if (s.filter->Load(*text) == 0)
                engine::log::Error("{} lists no words; chat text is shown unfiltered",
                                   kWordListPath);
        } else {
            engine::log::Error("{} could not be read; chat text is shown unfiltered",
                               kWordListPath);
        }
    }
    return *s.filter;
}
