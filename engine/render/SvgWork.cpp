#include "engine/render/SvgWork.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <numbers>
#include <vector>

#include "platform/Numbers.h"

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

// What a shape inherits from the groups around it.
struct Style {
    Matrix ctm;
    bool fill = true;  // black unless told otherwise
    bool stroke = false;
    double strokeWidth = 1;
    double dashLength = 0;  // one period of the pattern; 0: solid
    int dashPieces = 0;     // pieces per period
    bool roundJoin = false, roundCap = false;
    double fontSize = 12;
};

bool IsSpace(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Reads the next number of a list (spaces and commas between), as the image
// library's parser does; false at the end or at something else.
bool NextNumber(std::string_view& s, double& out) {
    while (!s.empty() && (IsSpace(s.front()) || s.front() == ',')) s.remove_prefix(1);
    if (s.empty()) return false;
    std::size_t i = 0;
    if (s[i] == '+' || s[i] == '-') ++i;
    const std::size_t digits = i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    }
    if (i == digits || (i == digits + 1 && s[digits] == '.')) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
            i = j;
            while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
        }
    }
    const std::size_t from = s[0] == '+' ? 1 : 0;
    const auto r = kh::ParseDouble(s.data() + from, s.data() + i, out);
    // Out of a double's range is out of a float's: the caller refuses it.
    if (r.ec == std::errc::result_out_of_range) out = HUGE_VAL;
    s.remove_prefix(i);
    return true;
}

class Estimator {
public:
    Estimator(int w, int h, const SvgLimits& limits) : w_(w), h_(h), limits_(limits) {}

    Result<SvgWork> Run(std::string_view text) {
        styles_.emplace_back();
        // The library's own reading of XML: a tag runs from '<' to the next '>',
        // whatever quotes say; the text between tags is content.
        std::size_t at = 0;
        std::string_view contentOf;  // the element whose content comes next
        while (at < text.size() && why_.empty()) {
            const std::size_t open = text.find('<', at);
            if (open == std::string_view::npos) break;
            if (contentOf == "style") ReadStyleSheet(text.substr(at, open - at));
            const std::size_t close = text.find('>', open + 1);
            if (close == std::string_view::npos) break;
            contentOf = Element(text.substr(open + 1, close - open - 1));
            at = close + 1;
        }
        if (why_.empty()) Check();
        if (!why_.empty()) return Error{"", why_};
        return work_;
    }

private:
    using Attributes = std::vector<std::pair<std::string_view, std::string_view>>;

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
    std::string_view Element(std::string_view tag) {
        tag = Trim(tag);
        if (tag.empty() || tag[0] == '?' || tag[0] == '!') return {};
        if (tag[0] == '/') {
            const std::string_view name = Trim(tag.substr(1));
            if (name == "g") Pop();
            if (name == "defs") inDefs_ = false;
            return {};
        }
        const bool selfClosing = tag.back() == '/';
        if (selfClosing) tag.remove_suffix(1);
        std::size_t n = 0;
        while (n < tag.size() && !IsSpace(tag[n])) ++n;
        const std::string_view name = tag.substr(0, n);
        if (name == "linearGradient" || name == "radialGradient" || name == "stop") {
            ++work_.gradientParts;
            Check();
        }
        const Attributes attrs = ReadAttributes(tag.substr(n));
        if (inDefs_) return name;  // only gradients are read there
        if (name == "g") {
            Push();
            ApplyStyle(attrs);
            if (selfClosing) Pop();
        } else if (name == "svg") {
            Root(attrs);
            ApplyStyle(attrs);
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

    // A length in the units the library knows, in user units.
    double Length(std::string_view v) const {
        double x = 0;
        std::string_view s = Trim(v);
        if (!NextNumber(s, x)) return 0;
        s = Trim(s);
        const double font = styles_.back().fontSize;
        if (s == "pt") return x * 96 / 72;
        if (s == "pc") return x * 16;
        if (s == "mm") return x * 96 / 25.4;
        if (s == "cm") return x * 96 / 2.54;
        if (s == "in") return x * 96;
        if (s == "em") return x * font;
        if (s == "ex") return x * font * 0.52;
        if (s == "%") return x / 100 * diagonal_;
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
            double sum = 0, x = 0;
            int count = 0;
            std::string_view s = value;
            while (NextNumber(s, x)) {
                sum += std::abs(x);
                ++count;
                // A unit after a number is read past, as the library does.
                while (!s.empty() && !IsSpace(s.front()) && s.front() != ',') s.remove_prefix(1);
            }
            if (count % 2) {
                sum *= 2;
                count *= 2;
            }
            // The library draws a pattern summing to (about) nothing as a solid line.
            st.dashLength = sum > 1e-6 ? sum : 0;
            st.dashPieces = sum > 1e-6 ? count : 0;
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

    // A transform list: each one applies to what follows it in the list.
    Matrix Transform(std::string_view s) {
        Matrix total;
        while (true) {
            const std::size_t open = s.find('(');
            const std::size_t close = s.find(')', open == std::string_view::npos ? 0 : open);
            if (open == std::string_view::npos || close == std::string_view::npos) break;
            const std::string_view kind = Trim(s.substr(0, open));
            std::string_view args = s.substr(open + 1, close - open - 1);
            double v[6] = {};
            int n = 0;
            while (n < 6 && NextNumber(args, v[n])) ++n;
            const double rad = v[0] * std::numbers::pi / 180;
            Matrix m;
            if (kind.ends_with("matrix") && n == 6) {
                m = {v[0], v[1], v[2], v[3], v[4], v[5]};
            } else if (kind.ends_with("translate")) {
                m.e = v[0];
                m.f = n > 1 ? v[1] : 0;
            } else if (kind.ends_with("scale")) {
                m.a = v[0];
                m.d = n > 1 ? v[1] : v[0];
            } else if (kind.ends_with("rotate")) {
                m = {std::cos(rad), std::sin(rad), -std::sin(rad), std::cos(rad), 0, 0};
                if (n > 2)  // about a point
                    m = Matrix{1, 0, 0, 1, -v[1], -v[2]}.Then(m).Then(Matrix{1, 0, 0, 1, v[1], v[2]});
            } else if (kind.ends_with("skewX")) {
                m.c = std::tan(rad);
            } else if (kind.ends_with("skewY")) {
                m.b = std::tan(rad);
            }
            total = m.Then(total);
            s.remove_prefix(close + 1);
        }
        return total;
    }

    // The size the picture is drawn at: user units to pixels, as the library maps
    // the view box onto the picture's size and the picture onto the size asked for.
    void Root(const Attributes& attrs) {
        double width = 0, height = 0, vb[4] = {};
        bool haveBox = false;
        for (const auto& [name, value] : attrs) {
            if (name == "viewBox") {
                std::string_view s = value;
                haveBox = NextNumber(s, vb[0]) && NextNumber(s, vb[1]) && NextNumber(s, vb[2]) && NextNumber(s, vb[3]);
            }
        }
        diagonal_ = haveBox ? std::hypot(vb[2], vb[3]) / std::numbers::sqrt2 : 0;
        for (const auto& [name, value] : attrs) {
            if (value.find('%') != std::string_view::npos) continue;  // read as no size
            if (name == "width") width = Length(value);
            if (name == "height") height = Length(value);
        }
        if (!haveBox || vb[2] <= 0 || vb[3] <= 0) {
            haveBox = false;
            vb[2] = width;
            vb[3] = height;
        }
        if (width <= 0) width = vb[2];
        if (height <= 0) height = vb[3];
        if (!(width > 0 && height > 0 && vb[2] > 0 && vb[3] > 0)) {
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
        double flat = 0;    // straight pieces after curves are flattened
        double length = 0;  // in pixels, along the control points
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

    static double Attr(const Attributes& attrs, std::string_view name, double fallback = 0) {
        for (const auto& [n, v] : attrs) {
            if (n != name) continue;
            double x = 0;
            std::string_view s = v;
            return NextNumber(s, x) ? x : fallback;
        }
        return fallback;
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

    void PathData(Pen& pen, std::string_view d) {
        char command = 0;
        double lastCx = 0, lastCy = 0;  // the reflected control point of S and T
        while (true) {
            while (!d.empty() && (IsSpace(d.front()) || d.front() == ',')) d.remove_prefix(1);
            if (d.empty() || pen.Full()) return;
            const char ch = d.front();
            if (std::isalpha(static_cast<unsigned char>(ch))) {
                command = ch;
                d.remove_prefix(1);
                if (command == 'z' || command == 'Z') {
                    pen.Close();
                    command = 0;
                }
                continue;
            }
            if (!command) return;
            const bool rel = std::islower(static_cast<unsigned char>(command));
            const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(command)));
            const int need = up == 'M' || up == 'L' || up == 'T' ? 2
                             : up == 'H' || up == 'V'            ? 1
                             : up == 'S' || up == 'Q'            ? 4
                             : up == 'C'                         ? 6
                             : up == 'A'                         ? 7
                                                                 : 0;
            if (!need) return;
            double v[7];
            for (int i = 0; i < need; ++i)
                if (!NextNumber(d, v[i])) return;
            const double ox = rel ? pen.cx_ : 0, oy = rel ? pen.cy_ : 0;
            switch (up) {
                case 'M':
                    pen.Move(v[0] + ox, v[1] + oy);
                    command = rel ? 'l' : 'L';  // more pairs draw lines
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
            std::string_view s = Text(attrs, "points");
            double x = 0, y = 0;
            bool first = true;
            while (!pen.Full() && NextNumber(s, x) && NextNumber(s, y)) {
                if (first)
                    pen.Move(x, y);
                else
                    pen.To(nullptr, 0, x, y);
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

    void Count(const Outline& o, const Style& st) {
        if (o.points == 0) return;
        ++work_.shapes;
        work_.points += o.points;
        const double pixelH = h_, pixelW = w_;
        const auto walked = [&](double grow, double edges) {
            // Edges are walked over the scanlines the shape spans, within the picture;
            // sorting crossing edges grows with their number.
            const double y0 = std::clamp(o.y0 - grow, 0.0, pixelH), y1 = std::clamp(o.y1 + grow, 0.0, pixelH);
            const double x0 = std::clamp(o.x0 - grow, 0.0, pixelW), x1 = std::clamp(o.x1 + grow, 0.0, pixelW);
            const double rows = y1 - y0 + 1;
            return 4 * pixelH + (x1 - x0 + 1) * rows + edges * rows * (1 + edges / 250);
        };
        double work = 0, edges = 0;
        if (st.fill) {
            edges += o.flat + o.subpaths;
            work += walked(0, o.flat + o.subpaths);
        }
        const double r = st.strokeWidth * st.ctm.MeanScale() * root_.a / 2;
        if (st.stroke && r > 0) {
            double pieces = o.subpaths;
            if (st.dashPieces) {
                const double period = st.dashLength * st.ctm.MeanScale() * root_.a;
                // Non-uniform scales lengthen the path by up to twice the mean scale.
                pieces = (2 * o.length / period + 1) * st.dashPieces;
                work_.dashes += static_cast<std::int64_t>(std::min(pieces, 1e15));
            }
            const double join = st.roundJoin ? RoundPieces(r) : 3, cap = st.roundCap ? RoundPieces(r) : 2;
            const double strokeEdges = 2 * (o.flat + pieces) + o.flat * join + 2 * pieces * cap;
            edges += strokeEdges;
            work += walked(r, strokeEdges);
        }
        work_.edges += static_cast<std::int64_t>(std::min(edges, 1e15));
        work_.work += static_cast<std::int64_t>(std::min(work, 1e15));
        if (!std::isfinite(o.length) || !std::isfinite(o.x0 + o.x1 + o.y0 + o.y1) || !std::isfinite(r))
            why_ = "an SVG with numbers out of range";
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
