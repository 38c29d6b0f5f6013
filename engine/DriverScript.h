#pragma once
// Driver scripts (.khs), read and written in one place: one command a line, its
// words split at white space, a "#" starting a comment to the end of the line, and
// a first line "#! OPTIONS" carrying the options the script starts the game with
// (a comment to the driver itself). The driver and the explorer read them; the
// window's recorder writes them.
#include <istream>
#include <ostream>
#include <sstream>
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

class ScriptReader {
public:
    explicit ScriptReader(std::istream& in) : in_(in) {}

    // The next line with a command; false at the end. Blank and comment lines are
    // passed over but counted.
    bool Next(ScriptLine& line) {
        std::string text;
        while (std::getline(in_, text)) {
            ++number_;
            if (auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
            auto words = ScriptWords(text);
            if (words.empty()) continue;
            line = {number_, std::move(text), std::move(words)};
            return true;
        }
        return false;
    }

private:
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
    // `frames N`, for N above 0.
    void Frames(long long n) {
        if (n > 0) out_ << "frames " << n << '\n';
    }
    void Flush() { out_.flush(); }
    bool Failed() const { return !out_; }

private:
    std::ostream& out_;
};

}  // namespace kh
