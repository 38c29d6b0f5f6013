#pragma once
// Driver scripts (.khs), read and written in one place: one command a line, its
// words split at white space, a "#" starting a comment to the end of the line, and
// a first line "#! OPTIONS" carrying the options the script starts the game with
// (a comment to the driver itself). The driver and the explorer read them; the
// window's recorder writes them.
#include <algorithm>
#include <istream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kh {

inline std::vector<std::string> ScriptWords(std::string_view line) {
    std::vector<std::string> words;
    std::istringstream in{std::string(line)};
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// One line that holds a command: its number in the file (from 1), its text with
// the comment cut off, and its words.
struct ScriptLine {
    int number = 0;
    std::string text;
    std::vector<std::string> words;
};

// Where a line's comment starts (npos: none). In `expect`, the JSON from its
// first "{" to the matching "}" is the JSON's own, "#" included.
inline std::size_t CommentStart(std::string_view text) {
    const std::size_t hash = text.find('#');
    const std::size_t brace = text.find('{');
    if (hash < brace || brace == std::string_view::npos) return hash;
    const auto words = ScriptWords(text.substr(0, brace));
    if (words.empty() || words[0] != "expect") return hash;
    int depth = 0;
    bool quoted = false, escaped = false;
    for (std::size_t i = brace; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (--depth == 0) return text.find('#', i + 1);
        }
    }
    return std::string_view::npos;  // the JSON is unfinished: its parse will say so
}

// A script that cannot be read to its end: a read error or a line too long.
struct ScriptReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class ScriptReader {
public:
    // Longer than any line the driver writes or a test needs; past it a line is
    // refused without reading the rest, so a stranger's file cannot fill memory.
    static constexpr std::size_t kMaxLine = 1 << 20;

    explicit ScriptReader(std::istream& in) : in_(in) {}

    // The next line with a command; false at the end. Blank and comment lines are
    // passed over but counted. Throws ScriptReadError on a read error or a line
    // over kMaxLine bytes.
    bool Next(ScriptLine& line) {
        std::string text;
        while (ReadLine(text)) {
            ++number_;
            if (auto hash = CommentStart(text); hash != std::string::npos) text.erase(hash);
            auto words = ScriptWords(text);
            if (words.empty()) continue;
            line = {number_, std::move(text), std::move(words)};
            return true;
        }
        return false;
    }
    // The number of the last line read.
    int Number() const { return number_; }

private:
    bool ReadLine(std::string& text) {
        text.clear();
        std::streambuf* buf = in_.rdbuf();
        bool any = false;
        try {
            for (;;) {
                const int c = buf->sbumpc();
                if (c == std::char_traits<char>::eof()) break;
                any = true;
                if (c == '\n') return true;
                if (text.size() == kMaxLine)
                    throw ScriptReadError("line " + std::to_string(number_ + 1) + " is longer than " +
                                          std::to_string(kMaxLine) + " bytes");
                text.push_back(static_cast<char>(c));
            }
        } catch (const ScriptReadError&) {
            throw;
        } catch (const std::exception& e) {
            throw ScriptReadError("the script cannot be read after line " + std::to_string(number_) + ": " + e.what());
        }
        in_.setstate(std::ios::eofbit);
        return any;
    }

    std::istream& in_;
    int number_ = 0;
};

class ScriptWriter {
public:
    explicit ScriptWriter(std::ostream& out) : out_(out) {}

    // The first line: the options to start the game with, as the script runner reads them.
    void StartOptions(const std::string& options) {
        out_ << "#!" << (options.empty() ? "" : " ") << options << '\n';
    }
    void Comment(const std::string& text) { out_ << "# " << text << '\n'; }
    void Command(const std::string& command) { out_ << command << '\n'; }
    // The most frames one `frames` line may ask for.
    static constexpr long long kMaxFrames = 1'000'000;
    // `frames N`, for N above 0, in lines of at most kMaxFrames.
    void Frames(long long n) {
        for (; n > 0; n -= kMaxFrames) out_ << "frames " << std::min(n, kMaxFrames) << '\n';
    }
    void Flush() { out_.flush(); }
    bool Failed() const { return !out_; }

private:
    std::ostream& out_;
};

}  // namespace kh
