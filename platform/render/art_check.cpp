/*
 * Decides whether SVG art is accepted, answering with an empty string or the reason against it.
 * checkArt() works in steps: measureSvg() scans the text for the limits in svgBounds(), librsvg
 * then has to parse it, and largestSvgFontSize() estimates the largest type. ArtChecks runs a
 * check over a whole library: start() does the first screen's art at once and leaves the rest to
 * worker threads, and finish() joins in and waits for the last verdict. The threads claim work
 * through next_ and count what is done in checked_.
 */
#include "platform/render/art_check.h"

#include <librsvg/rsvg.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

namespace {

constexpr double kMedium = 16;  // the initial font size, px

bool space(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

struct Size {
    double value;   // against the parent's size
    bool relative;  // a multiple of the parent's size
};

// One font size value against the parent's size; nullopt when it sets none we know.
std::optional<Size> fontSize(const std::string& value, double parent) {
    std::string v = lower(value);
    static const std::pair<const char*, double> keywords[] = {
        {"xx-small", 9}, {"x-small", 10}, {"small", 13},    {"medium", 16},
        {"large", 18},   {"x-large", 24}, {"xx-large", 32}, {"xxx-large", 48}};
    size_t a = v.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return std::nullopt;
    v = v.substr(a);
    // Tested before the keywords: `larger` and `smaller` begin with `large` and `small`, so the
    // prefix match below would take them for fixed sizes.
    if (v.rfind("larger", 0) == 0) return Size{parent * 1.2, true};
    if (v.rfind("smaller", 0) == 0) return Size{parent / 1.2, true};
    // A prefix is enough, so `medium !important` still counts.
    for (auto [k, size] : keywords)
        if (v.rfind(k, 0) == 0) return Size{size, false};
    const char* begin = v.c_str();
    char* end = nullptr;
    double n = std::strtod(begin, &end);
    if (end == begin) return std::nullopt;
    // A size such as 1e999 counts as infinite, so it fails the limit instead of passing as no size
    // at all.
    if (!std::isfinite(n)) return Size{HUGE_VAL, false};
    n = std::fabs(n);
    std::string unit;
    while (*end && (std::isalpha(static_cast<unsigned char>(*end)) || *end == '%')) unit += *end++;
    // ex and ch are taken as a whole em, which errs on the large side for usual fonts.
    if (unit == "em" || unit == "ex" || unit == "ch") return Size{n * parent, true};
    if (unit == "%") return Size{n * parent / 100, true};
    if (unit == "rem") return Size{n * kMedium, false};
    // An inch is 96 px or 72 pt, so 12pt gives 16.
    if (unit == "pt") return Size{n * 96 / 72, false};
    if (unit == "pc") return Size{n * 16, false};
    if (unit == "mm") return Size{n * 96 / 25.4, false};
    if (unit == "cm") return Size{n * 96 / 2.54, false};
    if (unit == "in") return Size{n * 96, false};
    return Size{n, false};  // px or no unit (and unknown units, taken as px)
}

// The largest absolute size and the largest multiple of the parent's size that the
// declarations of a style text (a style attribute or a style sheet) may give:
// "font-size: X" and the "font: ... X ..." shorthand, whose every number-led word counts.
struct StyleSizes {
    double absolute = 0;
    double factor = 0;
};

StyleSizes styleSizes(const std::string& css) {
    StyleSizes out;
    auto take = [&](const std::string& value) {
        // With a parent of 1 a relative value is the bare multiple: 150% gives 1.5 and goes to
        // factor, while 20px goes to absolute.
        if (auto v = fontSize(value, 1)) {
            double& to = v->relative ? out.factor : out.absolute;
            to = std::max(to, v->value);
        }
    };
    std::string text = lower(css);
    // Stops at each `font` and keeps those followed by a colon, with or without `-size` between;
    // `font-family` and the like drop out at the colon test.
    for (size_t at = 0; (at = text.find("font", at)) != std::string::npos; at += 4) {
        size_t i = at + 4;
        bool size = text.compare(i, 5, "-size") == 0;
        if (size) i += 5;
        while (i < text.size() && space(text[i])) ++i;
        if (i >= text.size() || text[i] != ':') continue;
        size_t end = text.find_first_of(";}\"'", i);
        std::string value = text.substr(i + 1, end == std::string::npos ? end : end - i - 1);
        if (size) {
            take(value);
            continue;
        }
        // Splits the shorthand at blanks and slashes: `bold 12px/14px Arial` offers 12px and 14px,
        // and the larger is kept.
        for (size_t w = 0; w < value.size();) {
            while (w < value.size() && (space(value[w]) || value[w] == '/')) ++w;
            size_t e = w;
            while (e < value.size() && !space(value[e]) && value[e] != '/') ++e;
            std::string word = value.substr(w, e - w);
            if (!word.empty() &&
                (std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '.'))
                take(word);
            w = e;
        }
    }
    return out;
}

// The size an element gets from a parent of size `parent` with these declarations, at most.
double apply(const StyleSizes& s, double parent) {
    // The parent's size is a floor, so the estimate never shrinks on the way inwards. With parent
    // 16, absolute 12 and factor 1.5 the result is 24.
    return std::max({parent, s.absolute, s.factor * parent});
}

// The value of attribute `name` in the text of one start tag.
std::optional<std::string> attribute(const std::string& tag, const std::string& name) {
    for (size_t at = 0; (at = tag.find(name, at)) != std::string::npos; at += name.size()) {
        // The name must start the tag text or follow white space, so `font-size` is not found
        // inside `data-font-size`.
        if (at > 0 && !space(tag[at - 1])) continue;
        size_t i = at + name.size();
        while (i < tag.size() && space(tag[i])) ++i;
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && space(tag[i])) ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
        size_t end = tag.find(tag[i], i + 1);
        if (end == std::string::npos) return std::nullopt;
        return tag.substr(i + 1, end - i - 1);
    }
    return std::nullopt;
}

bool nameChar(char c) {
    return !space(c) && c != '>' && c != '/' && c != '=';
}

// The characters a run of character data shows: each UTF-8 sequence and each reference
// ("&amp;", "&#x41;") counts one.
std::size_t shownChars(std::string_view svg, std::size_t from, std::size_t to) {
    std::size_t n = 0;
    for (std::size_t i = from; i < to; ++i) {
        // Bytes of the form 10xxxxxx continue a UTF-8 sequence; skipping them leaves one count for
        // each character.
        if ((static_cast<unsigned char>(svg[i]) & 0xC0) == 0x80) continue;
        if (svg[i] == '&') {
            std::size_t semi = svg.find(';', i);
            // Jumps to the semicolon, so `a&amp;b` gives 3. Without a semicolon in the range, the
            // & and what follows are counted one by one.
            if (semi != std::string::npos && semi < to) i = semi;
        }
        ++n;
    }
    return n;
}

std::string count(std::size_t n) {
    return std::to_string(n);
}

}  // namespace

// One pass over the raw text that tracks only nesting depth, without matching tag names. For
// `<svg><text>ab<tspan>c</tspan></text></svg>` the text opens at depth 2, so textDepth is 2;
// closing the tspan returns to 2 and keeps the count going, closing the text drops to 1 and ends
// it with 3 characters, and elements is 3.
SvgMeasure measureSvg(std::string_view svg) {
    SvgMeasure m;
    m.bytes = svg.size();
    std::size_t depth = 0;
    std::size_t textDepth = 0, text = 0;  // inside a text element when textDepth > 0
    auto endText = [&] {
        m.allText += text;
        m.longestText = std::max(m.longestText, text);
        text = 0;
        textDepth = 0;
    };
    auto skipTo = [&](const char* end, std::size_t from) {
        // A construct that is never closed takes the scan to the end of the text.
        std::size_t e = svg.find(end, from);
        return e == std::string::npos ? svg.size() : e + std::strlen(end);
    };
    std::size_t i = 0;
    while (i < svg.size()) {
        std::size_t lt = svg.find('<', i);
        if (lt == std::string::npos) lt = svg.size();
        if (textDepth) text += shownChars(svg, i, lt);
        if (lt == svg.size()) break;
        i = lt;
        // Comments and CDATA are tested before the general `<!` branch, whose prefix they share.
        if (svg.compare(i, 4, "<!--") == 0) {
            i = skipTo("-->", i + 4);
        } else if (svg.compare(i, 9, "<![CDATA[") == 0) {
            std::size_t e = std::min(svg.find("]]>", i + 9), svg.size());
            if (textDepth) text += shownChars(svg, i + 9, e);
            i = std::min(svg.size(), e + 3);
        } else if (svg.compare(i, 2, "<?") == 0) {
            i = skipTo("?>", i + 2);
        } else if (svg.compare(i, 2, "<!") == 0) {
            // A document type, with its internal subset in brackets.
            std::size_t e = i + 2;
            char quote = 0;
            int bracket = 0;
            // A > ends the declaration only outside quotes and brackets, since the internal subset
            // holds declarations with a > of their own.
            for (; e < svg.size(); ++e) {
                char c = svg[e];
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '[') {
                    ++bracket;
                } else if (c == ']') {
                    --bracket;
                } else if (c == '>' && bracket <= 0) {
                    break;
                }
            }
            if (svg.compare(i, 9, "<!DOCTYPE") == 0 &&
                svg.substr(i, e - i).find("<!ENTITY") != std::string::npos)
                m.entities = true;
            i = std::min(svg.size(), e + 1);
        } else if (svg.compare(i, 2, "</") == 0) {
            i = skipTo(">", i + 2);
            // depth is unsigned, so a stray closing tag at 0 would wrap it round to a huge value.
            if (depth > 0) --depth;
            if (textDepth && depth < textDepth) endText();
        } else {
            std::size_t e = i + 1;
            char quote = 0;
            // A > inside quotes belongs to an attribute value and does not end the tag.
            while (e < svg.size() && (quote || svg[e] != '>')) {
                if (quote && svg[e] == quote)
                    quote = 0;
                else if (!quote && (svg[e] == '"' || svg[e] == '\''))
                    quote = svg[e];
                ++e;
            }
            std::size_t n = i + 1;
            while (n < e && nameChar(svg[n])) ++n;
            std::string_view name = svg.substr(i + 1, n - i - 1);
            // Drops a namespace prefix, so `svg:text` counts as a text too.
            if (std::size_t colon = name.rfind(':'); colon != std::string::npos)
                name = name.substr(colon + 1);
            bool selfClosing = e < svg.size() && e > i + 1 && svg[e - 1] == '/';
            i = std::min(svg.size(), e + 1);
            ++m.elements;
            if (!selfClosing) {
                ++depth;
                // Only the outermost text sets this; elements nested in it add to the same count.
                if (!textDepth && name == "text") textDepth = depth;
            }
        }
    }
    if (textDepth) endText();
    return m;
}

std::string svgBounds(std::string_view svg) {
    // The size first: the scan itself is held to it.
    if (svg.size() > kMaxSvgBytes)
        return "the SVG is larger than " + count(kMaxSvgBytes >> 20) + " MB";
    SvgMeasure m = measureSvg(svg);
    // Refused before the text counts are used: shownChars() counts a reference as one character,
    // however much a declared entity would expand to.
    if (m.entities) return "the SVG declares XML entities (not accepted in art)";
    if (m.elements > kMaxSvgElements)
        return "the SVG has " + count(m.elements) + " elements (at most " + count(kMaxSvgElements) +
               ")";
    if (m.longestText > kMaxSvgTextLength)
        return "a text is " + count(m.longestText) + " characters long (at most " +
               count(kMaxSvgTextLength) + ")";
    if (m.allText > kMaxSvgTextTotal)
        return "its texts hold " + count(m.allText) + " characters together (at most " +
               count(kMaxSvgTextTotal) + ")";
    return "";
}

double largestSvgFontSize(const std::string& svg) {
    // A style sheet may set a size on any element: it is applied at every level, so its
    // relative sizes compound along the nesting as they could.
    StyleSizes sheet;
    // All style elements are merged into one sheet by the largest value of each kind; selectors
    // are not looked at.
    for (size_t at = 0; (at = svg.find("<style", at)) != std::string::npos; at += 6) {
        size_t close = svg.find("</style", at);
        StyleSizes more =
            styleSizes(svg.substr(at, close == std::string::npos ? close : close - at));
        sheet.absolute = std::max(sheet.absolute, more.absolute);
        sheet.factor = std::max(sheet.factor, more.factor);
    }
    // The initial size stays at the bottom, with one entry above it for each open element. With a
    // sheet factor of 1.5, three nested elements get 24, 36 and 54.
    std::vector<double> sizes{kMedium};  // along the open elements
    double best = kMedium;
    size_t i = 0;
    while ((i = svg.find('<', i)) != std::string::npos) {
        auto skipTo = [&](const std::string& end) {
            size_t e = svg.find(end, i);
            i = e == std::string::npos ? svg.size() : e + end.size();
        };
        if (svg.compare(i, 4, "<!--") == 0) {
            skipTo("-->");
            continue;
        }
        if (svg.compare(i, 9, "<![CDATA[") == 0) {
            skipTo("]]>");
            continue;
        }
        if (svg.compare(i, 2, "<?") == 0 || svg.compare(i, 2, "<!") == 0) {
            skipTo(">");
            continue;
        }
        size_t end = i + 1;
        char quote = 0;
        while (end < svg.size() && (quote || svg[end] != '>')) {
            if (quote && svg[end] == quote)
                quote = 0;
            else if (!quote && (svg[end] == '"' || svg[end] == '\''))
                quote = svg[end];
            ++end;
        }
        std::string tag = svg.substr(i + 1, end - i - 1);
        // After a tag that never ends this lies past the text, where find() answers npos and the
        // loop stops.
        i = end + 1;
        if (!tag.empty() && tag[0] == '/') {
            // The bottom entry is kept even when closing tags outnumber opening ones, because
            // back() below needs one.
            if (sizes.size() > 1) sizes.pop_back();
            continue;
        }
        bool selfClosing = !tag.empty() && tag.back() == '/';
        double parent = sizes.back();
        double size = apply(sheet, parent);
        if (auto v = attribute(tag, "font-size"))
            if (auto s = fontSize(*v, parent)) size = std::max(size, s->value);
        if (auto v = attribute(tag, "style")) {
            StyleSizes own = styleSizes(*v);
            size = std::max(size, apply(own, parent));
        }
        // An element counts whether or not it holds text, and a self-closed one counts without
        // opening a level.
        best = std::max(best, size);
        if (!selfClosing) sizes.push_back(size);
    }
    return best;
}

std::string checkArt(const ArtDef& art) {
    if (std::string why = svgBounds(art.svg); !why.empty()) return why;
    GError* err = nullptr;
    // The handle serves only to learn whether librsvg can parse the art. The text has passed
    // svgBounds() by now, so the parser is given input within those limits.
    RsvgHandle* h = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(art.svg.data()),
                                              art.svg.size(), &err);
    if (!h) {
        std::string why =
            std::string("not a readable SVG: ") + (err ? err->message : "unknown fault");
        if (err) g_error_free(err);
        return why;
    }
    g_object_unref(h);
    double size = largestSvgFontSize(std::string(art.svg));
    // The cap at 1e18 keeps the cast to long long defined when size is infinite or too large for
    // it.
    if (size > kMaxSvgFontSize)
        return "a text is " + std::to_string(static_cast<long long>(std::min(size, 1e18))) +
               " units high (at most " + std::to_string(static_cast<long long>(kMaxSvgFontSize)) +
               ")";
    return "";
}

ArtChecks::ArtChecks(std::shared_ptr<const Library> library, ArtCheck check, unsigned workers)
    : library_(std::move(library)), check_(std::move(check)), workers_(workers) {
    // Zero asks for a default: one thread fewer than the cores, between 1 and 3. Eight cores give
    // 3, two give 1, and an unknown number, which hardware_concurrency() reports as 0, gives 1.
    if (workers_ == 0) {
        unsigned cores = std::thread::hardware_concurrency();
        workers_ = std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 3u);
    }
}

ArtChecks::~ArtChecks() {
    // Workers look at stop_ before taking another art, so the joins wait only for checks already
    // in progress.
    stop_ = true;
    for (std::thread& t : threads_) t.join();
}

std::string ArtChecks::start() {
    // A second call answers empty without checking again, so the first answer is the one to act
    // on.
    if (started_) return "";
    started_ = true;
    std::vector<const ArtDef*> first = firstScreenArts(*library_);
    // On this thread first: librsvg sets up its XML parser at its first use, not meant to be
    // raced by threads.
    for (const ArtDef* a : first)
        if (std::string why = check_(*a); !why.empty()) return artFault(*a, why);
    std::set<const ArtDef*> shown(first.begin(), first.end());
    for (const auto& [name, art] : library_->arts)
        if (!shown.count(&art)) rest_.push_back(&art);
    // Sized before a thread starts and not resized afterwards, so each thread can write its own
    // slot without a lock.
    verdicts_.resize(rest_.size());
    // With nothing on the first screen, one art is still checked here, so that the first use of
    // librsvg stays on this thread. Both counters then begin at 1.
    if (first.empty() && !rest_.empty()) {
        verdicts_[0] = check_(*rest_[0]);
        next_ = checked_ = 1;
    }
    for (unsigned i = 0; i < workers_ && next_ < rest_.size(); ++i)
        threads_.emplace_back([this] { work(); });
    return "";
}

// Takes the next unchecked art, if any, and records its verdict.
bool ArtChecks::checkNext() {
    if (stop_) return false;
    // Each index goes to one caller. The counter may run past the size, which only means that
    // nothing is left to claim.
    std::size_t i = next_++;
    if (i >= rest_.size()) return false;
    verdicts_[i] = check_(*rest_[i]);
    // The verdict is stored before the count goes up under the lock, so a thread that sees the
    // full count under mutex_ also sees every verdict.
    std::lock_guard<std::mutex> lock(mutex_);
    if (++checked_ == rest_.size()) done_.notify_all();
    return true;
}

void ArtChecks::work() {
    while (checkNext()) {
    }
}

std::string ArtChecks::finish() {
    // Later calls return the kept message without checking again.
    if (finished_) return message_;
    if (!started_) {
        message_ = start();
        if (!message_.empty()) {
            finished_ = true;
            return message_;
        }
    }
    // The calling thread helps until nothing is unclaimed; what is then unfinished is being
    // checked by workers.
    while (checkNext()) {
    }
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // The predicate covers a last check that was counted before this wait began, when the
        // notification has already gone by.
        done_.wait(lock, [this] { return checked_ == rest_.size(); });
    }
    finished_ = true;
    // Goes by the order of rest_ and not of completion, so the fault reported does not depend on
    // how the threads were timed.
    for (std::size_t i = 0; i < rest_.size(); ++i)
        if (!verdicts_[i].empty()) {
            message_ = artFault(*rest_[i], verdicts_[i]);
            break;
        }
    return message_;
}

}  // namespace qv
