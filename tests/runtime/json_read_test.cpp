// The reading kit: what a message shows of the input (escaped, one line, cut and marked) and
// what it says of text that is no JSON (in words, with the place, never the library's codes).
#include "runtime/json_read.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

TEST(JsonRead, QuotedInputIsOneEscapedLineCutToAnExcerpt) {
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"lamp", "\"lamp\""},
        {"a\nb\r\tc", "\"a\\nb\\r\\tc\""},
        {"\x1b[2J\x1b]0;owned\x07", "\"\\x1b[2J\\x1b]0;owned\\x07\""},
        {std::string("nul\0byte", 8), "\"nul\\x00byte\""},
        {"\xff\xfe", "\"\\xff\\xfe\""},
        {"line\xe2\x80\xa8sep", "\"line\\u2028sep\""},
        {std::string(60, 'x'), "\"" + std::string(60, 'x') + "\""},
        {std::string(61, 'x'), "\"" + std::string(60, 'x') + "\"..."},
        {std::string(2200000, 'y'), "\"" + std::string(60, 'y') + "\"..."},
        // The cut never splits a character: 30 two-byte letters fit, the 31st does not.
        {std::string(59, 'a') + "\xc3\xa9" + "b", "\"" + std::string(59, 'a') + "\"..."},
    };
    for (const Case& c : cases) EXPECT_EQ(qv::quote(c.in), c.out) << c.in.substr(0, 80);
}

TEST(JsonRead, TextThatIsNoJsonIsDescribedInWordsWithItsPlace) {
    struct Case {
        std::string text;
        std::string starts;
        std::string has;
    } cases[] = {
        {"{\"a\": 1,\n \"b\" 2}", "not valid JSON at line 2, column 6: ", "(at \"2}\")"},
        {"{\"a\": ", "not valid JSON at line 1, column 7: ", "unexpected end of input"},
        {"{\"a\": tru}", "not valid JSON at line 1, column 10: ", "invalid literal (at \"}\")"},
        {"{\"a\": 1e99999}", "not valid JSON: a number is too large to be read", ""},
        {"[" + std::string(100, '[') + std::string(101, ']'), "nested deeper than 64 levels", ""},
        // A long string that breaks off: neither it nor the library's echo of it comes back.
        {"{\"a\": \"" + std::string(100000, 'z') + "\x01\"}", "not valid JSON at line 1, column ",
         "control character"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseJsonDocument(c.text, error));
        EXPECT_EQ(error.rfind(c.starts, 0), 0u) << error;
        EXPECT_NE(error.find(c.has), std::string::npos) << error;
        EXPECT_EQ(error.find("json.exception"), std::string::npos) << error;
        EXPECT_EQ(error.find("last read"), std::string::npos) << error;
        EXPECT_LT(error.size(), 300u) << error.substr(0, 300);
    }
}

TEST(JsonRead, ChecksNameFilePlaceAndFault) {
    using J = nlohmann::ordered_json;
    JsonChecks c("dir/\x1b[1mfile.json");
    const J o = J::parse(R"({"n": 1e300, "s": 5, "k": {"\u001b[31m": 1}})");
    auto message = [&](auto f) {
        try {
            f();
        } catch (const JsonFault& e) {
            return e.message;
        }
        return std::string("(no fault)");
    };
    EXPECT_EQ(message([&] { c.whole(o, "n", 0, 1, 9, "top"); }),
              "dir/\\x1b[1mfile.json: top: \"n\": 1e+300 is out of range (1..9)");
    EXPECT_EQ(message([&] { c.text(o, "s", "", "top"); }),
              "dir/\\x1b[1mfile.json: top: \"s\" must be a string");
    EXPECT_EQ(message([&] {
                  c.only(o["k"], "top: k", {"a", "b"});
              }),
              "dir/\\x1b[1mfile.json: top: k: unknown key \"\\x1b[31m\" (known: a, b)");
    EXPECT_EQ(c.whole(o, "absent", 7, 1, 9, "top"), 7);
}

}  // namespace
}  // namespace qv
