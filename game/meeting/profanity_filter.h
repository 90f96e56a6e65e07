#pragma once
// Masks listed words in chat text. Matching ignores case; every letter of a
// match becomes the mask character, so the text keeps its length and shape.
// Words are plain (masked anywhere, also inside longer words) or whole-word
// only (masked only where they stand alone).

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class App;
}

class ProfanityFilter {
public:
    /// Which checks run; a bit set.
    enum Check : unsigned { WholeWord = 1u, InWord = 2u, All = WholeWord | InWord };

    static constexpr std::string_view kWordListPath = "data/profanity.txt";
    char maskChar = '*';

    /// Reads a word list in the file's format (see assets/data/README.md); returns the words read.
    int Load(std::string_view listText);
    void AddWord(std::string_view word, bool wholeWordOnly);
    size_t size() const { return m_words.size(); }

    /// `text` with every listed word masked by the selected checks.
    std::string Clean(std::string_view text, unsigned checks = All) const;

    /// The App's filter, loaded once from the word list in the assets (empty, with an error in
    /// the log, when the list cannot be read).
    static const ProfanityFilter& Of(engine::App& app);

private:
    struct Word {
        std::string lower;
        bool wholeOnly = false;
    };
    std::vector<Word> m_words;
};
