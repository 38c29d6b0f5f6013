#include "engine/render/SvgWork.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <vector>


namespace kh {
namespace {

// The affine map x' = a x + c y + e, y' = b x + d y + f.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    Matrix Then(const Matrix& m) const {  // this, then m
        return {m.a * a + m.c * b, m.b * a + m.d * b,       m.a * c + m.c * d,
                m.b * c + m.d * d, m.a * e + m.c * f + m.e, m.b * e + m.d * f + m.f};
    }
    void Apply(double x, double y, double& ox, double& oy) const {
        ox = a * x + c * y + e;
        oy = b * x + d * y + f;
    }
    // The scale the rasteriser gives a stroke's width: the mean of the axes' lengths.
    double MeanScale() const { return (std::hypot(a, b) + std::hypot(c, d)) / 2; }
    // No vector grows by more than this.
    double MostScale() const { return std::sqrt(a * a + b * b + c * c + d * d); }
};

// The library keeps this many values of a dash pattern and ignores the rest.
constexpr std::size_t kMostDashes = 8;

// What a shape inherits from the groups around it.
struct Style {
    Matrix ctm;
    bool fill = true;  // black unless told otherwise
    bool stroke = false;
    double strokeWidth = 1;
    std::vector<double> dashes;  // the pattern in user units; empty: solid
    bool roundJoin = false, roundCap = false;
    double fontSize = 12;
};

// The library's white space, in markup, lists and path data alike.
bool IsSpace(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f';
}
bool IsDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

void SkipSeparators(std::string_view& s) {
    while (!s.empty() && (IsSpace(s.front()) || s.front() == ',')) s.remove_prefix(1);
}

// The library keeps a number's first 63 characters and drops the rest.
constexpr std::size_t kNumberChars = 63;

// Digits read as the library reads them, with strtoll: saturating at its largest.
double DigitsValue(std::string_view digits) {
    constexpr unsigned long long kMost = 9223372036854775807ull;
    unsigned long long v = 0;
    for (char c : digits) {
        const unsigned d = static_cast<unsigned>(c - '0');
        if (v > (kMost - d) / 10) return static_cast<double>(kMost);
        v = v * 10 + d;
    }
    return static_cast<double>(v);
}

// The library's own text-to-number: integer and fraction each as a 64-bit integer
// (so 25 digits of fraction are not 25 digits' worth), an exponent, then a float.
double LibraryAtof(std::string_view t) {
    std::size_t i = 0;
    double sign = 1;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) sign = t[i++] == '-' ? -1 : 1;
    double res = 0;
    bool any = false;
    std::size_t j = i;
    while (j < t.size() && IsDigit(t[j])) ++j;
    if (j > i) {
        res = DigitsValue(t.substr(i, j - i));
        any = true;
        i = j;
    }
    if (i < t.size() && t[i] == '.') {
        j = ++i;
        while (j < t.size() && IsDigit(t[j])) ++j;
        if (j > i) {
            res += DigitsValue(t.substr(i, j - i)) / std::pow(10.0, static_cast<double>(j - i));
            any = true;
            i = j;
        }
    }
    if (!any) return 0;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        double expSign = 1;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) expSign = t[i++] == '-' ? -1 : 1;
        j = i;
        while (j < t.size() && IsDigit(t[j])) ++j;
        if (j > i) res *= std::pow(10.0, expSign * std::min(DigitsValue(t.substr(i, j - i)), 1e6));
    }
    res *= sign;
    if (std::isnan(res)) return res;
    // Out of a float's range is infinite there: the caller refuses it.
    if (std::abs(res) > std::numeric_limits<float>::max()) return res > 0 ? HUGE_VAL : -HUGE_VAL;
    return static_cast<double>(static_cast<float>(res));
}

bool StartsNumber(char c) {
    return c == '-' || c == '+' || c == '.' || IsDigit(c);
}

// The extent of the number at the front of `s` as the library's scanner takes it
// (its exponent unless the "e" begins a unit, "em" or "ex"); removed from `s`.
std::string_view TakeNumber(std::string_view& s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E') && !(i + 1 < s.size() && (s[i + 1] == 'm' || s[i + 1] == 'x'))) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        while (i < s.size() && IsDigit(s[i])) ++i;
    }
    const std::string_view number = s.substr(0, std::min(i, kNumberChars));
    s.remove_prefix(i);
    return number;
}

// One item of path data or of a point list, as the library splits them: a number,
// or else a single character (a command, or anything else).
struct Item {
    bool empty = true;
    bool coordinate = false;  // a sign, then a digit or a point
    char first = 0;
    double value = 0;
};

Item NextItem(std::string_view& s) {
    Item it;
    SkipSeparators(s);
    if (s.empty()) return it;
    it.empty = false;
    it.first = s.front();
    if (!StartsNumber(s.front())) {
        s.remove_prefix(1);
        return it;
    }
    const std::string_view number = TakeNumber(s);
    std::size_t k = number.front() == '+' || number.front() == '-' ? 1 : 0;
    it.coordinate = k < number.size() && (IsDigit(number[k]) || number[k] == '.');
    it.value = LibraryAtof(number);
    return it;
}

class Estimator {
public:
    Estimator(int w, int h, const SvgLimits& limits) : w_(w), h_(h), limits_(limits) {}

    Result<SvgWork> Run(std::string_view text) {
        styles_.emplace_back();
        // Every <svg> element sets the size and view box again, and the library maps
        // all shapes with the last values once the whole text is read: they are
        // gathered first, so that every shape is weighed at the size it is drawn.
        ForEachTag(text, [&](std::string_view inside, std::string_view) {
            const Tag tag = ParseTag(inside);
            if (!tag.end && tag.name == "svg") RootElement(ReadAttributes(tag.attributes));
        });
        Root();
        std::string_view contentOf;  // the element whose content comes next
        ForEachTag(text, [&](std::string_view tag, std::string_view before) {
            if (contentOf == "style") ReadStyleSheet(before);
            contentOf = Element(tag);
        });
        if (why_.empty()) Check();
        if (!why_.empty()) return Error{"", why_};
        return work_;
    }

private:
    using Attributes = std::vector<std::pair<std::string_view, std::string_view>>;

    // The library's own reading of XML: a tag runs from '<' to the next '>',
    // whatever quotes say; the text between tags is content. `f(tag, before)` gets
    // the tag's inside and the content before it, until the estimate has its answer.
    template <class F>
    void ForEachTag(std::string_view text, F&& f) {
        std::size_t at = 0;
        while (at < text.size() && why_.empty()) {
            const std::size_t open = text.find('<', at);
            if (open == std::string_view::npos) break;
            const std::size_t close = text.find('>', open + 1);
            if (close == std::string_view::npos) break;
            f(text.substr(open + 1, close - open - 1), text.substr(at, open - at));
            at = close + 1;
        }
    }

    // A tag's inside taken apart: an end tag's name, or an element's name and the
    // text of its attributes; nothing for declarations and comments.
    struct Tag {
        bool end = false, selfClosing = false;
        std::string_view name, attributes;
    };
    static Tag ParseTag(std::string_view tag) {
        Tag t;
        tag = Trim(tag);
        if (tag.empty() || tag[0] == '?' || tag[0] == '!') return t;
        if (tag[0] == '/') {
            t.end = true;
            t.name = Trim(tag.substr(1));
            return t;
        }
        t.selfClosing = tag.back() == '/';
        if (t.selfClosing) tag.remove_suffix(1);
        std::size_t n = 0;
        while (n < tag.size() && !IsSpace(tag[n])) ++n;
        t.name = tag.substr(0, n);
        t.attributes = tag.substr(n);
        return t;
    }

    static Attributes ReadAttributes(std::string_view s) {
        Attributes list;
        while (true) {
            while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
            std::size_t n = 0;
            while (n < s.size() && !IsSpace(s[n]) && s[n] != '=') ++n;
            if (n == 0) break;
            const std::string_view name = s.substr(0, n);
            s.remove_prefix(n);
            const std::size_t q = s.find_first_of("\"'");
            if (q == std::string_view::npos) break;
            const char quote = s[q];
            const std::size_t end = s.find(quote, q + 1);
            if (end == std::string_view::npos) break;
            list.emplace_back(name, s.substr(q + 1, end - q - 1));
            s.remove_prefix(end + 1);
        }
        return list;
    }

    // Returns the element's name, for the content that follows it.
    std::string_view Element(std::string_view inside) {
        const Tag tag = ParseTag(inside);
        if (tag.end) {
            if (tag.name == "g") Pop();
            if (tag.name == "defs") inDefs_ = false;
            return {};
        }
        const std::string_view name = tag.name;
        const bool selfClosing = tag.selfClosing;
        if (name == "linearGradient" || name == "radialGradient" || name == "stop") {
            ++work_.gradientParts;
            Check();
        }
        const Attributes attrs = ReadAttributes(tag.attributes);
        if (inDefs_) return name;  // only gradients are read there
        if (name == "g") {
            Push();
            ApplyStyle(attrs);
            if (selfClosing) Pop();
        } else if (name == "svg") {
            ApplyStyle(attrs);  // its size was read before any shape
        } else if (name == "defs") {
            inDefs_ = !selfClosing;
        } else if (name == "path" || name == "rect" || name == "circle" || name == "ellipse" || name == "line" ||
                   name == "polyline" || name == "polygon") {
            Push();
            ApplyStyle(attrs);
            Shape(name, attrs);
            Pop();
        }
        return name;
    }

    // The library keeps a stack of 128 styles and ignores pushes past it.
    void Push() {
        if (depth_ < 127) {
            ++depth_;
            styles_.push_back(styles_.back());
        }
    }
    void Pop() {
        if (depth_ > 0) {
            --depth_;
            styles_.pop_back();
        }
    }

    void ReadStyleSheet(std::string_view css) {
        // Rules as `.name { declarations }`, matched on the whole class attribute.
        while (true) {
            const std::size_t open = css.find('{');
            if (open == std::string_view::npos) return;
            const std::size_t close = css.find('}', open);
            if (close == std::string_view::npos) return;
            std::string_view selector = Trim(css.substr(0, open));
            if (!selector.empty()) selector.remove_prefix(1);
            classes_[std::string(selector)].push_back(std::string(css.substr(open + 1, close - open - 1)));
            ++rules_;
            css.remove_prefix(close + 1);
        }
    }

    // A length as the library reads a coordinate: the number where the value
    // starts (no space skipped) and a unit in the two characters right after it.
    double Length(std::string_view v) const {
        std::string_view s = v;
        if (s.empty() || !StartsNumber(s.front())) return 0;
        const double x = LibraryAtof(TakeNumber(s));
        const double font = styles_.back().fontSize;
        const auto unit = [&](const char* u) { return s.size() >= 2 && s[0] == u[0] && s[1] == u[1]; };
        if (unit("pt")) return x * 96 / 72;
        if (unit("pc")) return x * 16;
        if (unit("mm")) return x * 96 / 25.4;
        if (unit("cm")) return x * 96 / 2.54;
        if (unit("in")) return x * 96;
        if (unit("em")) return x * font;
        if (unit("ex")) return x * font * 0.52;
        if (!s.empty() && s[0] == '%') return x / 100 * diagonal_;
        return x;
    }

    void Declaration(std::string_view name, std::string_view value) {
        Style& st = styles_.back();
        name = Trim(name);
        value = Trim(value);
        if (name == "fill") {
            st.fill = value != "none";
        } else if (name == "stroke") {
            st.stroke = value != "none";
        } else if (name == "stroke-width") {
            st.strokeWidth = std::abs(Length(value));
        } else if (name == "font-size") {
            st.fontSize = std::abs(Length(value));
        } else if (name == "stroke-linejoin") {
            st.roundJoin = value == "round";
        } else if (name == "stroke-linecap") {
            st.roundCap = value == "round";
        } else if (name == "stroke-dasharray") {
            // As the library reads it: items between spaces and commas, each up to
            // 63 characters and in any unit, and only the first eight of them.
            std::vector<double> dashes;
            std::string_view s = value;
            if (!s.empty() && s.front() == 'n') s = {};  // "none"
            while (true) {
                SkipSeparators(s);
                std::size_t n = 0;
                while (n < s.size() && !IsSpace(s[n]) && s[n] != ',') ++n;
                if (n == 0) break;
                if (dashes.size() < kMostDashes)
                    dashes.push_back(std::abs(Length(s.substr(0, std::min(n, kNumberChars)))));
                s.remove_prefix(n);
            }
            double sum = 0;
            for (double d : dashes) sum += d;
            // The library draws a pattern summing to (about) nothing as a solid line.
            st.dashes = sum > 1e-6 ? dashes : std::vector<double>{};
        } else if (name == "transform") {
            st.ctm = Transform(value).Then(st.ctm);
        }
    }

    void ApplyStyle(const Attributes& attrs) {
        for (const auto& [name, value] : attrs) {
            if (name == "style") {
                Declarations(value);
            } else if (name == "class") {
                // The library walks every rule of the style sheets for each class it meets.
                styleLookups_ += rules_;
                if (styleLookups_ > kMostStyleLookups) {
                    why_ = "an SVG whose style sheets are looked up more than " + std::to_string(kMostStyleLookups) +
                           " times";
                    return;
                }
                if (auto it = classes_.find(std::string(value)); it != classes_.end())
                    for (const std::string& d : it->second) Declarations(d);
            } else {
                Declaration(name, value);
            }
        }
    }

    void Declarations(std::string_view list) {
        while (!list.empty()) {
            const std::size_t end = std::min(list.find(';'), list.size());
            const std::string_view one = list.substr(0, end);
            if (const std::size_t colon = one.find(':'); colon != std::string_view::npos)
                Declaration(one.substr(0, colon), one.substr(colon + 1));
            list.remove_prefix(std::min(end + 1, list.size()));
        }
    }

    // A transform list, read as the library reads it: a kind's name anywhere in the
    // text, then every number between the next '(' and ')' (anything else skipped,
    // so "scale(x2)" is scale(2)). More numbers than the kind takes drop that
    // transform; none at all leaves the library's arguments unset, which no
    // estimate can follow, so such a picture is refused.
    Matrix Transform(std::string_view s) {
        static constexpr std::pair<std::string_view, int> kKinds[] = {{"matrix", 6}, {"translate", 2}, {"scale", 2},
                                                                      {"rotate", 3}, {"skewX", 1},     {"skewY", 1}};
        Matrix total;
        while (!s.empty()) {
            const auto kind = std::find_if(std::begin(kKinds), std::end(kKinds),
                                           [&](const auto& k) { return s.starts_with(k.first); });
            if (kind == std::end(kKinds)) {
                s.remove_prefix(1);
                continue;
            }
            const std::size_t open = s.find('(');
            const std::size_t close = open == std::string_view::npos ? open : s.find(')', open);
            if (close == std::string_view::npos) {
                why_ = "an SVG transform without its numbers";
                return total;
            }
            std::string_view args = s.substr(open + 1, close - open - 1);
            double v[6] = {};
            int n = 0;
            bool tooMany = false;
            while (!args.empty()) {
                if (!StartsNumber(args.front())) {
                    args.remove_prefix(1);
                    continue;
                }
                if (n == kind->second) {
                    tooMany = true;
                    break;
                }
                v[n++] = LibraryAtof(TakeNumber(args));
            }
            const std::string_view name = kind->first;
            if (tooMany) {  // dropped; the library reads on from the next character
                s.remove_prefix(1);
                continue;
            }
            // (rotate about a point with only one of its coordinates reads one unset.)
            if (n == 0 || (kind->second == 6 && n < 6) || (name == "rotate" && n == 2)) {
                why_ = "an SVG transform without its numbers";
                return total;
            }
            const double rad = v[0] * std::numbers::pi / 180;
            Matrix m;
            if (name == "matrix") {
                m = {v[0], v[1], v[2], v[3], v[4], v[5]};
            } else if (name == "translate") {
                m.e = v[0];
                m.f = n > 1 ? v[1] : 0;
            } else if (name == "scale") {
                m.a = v[0];
                m.d = n > 1 ? v[1] : v[0];
            } else if (name == "rotate") {
                m = {std::cos(rad), std::sin(rad), -std::sin(rad), std::cos(rad), 0, 0};
                if (n > 1)  // about a point
                    m = Matrix{1, 0, 0, 1, -v[1], -v[2]}.Then(m).Then(Matrix{1, 0, 0, 1, v[1], v[2]});
            } else if (name == "skewX") {
                m.c = std::tan(rad);
            } else {
                m.b = std::tan(rad);
            }
            total = m.Then(total);
            s.remove_prefix(close);
        }
        return total;
    }

    // One <svg> element's size and view box, read over what earlier ones set, in
    // the library's order: a view box that ends early ends the element's reading.
    void RootElement(const Attributes& attrs) {
        for (const auto& [name, value] : attrs) {
            if (name == "width" || name == "height") {
                std::string_view after = value;
                if (!after.empty() && StartsNumber(after.front())) TakeNumber(after);
                // A share of the picture's own size is a share of nothing yet.
                (name == "width" ? rootWidth_ : rootHeight_) = after.starts_with('%') ? 0 : Length(value);
            } else if (name == "viewBox") {
                std::string_view s = value;
                for (int i = 0; i < 4; ++i) {
                    viewBox_[i] = !s.empty() && StartsNumber(s.front()) ? LibraryAtof(TakeNumber(s)) : 0;
                    while (!s.empty() && (IsSpace(s.front()) || s.front() == '%' || s.front() == ','))
                        s.remove_prefix(1);
                    if (s.empty() && i < 3) return;
                }
            }
        }
    }

    // The size the picture is drawn at: user units to pixels, as the library maps
    // the view box onto the picture's size and the picture onto the size asked for.
    void Root() {
        double width = rootWidth_, height = rootHeight_;
        double vb[4] = {viewBox_[0], viewBox_[1], viewBox_[2], viewBox_[3]};
        bool haveBox = vb[2] > 0 && vb[3] > 0;
        diagonal_ = haveBox ? std::hypot(vb[2], vb[3]) / std::numbers::sqrt2 : 0;
        if (!haveBox) {
            vb[0] = vb[1] = 0;
            vb[2] = width;
            vb[3] = height;
        }
        if (width <= 0) width = vb[2];
        if (height <= 0) height = vb[3];
        if (!(width > 0 && height > 0 && vb[2] > 0 && vb[3] > 0) ||
            !std::isfinite(width + height + vb[0] + vb[1] + vb[2] + vb[3])) {
            sizeless_ = true;
            return;
        }
        if (!haveBox) diagonal_ = std::hypot(width, height) / std::numbers::sqrt2;
        const double toPicture = std::max(width / vb[2], height / vb[3]);
        const double toPixels = std::min(w_ / width, h_ / height);
        const double s = toPicture * toPixels;
        root_ = {s, 0, 0, s, -vb[0] * s, -vb[1] * s};
        sized_ = true;
    }

    // One drawn shape: its points, edges and the pixels its polygons are walked over.
    struct Outline {
        std::int64_t points = 0;
        double flat = 0;           // straight pieces after curves are flattened
        double length = 0;         // in pixels, along the control points
        double rise = 0, run = 0;  // the same, up and down and across
        int subpaths = 0;
        double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    };

    class Pen {
    public:
        Pen(const Matrix& m, Outline& o, std::int64_t mostPoints) : m_(m), o_(o), mostPoints_(mostPoints) {}
        // Past the picture's points there is no need to read on.
        bool Full() const { return o_.points > mostPoints_; }
        void Move(double x, double y) {
            cx_ = sx_ = x;
            cy_ = sy_ = y;
            ++o_.subpaths;
            ++o_.points;
            Box(x, y);
        }
        // A segment to (x, y) through `n` control points: the library keeps every
        // segment as a cubic (three points) and flattens it into at most 1024 pieces.
        void To(const double* control, int n, double x, double y) {
            double px = cx_, py = cy_, len = 0;
            for (int i = 0; i <= n; ++i) {
                const double qx = i < n ? control[2 * i] : x, qy = i < n ? control[2 * i + 1] : y;
                double dx0, dy0, dx1, dy1;
                m_.Apply(px, py, dx0, dy0);
                m_.Apply(qx, qy, dx1, dy1);
                len += std::hypot(dx1 - dx0, dy1 - dy0);
                o_.rise += std::abs(dy1 - dy0);
                o_.run += std::abs(dx1 - dx0);
                Box(qx, qy);
                px = qx;
                py = qy;
            }
            o_.points += 3;
            o_.length += len;
            o_.flat += n == 0 ? 1 : std::clamp(std::ceil(std::sqrt(len / 2)), 1.0, 1024.0);
            cx_ = x;
            cy_ = y;
        }
        void Close() {
            if (cx_ != sx_ || cy_ != sy_) To(nullptr, 0, sx_, sy_);
        }
        double cx_ = 0, cy_ = 0;

    private:
        void Box(double x, double y) {
            double dx, dy;
            m_.Apply(x, y, dx, dy);
            o_.x0 = std::min(o_.x0, dx);
            o_.y0 = std::min(o_.y0, dy);
            o_.x1 = std::max(o_.x1, dx);
            o_.y1 = std::max(o_.y1, dy);
        }
        const Matrix& m_;
        Outline& o_;
        std::int64_t mostPoints_;
        double sx_ = 0, sy_ = 0;
    };

    // A shape's coordinate, read as the library reads it (units and all).
    double Attr(const Attributes& attrs, std::string_view name) const {
        for (const auto& [n, v] : attrs)
            if (n == name) return Length(v);
        return 0;
    }
    static std::string_view Text(const Attributes& attrs, std::string_view name) {
        for (const auto& [n, v] : attrs)
            if (n == name) return v;
        return {};
    }

    // An ellipse as the library draws one: four cubics, or a rounded rectangle's corners.
    static void Ellipse(Pen& pen, double cx, double cy, double rx, double ry) {
        const double k = 0.5523;
        pen.Move(cx + rx, cy);
        const double q[4][6] = {{cx + rx, cy + ry * k, cx + rx * k, cy + ry, cx, cy + ry},
                                {cx - rx * k, cy + ry, cx - rx, cy + ry * k, cx - rx, cy},
                                {cx - rx, cy - ry * k, cx - rx * k, cy - ry, cx, cy - ry},
                                {cx + rx * k, cy - ry, cx + rx, cy - ry * k, cx + rx, cy}};
        for (const auto& c : q) pen.To(c, 2, c[4], c[5]);
    }

    // The numbers a path command takes; -1: not a command.
    static int ArgsPer(char command) {
        switch (command) {
            case 'M':
            case 'm':
            case 'L':
            case 'l':
            case 'T':
            case 't':
                return 2;
            case 'H':
            case 'h':
            case 'V':
            case 'v':
                return 1;
            case 'S':
            case 's':
            case 'Q':
            case 'q':
                return 4;
            case 'C':
            case 'c':
                return 6;
            case 'A':
            case 'a':
                return 7;
            case 'Z':
            case 'z':
                return 0;
            default:
                return -1;
        }
    }

    // Path data as the library reads it: anything that is not a number is a
    // command, one character long; one it does not know (or a lone sign) sets no
    // command, and the numbers after it are passed over until the next one it knows.
    void PathData(Pen& pen, std::string_view d) {
        char command = 0;
        int need = 0, n = 0;
        bool started = false;  // nothing is drawn before the first moveto
        double v[10] = {};
        double lastCx = 0, lastCy = 0;  // the reflected control point of S and T
        while (!pen.Full()) {
            Item it;
            std::string_view flag = d;
            SkipSeparators(flag);
            if ((command == 'A' || command == 'a') && (n == 3 || n == 4) && !flag.empty() &&
                (flag.front() == '0' || flag.front() == '1')) {
                // An arc's flags are one digit each: "11" is both of them.
                it = {false, true, flag.front(), double(flag.front() - '0')};
                d = flag.substr(1);
            } else {
                it = NextItem(d);
            }
            if (it.empty) return;
            if (!command || !it.coordinate) {
                command = it.first;
                if (command == 'M' || command == 'm')
                    n = 0;
                else if (!started)
                    command = 0;
                if (command == 'Z' || command == 'z') {
                    pen.Close();
                    n = 0;
                }
                need = ArgsPer(command);
                if (need < 0) command = 0, need = 0;
                continue;
            }
            if (n < 10) v[n++] = it.value;
            if (n < need) continue;
            n = 0;
            const bool rel = command >= 'a' && command <= 'z';
            const char up = static_cast<char>(rel ? command - 'a' + 'A' : command);
            if (up == 'Z') continue;
            const double ox = rel ? pen.cx_ : 0, oy = rel ? pen.cy_ : 0;
            switch (up) {
                case 'M':
                    pen.Move(v[0] + ox, v[1] + oy);
                    command = rel ? 'l' : 'L';  // more pairs draw lines
                    started = true;
                    break;
                case 'L':
                    pen.To(nullptr, 0, v[0] + ox, v[1] + oy);
                    break;
                case 'H':
                    pen.To(nullptr, 0, v[0] + ox, pen.cy_);
                    break;
                case 'V':
                    pen.To(nullptr, 0, pen.cx_, v[0] + oy);
                    break;
                case 'C': {
                    const double c[4] = {v[0] + ox, v[1] + oy, v[2] + ox, v[3] + oy};
                    pen.To(c, 2, v[4] + ox, v[5] + oy);
                    lastCx = c[2];
                    lastCy = c[3];
                    continue;
                }
                case 'S':
                case 'Q': {
                    const double c[4] = {2 * pen.cx_ - lastCx, 2 * pen.cy_ - lastCy, v[0] + ox, v[1] + oy};
                    pen.To(c, 2, v[2] + ox, v[3] + oy);
                    lastCx = c[2];
                    lastCy = c[3];
                    continue;
                }
                case 'T': {
                    const double c[2] = {2 * pen.cx_ - lastCx, 2 * pen.cy_ - lastCy};
                    pen.To(c, 1, v[0] + ox, v[1] + oy);
                    lastCx = c[0];
                    lastCy = c[1];
                    continue;
                }
                case 'A': {
                    // Up to five cubics, and no longer than a whole ellipse of the
                    // largest radius the library may grow them to.
                    const double x = v[5] + ox, y = v[6] + oy;
                    const double r = std::max({std::abs(v[0]), std::abs(v[1]), std::hypot(x - pen.cx_, y - pen.cy_)});
                    const double sx = pen.cx_, sy = pen.cy_;
                    for (int i = 0; i < 4; ++i) {
                        const double c[4] = {sx + r, sy + r, sx - r, sy - r};
                        pen.To(c, 2, pen.cx_, pen.cy_);
                    }
                    const double c[4] = {sx - r, sy + r, x + r, y - r};
                    pen.To(c, 2, x, y);
                    break;
                }
            }
            lastCx = pen.cx_;
            lastCy = pen.cy_;
        }
    }

    void Shape(std::string_view name, const Attributes& attrs) {
        if (sizeless_ || !sized_) {
            why_ = "an SVG that states no size (width and height, or a view box)";
            return;
        }
        const Style& st = styles_.back();
        const Matrix m = st.ctm.Then(root_);
        Outline o;
        Pen pen(m, o, limits_.maxPoints - work_.points);
        if (name == "path") {
            PathData(pen, Text(attrs, "d"));
        } else if (name == "polyline" || name == "polygon") {
            // Every item counts as a number, whatever it is (a letter reads as 0).
            std::string_view s = Text(attrs, "points");
            double xy[2] = {};
            int k = 0;
            bool first = true;
            while (!pen.Full() && !s.empty()) {
                const Item it = NextItem(s);
                xy[k++] = it.coordinate ? it.value : 0;
                if (k < 2) continue;
                k = 0;
                if (first)
                    pen.Move(xy[0], xy[1]);
                else
                    pen.To(nullptr, 0, xy[0], xy[1]);
                first = false;
            }
            if (name == "polygon") pen.Close();
        } else if (name == "line") {
            pen.Move(Attr(attrs, "x1"), Attr(attrs, "y1"));
            pen.To(nullptr, 0, Attr(attrs, "x2"), Attr(attrs, "y2"));
        } else if (name == "rect") {
            const double x = Attr(attrs, "x"), y = Attr(attrs, "y");
            const double w = std::abs(Attr(attrs, "width")), h = std::abs(Attr(attrs, "height"));
            pen.Move(x, y);
            for (const auto& [px, py] : {std::pair{x + w, y}, {x + w, y + h}, {x, y + h}}) pen.To(nullptr, 0, px, py);
            pen.Close();
            // Rounded corners: four more curves.
            if (Attr(attrs, "rx") != 0 || Attr(attrs, "ry") != 0) {
                o.points += 12;
                o.flat += 4 * std::clamp(std::ceil(std::sqrt(2 * std::max(w, h) * m.MostScale())), 1.0, 1024.0);
            }
        } else if (name == "circle") {
            const double r = std::abs(Attr(attrs, "r"));
            Ellipse(pen, Attr(attrs, "cx"), Attr(attrs, "cy"), r, r);
        } else if (name == "ellipse") {
            Ellipse(pen, Attr(attrs, "cx"), Attr(attrs, "cy"), std::abs(Attr(attrs, "rx")),
                    std::abs(Attr(attrs, "ry")));
        }
        Count(o, st);
    }

    // The library's number of pieces for a round join or cap of a stroke of half-width r pixels.
    static double RoundPieces(double r) {
        if (!(r > 0)) return 2;
        const double da = 2 * std::acos(r / (r + 0.25));
        return std::max(2.0, std::ceil(std::numbers::pi / da));
    }

    // What the rasteriser spends keeping `edges` edges sorted along each of its
    // scanlines (five to a pixel row). New edges are put in place by walking the
    // list, and after every scanline a bubble sort passes over all active edges
    // until none is out of order: each pass moves an edge by one place, so edges
    // that cross many others between scanlines cost a pass each. `rise` and `run`
    // are the edges' summed height and width in pixels, over `rows` x `cols`.
    static double SortWork(double edges, double rise, double run, double rows, double cols) {
        if (edges <= 0 || rows <= 0) return 0;
        const double active = std::min(edges, std::min(rise, edges * rows) / rows);
        const double acrossPerScanline = run / std::max(rise, 1.0) / 5;
        const double passes = 1 + std::min(active, acrossPerScanline * active / std::max(cols, 1.0));
        return edges * active + 5 * rows * active * passes;
    }

    // The pieces a dashed stroke is cut into, or why it never ends. The rasteriser
    // cuts dashes in single precision: a piece shorter than the spacing of floats
    // where it is drawn (0.5 pixel at 5 000 000) does not move the pen at all.
    double DashPieces(const Outline& o, const Style& st) {
        const double scale = st.ctm.MeanScale() * root_.a;
        const double far = std::max({std::abs(o.x0), std::abs(o.x1), std::abs(o.y0), std::abs(o.y1), 1e-30});
        const double spacing = std::ldexp(1.0, std::ilogb(far) - 23);
        double advance = 0;
        for (double d : st.dashes)
            if (d * scale >= spacing) advance += d * scale;
        if (!(advance > 0)) {
            why_ = "an SVG whose dashes are too fine to advance where they are drawn";
            return 0;
        }
        // Non-uniform scales lengthen the path by up to twice the mean scale.
        return (2 * o.length / advance + 1) * static_cast<double>(st.dashes.size());
    }

    // A count for the totals; what is not a number (the library reads "0e999" as
    // one) counts as past every limit.
    static std::int64_t Whole(double v) {
        return v >= 0 && v < 1e15 ? static_cast<std::int64_t>(v) : std::int64_t{1'000'000'000'000'000};
    }

    void Count(const Outline& o, const Style& st) {
        if (o.points == 0) return;
        ++work_.shapes;
        work_.points += o.points;
        const double pixelH = h_, pixelW = w_;
        const auto walked = [&](double grow, double edges, double rise, double run) {
            // Edges are walked over the scanlines the shape spans, within the picture,
            // and kept sorted along them.
            const double y0 = std::clamp(o.y0 - grow, 0.0, pixelH), y1 = std::clamp(o.y1 + grow, 0.0, pixelH);
            const double x0 = std::clamp(o.x0 - grow, 0.0, pixelW), x1 = std::clamp(o.x1 + grow, 0.0, pixelW);
            const double rows = y1 - y0 + 1, cols = x1 - x0 + 1;
            return 4 * pixelH + cols * rows + edges * rows * (1 + edges / 250) + SortWork(edges, rise, run, rows, cols);
        };
        double work = 0, edges = 0;
        const double height = o.y1 - o.y0;
        if (st.fill) {
            // Each subpath is closed for filling, by an edge up to the shape's height.
            const double fillEdges = o.flat + o.subpaths;
            edges += fillEdges;
            work += walked(0, fillEdges, o.rise + o.subpaths * height, o.run + o.subpaths * (o.x1 - o.x0));
        }
        const double r = st.strokeWidth * st.ctm.MeanScale() * root_.a / 2;
        if (st.stroke && r > 0) {
            double pieces = o.subpaths;
            if (!st.dashes.empty()) {
                pieces = DashPieces(o, st);
                work_.dashes += Whole(pieces);
            }
            const double join = st.roundJoin ? RoundPieces(r) : 3, cap = st.roundCap ? RoundPieces(r) : 2;
            const double strokeEdges = 2 * (o.flat + pieces) + o.flat * join + 2 * pieces * cap;
            edges += strokeEdges;
            // Both sides of the path, and the joins and caps about as tall and wide as the stroke.
            const double extra = std::max(0.0, strokeEdges - 2 * o.flat) * 2 * r;
            work += walked(r, strokeEdges, 2 * o.rise + extra, 2 * o.run + extra);
        }
        if (!std::isfinite(o.length) || !std::isfinite(o.x0 + o.x1 + o.y0 + o.y1) || !std::isfinite(r)) {
            why_ = "an SVG with numbers out of range";
            return;
        }
        work_.edges += Whole(edges);
        work_.work += Whole(work);
        Check();
    }

    void Check() {
        if (!why_.empty()) return;
        const std::int64_t budget = limits_.fixedWork + limits_.workPerPixel * std::int64_t{w_} * h_;
        if (work_.points > limits_.maxPoints)
            why_ = "an SVG of more than " + std::to_string(limits_.maxPoints) + " points";
        else if (work_.shapes > limits_.maxShapes)
            why_ = "an SVG of more than " + std::to_string(limits_.maxShapes) + " shapes";
        else if (work_.gradientParts > limits_.maxGradientParts)
            why_ = "an SVG of more than " + std::to_string(limits_.maxGradientParts) + " gradients and stops";
        else if (work_.dashes > limits_.maxDashes)
            why_ = "an SVG whose dash patterns cut its strokes into more than " + std::to_string(limits_.maxDashes) +
                   " pieces";
        else if (work_.edges > limits_.maxEdges)
            why_ = "an SVG of more than " + std::to_string(limits_.maxEdges) + " edges to draw";
        else if (work_.work > budget)
            why_ = "an SVG beyond the drawing budget at " + std::to_string(w_) + " x " + std::to_string(h_) + " pixels";
    }

    int w_, h_;
    const SvgLimits& limits_;
    std::vector<Style> styles_;
    int depth_ = 0;
    bool inDefs_ = false;
    bool sized_ = false, sizeless_ = false;
    double rootWidth_ = 0, rootHeight_ = 0, viewBox_[4] = {};
    Matrix root_;
    double diagonal_ = 0;
    std::map<std::string, std::vector<std::string>> classes_;
    std::int64_t rules_ = 0, styleLookups_ = 0;
    static constexpr std::int64_t kMostStyleLookups = 1'000'000;
    SvgWork work_;
    std::string why_;
};

}  // namespace

Result<SvgWork> EstimateSvgWork(std::string_view text, int w, int h, const SvgLimits& limits) {
    return Estimator(w, h, limits).Run(text);
}

}  // namespace kh
