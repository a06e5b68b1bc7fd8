// Player text: catalogues checked at load against English, the device's languages picked
// in order, the pseudo-language, and keyed fields drawn again when the language changes.
#include "runtime/text.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "runtime/runtime.h"

namespace qv {
namespace {

// The texts are spliced in as raw JSON members, which lets a case supply a malformed entry such as
// a number where a string belongs.
std::string catalogue(const std::string& lang, const std::string& texts,
                      const std::string& name = "Name") {
    return R"({"catalogue": {"language": ")" + lang + R"(", "name": ")" + name +
           R"(", "texts": {)" + texts + "}}}";
}

// A main clip with one field keyed "menu.play", and the two catalogues.
std::map<std::string, std::string> documents(const std::string& en, const std::string& de,
                                             const std::string& key = "menu.play") {
    // The key is a parameter so that a case can give the field an unknown or empty one. The
    // child's name "label" appears in the expected messages and is what the language test looks
    // up.
    return {{"library.json", R"({"library": {"main": "Main"}, "clips": {"Main": {"children": [)"
                             R"({"text": "Play", "key": ")" +
                                 key + R"(", "name": "label"}]}}})"},
            {"text/en.json", catalogue("en", en, "English")},
            {"text/de.json", catalogue("de", de, "Deutsch")}};
}

// One plain text, one with a marker, and one whose English wording can itself be the value of that
// marker. The last is what lets a reason be translated inside a notice.
const char* kEn = R"("menu.play": "Play", "notice.saved": "Saved: {why}",
                     "reason.full": "the disk is full")";
// Keys and markers match the English set exactly. The refusal cases for missing, extra, empty or
// differently marked texts each depart from this pairing in one respect.
const char* kDe = R"("menu.play": "Spielen", "notice.saved": "Gespeichert: {why}",
                     "reason.full": "Der Speicher ist voll")";

TEST(Catalogues, AreRefusedWhenTheyDifferFromEnglish) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> docs;
        const char* message;
    };
    const Case cases[] = {
        {"a text English has is missing",
         documents(kEn, R"("menu.play": "Spielen", "notice.saved": "G {why}")"),
         "text/de.json: text 'reason.full': is missing (English has it)"},
        {"a text English lacks", documents(kEn, std::string(kDe) + R"(, "menu.extra": "Mehr")"),
         "text/de.json: text 'menu.extra': is not in English's catalogue"},
        {"an empty text",
         documents(kEn, R"("menu.play": "", "notice.saved": "G {why}", "reason.full": "voll")"),
         "text/de.json: text 'menu.play': is empty"},
        {"other markers than English",
         documents(kEn,
                   R"("menu.play": "Spielen", "notice.saved": "G {warum}", "reason.full": "v")"),
         "text/de.json: text 'notice.saved': has other {markers} than English's"},
        {"a field names a text no catalogue has", documents(kEn, kDe, "menu.nope"),
         "library.json: clip 'Main': child 'label': names the text 'menu.nope'"},
        {"no English",
         {{"library.json", R"({"library": {"main": "Main"}, "clips": {"Main": {}}})"},
          {"de.json", catalogue("de", kDe)}},
         "de.json: \"catalogue\": there is no English catalogue"},
        {"a language twice",
         {{"library.json", R"({"library": {"main": "Main"}, "clips": {"Main": {}}})"},
          {"a.json", catalogue("en", kEn)},
          {"b.json", catalogue("en", kEn)}},
         "b.json: \"catalogue\": language \"en\" is defined twice (also in a.json)"},
        {"the pseudo-language as a file",
         {{"library.json", R"({"library": {"main": "Main"}, "clips": {"Main": {}}})"},
          {"q.json", catalogue("qps", kEn)}},
         "q.json: \"catalogue\": \"qps\" is the pseudo-language"},
        {"a tag that is no language tag",
         {{"library.json", R"({"library": {"main": "Main"}, "clips": {"Main": {}}})"},
          {"x.json", catalogue("de_DE", kEn)}},
         "x.json: \"catalogue\": \"language\" must be a lower-case language tag"},
        {"a text that is no string",
         {{"library.json", R"({"library": {"main": "Main"}, "clips": {"Main": {}}})"},
          {"en.json", catalogue("en", R"("menu.play": 3)")}},
         "en.json: text 'menu.play': must be a string"},
        {"an empty key on a field", documents(kEn, kDe, ""),
         "library.json: clip 'Main': child 'label': \"key\" must name a text"},
    };
    // The expected message is searched for as a part of the error, so the loader may put more
    // around it. Each one starts with the document to blame, which pins down where the error is
    // reported as well as its wording.
    for (const Case& c : cases) {
        LoadResult r = loadLibraryFromDocuments(c.docs, ".");
        EXPECT_FALSE(r.library) << c.what;
        EXPECT_NE(r.error.find(c.message), std::string::npos) << c.what << ": " << r.error;
    }
    // The unaltered pair has to load. Otherwise the refusals above could come from the shared
    // scaffolding and not from the change each case makes.
    EXPECT_TRUE(loadLibraryFromDocuments(documents(kEn, kDe), ".").library);
}

// The first wanted entry that has a catalogue wins, with its region and encoding ignored: "de-AT"
// gives "de" even though "en-US" follows. "POSIX" is passed over, so a "de" after it is still
// chosen. An empty list, or one with no match, ends at English. The pseudo-language is chosen when
// asked for although no document defines it.
TEST(Languages, TheDeviceAsksInOrderAndEnglishEndsIt) {
    LoadResult r = loadLibraryFromDocuments(documents(kEn, kDe), ".");
    ASSERT_TRUE(r.library) << r.error;
    struct Case {
        std::vector<std::string> wanted;
        const char* chosen;
    };
    const Case cases[] = {
        {{"de_DE.UTF-8"}, "de"},
        {{"de-AT", "en-US"}, "de"},
        {{"fr_FR.UTF-8", "de"}, "de"},
        {{"fr", "it"}, "en"},
        {{"C.UTF-8"}, "en"},
        {{"POSIX", "de"}, "de"},
        {{}, "en"},
        {{"qps"}, "qps"},
        {{"EN_gb"}, "en"},
        {{"d\xc3\xa9"}, "en"},
    };
    for (const Case& c : cases) EXPECT_EQ(pickLanguage(*r.library, c.wanted), c.chosen);
}

// LC_ALL beats LC_MESSAGES, which beats LANG. LANGUAGE is a colon-separated list placed ahead of
// that locale, so "fr:de" with LANG "de_DE.UTF-8" gives fr, de, de_DE.UTF-8. It counts only beside
// a real locale: with LANG unset or "C" the result is empty.
TEST(Languages, TheEnvironmentIsReadAsTheCLibraryReadsIt) {
    struct Case {
        std::map<std::string, std::string> env;
        std::vector<std::string> wanted;
    };
    const Case cases[] = {
        {{{"LANG", "de_DE.UTF-8"}}, {"de_DE.UTF-8"}},
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "de_AT.UTF-8"}}, {"de_AT.UTF-8"}},
        {{{"LANG", "en_US"}, {"LC_MESSAGES", "de_DE"}, {"LC_ALL", "fr_FR"}}, {"fr_FR"}},
        {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "fr:de"}}, {"fr", "de", "de_DE.UTF-8"}},
        {{{"LANG", "C"}, {"LANGUAGE", "de"}}, {}},
        {{{"LANGUAGE", "de"}}, {}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        // The lambda below captures nothing and can still reach a static, so the fake environment
        // goes through this pointer. A static is initialised only once, hence the separate
        // assignment on each pass.
        static const std::map<std::string, std::string>* env;
        env = &c.env;
        auto got = environmentLanguages([](const char* v) {
            auto it = env->find(v);
            // An unset variable reads as an empty string.
            return it == env->end() ? std::string() : it->second;
        });
        EXPECT_EQ(got, c.wanted);
    }
}

TEST(PseudoLanguage, IsLongerAccentedBracketedAndKeepsMarkers) {
    for (std::string en : {"Play", "Progress could not be saved: {why}", "Room 1", "A\nB"}) {
        std::string q = pseudoText(en);
        EXPECT_EQ(q.front(), '[');
        EXPECT_EQ(q.back(), ']');
        std::size_t chars = 0, enChars = en.size();
        // Counts characters, not bytes: in UTF-8 every byte after a character's first has the form
        // 10xxxxxx and is skipped. The English samples are plain ASCII, so their size is already a
        // character count.
        for (char c : q) chars += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
        // At least 1.4 times as long, in whole numbers. "Play" has 4 characters, so 56 is the
        // bound and the result needs 6 or more.
        EXPECT_GE(chars * 10, enChars * 14) << q;
        // Accents must not reach inside the braces, or fillText would no longer find the marker by
        // its name.
        EXPECT_EQ(textMarkers(q), textMarkers(en)) << q;
        EXPECT_EQ(q.find('\n') == std::string::npos, en.find('\n') == std::string::npos);
    }
    // Seven bytes, not seven characters: "[Pl" takes three and the two accented letters take two
    // each in UTF-8.
    EXPECT_EQ(pseudoText("Play").substr(0, 7), "[Pl\u00e5\u00fd");
}

// Values are matched by name, so their order does not matter. A marker without a value and a brace
// that is never closed both stay in the text as written.
TEST(FillText, PutsNamedValuesIntoMarkers) {
    EXPECT_EQ(fillText("Saved: {why}", {{"why", "full"}}), "Saved: full");
    EXPECT_EQ(fillText("{a} and {b}", {{"b", "2"}, {"a", "1"}}), "1 and 2");
    EXPECT_EQ(fillText("{a} {unknown}", {{"a", "1"}}), "1 {unknown}");
    EXPECT_EQ(fillText("open {brace", {{"brace", "x"}}), "open {brace");
    EXPECT_EQ(fillText("no markers", {}), "no markers");
}

struct Trace : TraceSink {
    void line(const std::string& t) override { lines.push_back(t); }
    std::vector<std::string> lines;
};

TEST(Languages, ChangingItDrawsTheKeyedFieldsAgainAndKeepsTheirText) {
    LoadResult r = loadLibraryFromDocuments(documents(kEn, kDe), ".");
    ASSERT_TRUE(r.library) << r.error;
    // Declared before the runtime, which is given its address, so that it is destroyed after it.
    Trace trace;
    Services services;
    services.trace = &trace;
    Runtime rt(r.library, services);
    rt.start();
    // The cast is unchecked and relies on documents() declaring "label" as a text child. A null
    // result stays null through the cast, so the assertion below still catches a failed lookup.
    auto* label = static_cast<TextField*>(rt.find("label"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->shown(), "Play");
    bool all = false;
    // Takes the damage left by the start, so that the damage found after setLanguage belongs to
    // the language change.
    rt.takeDamage(all);
    int told = 0;
    rt.onLanguageChange([&] { ++told; });
    EXPECT_EQ(rt.setLanguage("de"), "de");
    EXPECT_EQ(label->shown(), "Spielen");
    EXPECT_EQ(label->text(), "Play");  // what the driver reports stays
    EXPECT_FALSE(rt.takeDamage(all).empty());
    EXPECT_EQ(told, 1);
    // There is no French catalogue, so the call falls back and returns the language now in use,
    // not the one asked for.
    EXPECT_EQ(rt.setLanguage("fr"), "en");
    EXPECT_EQ(label->shown(), "Play");
    EXPECT_EQ(rt.setLanguage("qps"), "qps");
    EXPECT_EQ(label->shown(), pseudoText("Play"));
    // A literal set by code shows as it is in every language.
    label->setText("42");
    EXPECT_EQ(label->shown(), "42");
    // A reason the catalogue holds is translated inside the text it fills.
    rt.setLanguage("de");
    // The value equals the English text of reason.full, so its German wording goes into the
    // marker. "it broke", further down, equals no English text and is filled in unchanged.
    label->setKey("notice.saved", "Saved: the disk is full", {{"why", "the disk is full"}});
    EXPECT_EQ(label->shown(), "Gespeichert: Der Speicher ist voll");
    label->setKey("notice.saved", "Saved: it broke", {{"why", "it broke"}});
    EXPECT_EQ(label->shown(), "Gespeichert: it broke");
    // Checked before the unknown key below: neither the fallback from "fr", nor the literal text,
    // nor the untranslated reason may count as a fault.
    EXPECT_TRUE(trace.lines.empty());
    // A key no catalogue has is a content fault, told once, and shows the English.
    label->setKey("menu.gone", "Gone");
    EXPECT_EQ(label->shown(), "Gone");
    // Asked for a second time on purpose: the fault count below must still be 1.
    EXPECT_EQ(label->shown(), "Gone");
    EXPECT_EQ(rt.faults(), 1);
    EXPECT_EQ(trace.lines, std::vector<std::string>{"missing text 'menu.gone' in the catalogue"});
}

}  // namespace
}  // namespace qv
