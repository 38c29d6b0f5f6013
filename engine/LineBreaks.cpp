#include "engine/LineBreaks.h"

#include <cstddef>
#include <vector>

#include "engine/Utf8.h"

namespace kh {

namespace {

// Characters set in a square each, between which a line may break.
bool IsIdeographic(char32_t c) {
    return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

bool OneOf(char32_t c, std::u32string_view set) { return set.find(c) != std::u32string_view::npos; }

// Never the first of a line: closing punctuation, the long-vowel mark, small kana.
bool OpensNoLine(char32_t c) {
    return OneOf(c, U"、。，．・：；？！ー〜々」』）〕］｝〉》】ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ");
}

// Never the last of a line: opening brackets.
bool EndsNoLine(char32_t c) { return OneOf(c, U"「『（〔［｛〈《【"); }

struct Glyph {
    char32_t c;
    std::size_t at;  // its first byte in the paragraph
};

std::vector<Glyph> Glyphs(std::string_view text) {
    std::vector<Glyph> out;
    const std::size_t size = text.size();
    while (!text.empty()) {
        const std::size_t at = size - text.size();
        char32_t c = DecodeUtf8(text);
        if (c == 0) {  // a broken byte stands for itself
            c = 0xFFFD;
            text.remove_prefix(1);
        }
        out.push_back({c, at});
    }
    return out;
}

// Whether a line may end before glyph `i` (0 < i < size).
bool BreaksBefore(const std::vector<Glyph>& g, std::size_t i) {
    const char32_t before = g[i - 1].c, here = g[i].c;
    if (here == ' ') return false;
    if (before == ' ') return true;
    return IsIdeographic(before) && IsIdeographic(here) && !OpensNoLine(here) && !EndsNoLine(before);
}

void BreakParagraph(std::string_view text, float room, const std::function<float(std::string_view)>& width,
                    std::string& out) {
    const std::vector<Glyph> g = Glyphs(text);
    const std::size_t n = g.size();
    auto byte = [&](std::size_t i) { return i < n ? g[i].at : text.size(); };
    // The line from glyph `from` to before glyph `to`, without the spaces at its end.
    auto line = [&](std::size_t from, std::size_t to) {
        while (to > from && g[to - 1].c == ' ') --to;
        return text.substr(byte(from), byte(to) - byte(from));
    };
    std::size_t start = 0;
    while (start < n) {
        std::size_t end = n;  // where this line ends: the paragraph's end if it all fits
        if (width(line(start, n)) > room) {
            std::size_t fits = start;  // the last break that keeps the line within the room
            for (std::size_t i = start + 1; i < n; ++i) {
                if (!BreaksBefore(g, i)) continue;
                if (width(line(start, i)) > room) break;
                fits = i;
            }
            if (fits == start) {
                // No break fits: cut the word where it overflows, one glyph at least,
                // and let closing punctuation hang past the room rather than open a line.
                fits = start + 1;
                while (fits < n && width(line(start, fits + 1)) <= room) ++fits;
                while (fits < n && OpensNoLine(g[fits].c)) ++fits;
            }
            end = fits;
        }
        if (!out.empty() && out.back() != '\n') out += '\n';
        out += line(start, end);
        start = end;
        while (start < n && g[start].c == ' ') ++start;
    }
}

}  // namespace

std::string BreakLines(std::string_view text, float room, const std::function<float(std::string_view)>& width) {
    std::string out;
    out.reserve(text.size() + 8);
    bool first = true;
    while (true) {
        const std::size_t nl = text.find('\n');
        if (!first) out += '\n';
        first = false;
        std::string paragraph;
        BreakParagraph(text.substr(0, nl), room, width, paragraph);
        out += paragraph;
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
    return out;
}

}  // namespace kh
