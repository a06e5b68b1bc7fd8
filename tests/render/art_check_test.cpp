// The renderer's check of pictures at load: what librsvg cannot parse, or would abort on
// when drawing, is refused with a reason; everything else passes.
#include "platform/render/art_check.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <set>
#include <string>

namespace qv {
namespace {

// `head` goes in front of `body`, so a style sheet stands before the elements it applies to. The
// root element counts too: a body of kMaxSvgElements - 1 elements is exactly at the limit, and one
// of kMaxSvgElements is one over.
std::string svg(const std::string& body, const std::string& head = "") {
    return "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>" + head + body +
           "</svg>";
}

// Every group carries the same attribute, so relative sizes multiply on the way down to the text:
// three levels of 1000em give 1000 * 1000 * 1000 times the starting size, though no single value
// looks that large.
std::string nested(const std::string& attr, int levels) {
    std::string s;
    for (int i = 0; i < levels; ++i) s += "<g " + attr + ">";
    s += "<text>x</text>";
    for (int i = 0; i < levels; ++i) s += "</g>";
    return s;
}

// The space is reserved up front because some cases ask for thousands of copies; n = 0 gives an
// empty string.
std::string repeat(const std::string& s, std::size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (std::size_t i = 0; i < n; ++i) out += s;
    return out;
}

// Only the characters between the tags count towards the text limits, so `chars` is the exact
// length the check should measure.
std::string text(std::size_t chars) {
    return "<text x='1' y='20'>" + std::string(chars, 'x') + "</text>";
}

// One document and the verdict expected for it. `name` also becomes part of the test's name, so it
// must be unique and hold only letters, digits and underscores.
struct ArtCase {
    const char* name;
    std::string svg;
    const char* refusal;  // the start of the reason; "" when the art passes
};

class ArtCheck : public ::testing::TestWithParam<ArtCase> {};

TEST_P(ArtCheck, RefusesWhatTheRendererCannotDraw) {
    ArtDef a;
    a.name = "a";
    a.svg = GetParam().svg;
    std::string why = checkArt(a);
    // An empty `refusal` means the art must pass. Otherwise only the start of the reason is
    // compared, which leaves the parser's own details and computed sizes out of the test; a reason
    // shorter than the expected start simply fails to match.
    if (*GetParam().refusal) {
        EXPECT_EQ(why.substr(0, std::string(GetParam().refusal).size()), GetParam().refusal) << why;
    } else {
        EXPECT_EQ(why, "");
    }
}

// Limits are tried from both sides: 500 characters pass and 501 are refused. Length is counted in
// characters after decoding, so 250 `&amp;` and 250 two-byte letters make 500, not 1750 bytes.
// Spans of one text add up (300 + 300 = 600), and six texts of 400 pass one by one but reach 2400
// together, over 2000. The comment in too_large alone fills kMaxSvgBytes, so the markup around it
// takes the document over.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArtCheck,
    ::testing::Values(
        ArtCase{"plain", svg("<rect width='10' height='10'/>"), ""},
        ArtCase{"real_text_sizes",
                svg("<text font-size='40'>A</text><text style='font-size:15.2px'>B</text>"), ""},
        ArtCase{"at_the_limit", svg("<text font-size='10000'>x</text>"), ""},
        ArtCase{"broken_xml", "<svg xmlns='http://www.w3.org/2000/svg' width='1' height='1'><g>",
                "not a readable SVG"},
        ArtCase{"not_svg", "plain text", "not a readable SVG"},
        ArtCase{"huge_font_size", svg("<text x='10' y='50' font-size='1000000000'>Hi</text>"),
                "a text is 1000000000 units high"},
        ArtCase{"huge_in_a_style", svg("<text style='fill:red; font-size: 2e7px'>x</text>"),
                "a text is 20000000 units high"},
        ArtCase{"huge_in_the_shorthand", svg("<text style='font: bold 1e8px serif'>x</text>"),
                "a text is 100000000 units high"},
        ArtCase{"relative_sizes_compound", svg(nested("font-size='1000em'", 3)), "a text is"},
        ArtCase{"percentages_compound", svg(nested("font-size='5000%'", 4)), "a text is"},
        ArtCase{"sheet_sizes_apply_everywhere",
                svg(nested("class='b'", 4), "<style>.b { font-size: 20em }</style>"), "a text is"},
        ArtCase{"sheet_absolute_size",
                svg("<text>x</text>", "<style><![CDATA[text{font-size:99999999px}]]></style>"),
                "a text is"},
        ArtCase{"shrinking_is_fine", svg(nested("font-size='0.5em'", 50)), ""},
        // What would take long to parse or draw is refused before librsvg sees it.
        ArtCase{"text_at_the_limit", svg(text(kMaxSvgTextLength)), ""},
        ArtCase{"long_text", svg(text(kMaxSvgTextLength + 1)), "a text is 501 characters long"},
        ArtCase{"long_text_in_spans",
                svg("<text><tspan>" + std::string(300, 'a') + "</tspan><tspan>" +
                    std::string(300, 'b') + "</tspan></text>"),
                "a text is 600 characters long"},
        ArtCase{"long_text_with_a_prefix",
                "<svg:svg xmlns:svg='http://www.w3.org/2000/svg' width='9' height='9'><svg:text>" +
                    std::string(10000, 'x') + "</svg:text></svg:svg>",
                "a text is 10000 characters long"},
        ArtCase{"long_text_in_cdata", svg("<text><![CDATA[" + std::string(600, '<') + "]]></text>"),
                "a text is 600 characters long"},
        ArtCase{"references_and_utf8_count_once",
                svg("<text>" + repeat("&amp;", 250) + repeat("\u00e9", 250) + "</text>"), ""},
        ArtCase{"texts_together", svg(repeat(text(400), 6)),
                "its texts hold 2400 characters together (at most 2000)"},
        ArtCase{"unclosed_long_text", svg("<text>" + std::string(1000, 'x')),
                "a text is 1000 characters long"},
        ArtCase{"elements_at_the_limit", svg(repeat("<rect/>", kMaxSvgElements - 1)), ""},
        ArtCase{"too_many_elements", svg(repeat("<g></g>", kMaxSvgElements)),
                "the SVG has 10001 elements (at most 10000)"},
        ArtCase{"too_large", svg("<!--" + std::string(kMaxSvgBytes, ' ') + "-->"),
                "the SVG is larger than 4 MB"},
        ArtCase{"entity_declarations",
                "<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY a 'aaaaaaaaaa'>"
                "<!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'>]>" +
                    svg("<text>&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;</text>"),
                "the SVG declares XML entities"},
        ArtCase{"entities_in_a_refused_document",
                "<!DOCTYPE svg [<!ENTITY x 'y'>]><svg xmlns='http://www.w3.org/2000/svg'><g>",
                "the SVG declares XML entities"},
        ArtCase{"a_public_document_type_is_fine",
                "<!DOCTYPE svg PUBLIC '-//W3C//DTD SVG 1.1//EN' "
                "'http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd'>" +
                    svg("<text>ok</text>"),
                ""},
        ArtCase{"comments_and_titles_are_no_text",
                svg("<!--" + std::string(5000, 'c') + "--><title>" + std::string(5000, 't') +
                    "</title><text>x</text>"),
                ""}),
    [](const auto& i) { return std::string(i.param.name); });

// A first screen of two arts (one inside a clip), and three arts that only later frames show.
std::shared_ptr<const Library> laterArts() {
    // The pictures are all the same valid SVG; which of them is refused is decided by the
    // Recorder, not by their content.
    const std::string art =
        R"({"svg": "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/>"})";
    std::string doc = R"({"library": {"main": "Main"}, "arts": {)";
    // The first name is the one without a comma before it, so "shown" must stay at the head of
    // this list for the JSON to be valid.
    for (const char* n : {"shown", "spinner", "later_a", "later_b", "later_c"})
        doc += std::string(n == std::string("shown") ? "" : ",") + "\"" + n + "\": " + art;
    // "spinner" is reached only through the Loader clip on frame 1, so finding the first screen's
    // arts means descending into child clips.
    doc += R"(}, "clips": {
      "Main": {"frames": 2, "children": [
        {"art": "shown", "frames": 1}, {"clip": "Loader", "name": "l", "frames": 1},
        {"art": "later_a", "frames": 2}, {"art": "later_b", "frames": 2},
        {"art": "later_c", "frames": [2, 2]}]},
      "Loader": {"children": [{"art": "spinner"}]}}})";
    auto loaded = loadLibraryFromDocuments({{"lib.json", doc}}, ".");
    // A function that returns a value cannot use ASSERT_TRUE, so a failed load is recorded here
    // and the null library is caught by the caller.
    EXPECT_TRUE(loaded.library) << loaded.error;
    return loaded.library;
}

// A check that refuses the named arts and counts what it was asked, from any thread.
struct Recorder {
    // Filled in before the checks begin and only read afterwards; `asked` is the part that changes
    // while workers run, hence the mutex.
    std::set<std::string> refuse;
    std::mutex mutex;
    std::map<std::string, int> asked;
    // The returned function holds a pointer to this Recorder, so the Recorder must outlive the
    // ArtChecks using it. The tests declare it first, which makes it the last to be destroyed.
    qv::ArtCheck check() {
        return [this](const ArtDef& a) {
            std::lock_guard<std::mutex> lock(mutex);
            ++asked[a.name];
            return refuse.count(a.name) ? std::string("no good") : std::string();
        };
    }
};

TEST(ArtChecks, TheFirstScreenIsCheckedAtStartAndTheRestBeforePlay) {
    auto lib = laterArts();
    ASSERT_TRUE(lib);
    EXPECT_EQ(firstScreenArts(*lib).size(), 2u);
    // The same answers are expected from one worker and from three, so neither the messages nor
    // the counts may depend on how the work is shared out.
    for (unsigned workers : {1u, 3u}) {
        // Refused on the first screen: start() says so and checks nothing else.
        {
            Recorder r;
            // "later_a" would be refused as well, but it is not on the first screen: it must
            // appear neither in the message nor in `asked`.
            r.refuse = {"spinner", "later_a"};
            ArtChecks checks(lib, r.check(), workers);
            EXPECT_EQ(checks.start(), "lib.json: art 'spinner': no good");
            EXPECT_EQ(r.asked, (std::map<std::string, int>{{"shown", 1}, {"spinner", 1}}));
        }
        // Refused later: start() passes; finish() names the first refused by name whatever
        // the threads did, every art checked once, and says the same when asked again.
        {
            Recorder r;
            r.refuse = {"later_c", "later_b"};
            ArtChecks checks(lib, r.check(), workers);
            EXPECT_EQ(checks.start(), "");
            EXPECT_EQ(checks.finish(), "lib.json: art 'later_b': no good");
            EXPECT_EQ(checks.finish(), "lib.json: art 'later_b': no good");
            // Two first-screen arts and three later ones. The counts are taken after start() and
            // two calls of finish(), so a picture checked again by any of them would show as 2.
            // Reading `asked` without the lock relies on finish() returning only when the checks
            // are over.
            EXPECT_EQ(r.asked.size(), 5u);
            for (const auto& [name, n] : r.asked) EXPECT_EQ(n, 1) << name;
        }
        // finish() alone does the first screen too; all good is "".
        {
            Recorder r;
            ArtChecks checks(lib, r.check(), workers);
            EXPECT_EQ(checks.finish(), "");
            EXPECT_EQ(r.asked.size(), 5u);
        }
        // Ended on the first screen: the workers stop without being waited for.
        {
            Recorder r;
            // Nothing calls finish() here, so the destructor of `checks` has to end the workers
            // while `r`, which their check writes to, still exists.
            ArtChecks checks(lib, r.check(), workers);
            EXPECT_EQ(checks.start(), "");
        }
    }
}

// With librsvg itself on the workers: many pictures at once, one of them broken.
TEST(ArtChecks, TheRenderersParserRunsOnTheWorkers) {
    std::string doc = R"({"library": {"main": "Main"}, "arts": {)";
    std::string children;
    for (int i = 0; i < 40; ++i) {
        // Counting from 100 keeps the names at three digits, so their order by name is their order
        // by number.
        std::string n = "p" + std::to_string(100 + i);
        std::string body =
            i == 27 ? "<g>" : "<rect width='2' height='2'/><text font-size='9'>x</text>";
        doc += (i ? ", \"" : "\"") + n +
               R"(": {"svg": "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'>)" +
               body + R"(</svg>"})";
        // Only p100 and p101 are on frame 1. The broken picture, p127, is on frame 2, so start()
        // passes and finish() is the one to report it.
        children += std::string(i ? ", " : "") + R"({"art": ")" + n + R"(", "frames": )" +
                    (i < 2 ? "1" : "2") + "}";
    }
    doc += R"(}, "clips": {"Main": {"frames": 2, "children": [)" + children + "]}}}";
    auto loaded = loadLibraryFromDocuments({{"many.json", doc}}, ".");
    ASSERT_TRUE(loaded.library) << loaded.error;
    ArtChecks checks(loaded.library, checkArt, 3);
    EXPECT_EQ(checks.start(), "");
    std::string why = checks.finish();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // what the parser adds after it may vary.
    EXPECT_EQ(why.rfind("many.json: art 'p127': not a readable SVG", 0), 0u) << why;
}

// The shipped art keeps well inside the bounds, so they refuse only what is far from it.
TEST(ArtBounds, TheShippedArtIsFarFromThem) {
    for (const char* kind : {"game", "demo"}) {
        LoadResult r = loadLibrary(std::string(QV_ASSET_DIR) + "/" + kind);
        ASSERT_TRUE(r.library) << r.error;
        // Without this an empty library would pass, as the loop below would have nothing to
        // measure.
        ASSERT_FALSE(r.library->arts.empty());
        for (const auto& [name, art] : r.library->arts) {
            SvgMeasure m = measureSvg(art.svg);
            SCOPED_TRACE(art.file + ": " + name);
            EXPECT_FALSE(m.entities);
            // The measure is multiplied rather than the limit divided, so nothing is lost to
            // rounding: with a limit of 500, a longest text of 62 gives 496 and passes, while 63
            // gives 504 and fails.
            EXPECT_LE(m.bytes * 16, kMaxSvgBytes);
            EXPECT_LE(m.elements * 8, kMaxSvgElements);
            EXPECT_LE(m.longestText * 8, kMaxSvgTextLength);
            EXPECT_LE(m.allText * 8, kMaxSvgTextTotal);
        }
    }
}

// The loader's message names the file; what reaches the terminal is escaped.
TEST(ArtChecks, MessagesAreTheLoaders) {
    ArtDef a;
    a.name = "sign";
    // With a file of its own the art is reported under that file, where the inline arts above are
    // reported under their library document. The real newline in the reason comes out as a
    // backslash and an n, keeping the message on one line.
    a.file = "art/sign.svg";
    EXPECT_EQ(artFault(a, "bad\nline"), "art/sign.svg: art 'sign': bad\\nline");
}

}  // namespace
}  // namespace qv
