/*
 * Reads a file up to a byte limit, parses JSON up to a nesting limit, and escapes or checks text
 * one Unicode code point at a time. The file and JSON readers report failure through their
 * results, with wording meant for a message, and leave no partial content behind. The escaping and
 * the address check share one strict UTF-8 decoder and must test its length for 0 before using the
 * code point, which may be half built by then.
 */
#include "runtime/safe_input.h"

#include <filesystem>
#include <fstream>

#include "runtime/json_read.h"

namespace qv {

namespace {

namespace fs = std::filesystem;

// Decodes the UTF-8 sequence at s[i]; answers its length (0: not valid UTF-8).
std::size_t decode(const std::string& s, std::size_t i, char32_t& cp) {
    // Plain char may be signed; without the cast, bytes from 0x80 up would turn negative and match
    // none of the lead patterns below.
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b = byte(i);
    std::size_t n = b < 0x80           ? 1
                    : (b >> 5) == 0x6  ? 2
                    : (b >> 4) == 0xe  ? 3
                    : (b >> 3) == 0x1e ? 4
                                       : 0;
    // Checked before any continuation byte is read, so a sequence cut off by the end of the text
    // is refused.
    if (n == 0 || i + n > s.size()) return 0;
    cp = n == 1 ? b : n == 2 ? (b & 0x1f) : n == 3 ? (b & 0x0f) : (b & 0x07);
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xc0) != 0x80) return 0;
        // Each continuation byte adds six bits: e2 80 a8 starts as 0x2, becomes 0x80, then 0x2028.
        cp = (cp << 6) | (byte(i + k) & 0x3f);
    }
    // Overlong forms, surrogates and values beyond Unicode are not UTF-8.
    static const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    // Indexed by length: c0 80 decodes to 0, below the 0x80 that two bytes must reach, and is
    // refused.
    if (cp < least[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
    return n;
}

bool control(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7f && cp <= 0x9f);
}

// Tab and line breaks are absent here because control() covers them.
bool separator(char32_t cp) {
    return cp == 0x20 || cp == 0xa0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200a) ||
           cp == 0x2028 || cp == 0x2029 || cp == 0x202f || cp == 0x205f || cp == 0x3000;
}

// Fills from the right, padding with zeros and dropping digits that don't fit: hex(0xb, 2) gives
// "0b".
std::string hex(unsigned v, int digits) {
    static const char* d = "0123456789abcdef";
    std::string s(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, v >>= 4) s[static_cast<std::size_t>(i)] = d[v & 0xf];
    return s;
}

struct TooDeep {};

}  // namespace

FileText readRegularFile(const std::string& path, std::size_t limit) {
    FileText r;
    std::error_code ec;
    // status() follows symbolic links: a link is read only when it ends at a regular file.
    fs::file_status st = fs::status(path, ec);
    if (ec || !fs::exists(st)) {
        if (ec && ec != std::errc::no_such_file_or_directory) {
            r.status = FileText::Status::Unreadable;
            r.why = "cannot be read: " + ec.message();
        } else {
            // The status stays at its default, Missing.
            r.why = "no such file";
        }
        return r;
    }
    if (!fs::is_regular_file(st)) {
        r.status = FileText::Status::NotAFile;
        r.why = fs::is_directory(st) ? "is a folder, not a file" : "is not a regular file";
        return r;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        r.status = FileText::Status::Unreadable;
        r.why = "cannot be read";
        return r;
    }
    // One byte past the limit tells a file that is too large from one that just fits.
    char buf[16384];
    while (in) {
        // The last read usually comes up short and fails the stream, yet gcount() still counts its
        // bytes, so they are kept before the loop ends.
        in.read(buf, sizeof buf);
        r.text.append(buf, static_cast<std::size_t>(in.gcount()));
        if (r.text.size() > limit) {
            r.status = FileText::Status::TooLarge;
            r.text.clear();
            r.why = "is larger than " + sizeText(limit);
            return r;
        }
    }
    // Reaching the end also sets the fail bit, so only bad() tells a real read error.
    if (in.bad()) {
        r.status = FileText::Status::Unreadable;
        r.text.clear();
        r.why = "cannot be read";
        return r;
    }
    r.status = FileText::Status::Ok;
    return r;
}

// Only exact multiples get the larger unit: 65536 gives "64 KB", 1536 stays "1536 bytes".
std::string sizeText(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + " bytes";
}

std::optional<Json> parseJson(const std::string& text, int maxDepth, std::string& error) {
    // The callback sees the depth of every array and object as it opens; stopping there
    // keeps the parse itself (which builds on a stack of its own) from going further.
    Json::parser_callback_t limit = [maxDepth](int depth, Json::parse_event_t event, Json&) {
        // The outermost array or object opens at depth 0, so with maxDepth 2 "[[1]]" passes and
        // "[[[1]]]" throws at its third bracket.
        if ((event == Json::parse_event_t::object_start ||
             event == Json::parse_event_t::array_start) &&
            depth >= maxDepth)
            throw TooDeep{};
        // Returning false would drop the value from the result.
        return true;
    };
    try {
        Json j = Json::parse(text, limit);
        return j;
    } catch (const TooDeep&) {
        error = "nested deeper than " + std::to_string(maxDepth) + " levels";
    } catch (const Json::exception& e) {
        // Besides syntax errors: a number beyond every double is out_of_range.
        error = jsonFault(text, e);
    }
    return std::nullopt;
}

std::string printable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        std::size_t n = decode(text, i, cp);
        if (n == 0) {
            out += "\\x" + hex(static_cast<unsigned char>(text[i]), 2);
            // Skips just the one bad byte, so valid text right after it is still shown.
            ++i;
            continue;
        }
        if (cp == '\n')
            out += "\\n";
        else if (cp == '\r')
            out += "\\r";
        else if (cp == '\t')
            out += "\\t";
        else if (control(cp))
            out += cp < 0x80 ? "\\x" + hex(cp, 2) : "\\u" + hex(cp, 4);
        else if (cp == 0x2028 || cp == 0x2029)
            out += "\\u" + hex(cp, 4);
        else
            out.append(text, i, n);
        i += n;
    }
    return out;
}

bool webAddress(const std::string& url) {
    auto starts = [&](const char* p) { return url.rfind(p, 0) == 0; };
    bool web = (starts("https://") && url.size() > 8) || (starts("http://") && url.size() > 7);
    if (!web) return false;
    for (std::size_t i = 0; i < url.size();) {
        char32_t cp = 0;
        std::size_t n = decode(url, i, cp);
        if (n == 0 || control(cp) || separator(cp)) return false;
        i += n;
    }
    return true;
}

}  // namespace qv
