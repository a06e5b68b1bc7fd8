#include "line_diff.h"

#include <algorithm>
#include <sstream>

namespace qv::acceptance {

namespace {

enum class Op { Same, Del, Add };

struct Edit {
    Op op;
    std::size_t e;  // index in expected (for Add: where it would be inserted)
    std::size_t a;  // index in actual (for Del: where it would be)
};

// The end of the JSON value that starts at `at`: a string, an array or object with all it
// holds, or a bare word or number.
std::size_t valueEnd(const std::string& s, std::size_t at) {
    int depth = 0;
    bool inString = false;
    for (std::size_t k = at; k < s.size(); ++k) {
        const char ch = s[k];
        if (inString) {
            if (ch == '\\') {
                ++k;
            } else if (ch == '"') {
                inString = false;
                if (depth == 0) return k + 1;
            }
        } else if (ch == '"') {
            inString = true;
        } else if (ch == '[' || ch == '{') {
            ++depth;
        } else if (ch == ']' || ch == '}') {
            if (depth == 0) return k;  // the end of the enclosing array or object
            if (--depth == 0) return k + 1;
        } else if (ch == ',' && depth == 0) {
            return k;
        }
    }
    return s.size();
}

}  // namespace

bool lineMatches(const std::string& expected, const std::string& actual) {
    std::size_t i = 0, j = 0;
    while (i < expected.size() && j < actual.size()) {
        // `":?` after a key: skip one value in the actual line.
        if (expected.compare(i, 3, "\":?") == 0 && actual.compare(j, 2, "\":") == 0) {
            i += 3;
            j = valueEnd(actual, j + 2);
            continue;
        }
        if (expected[i] != actual[j]) return false;
        ++i;
        ++j;
    }
    return i == expected.size() && j == actual.size();
}

namespace {

// The longest common subsequence, walked into a list of edits.
std::vector<Edit> edits(const std::vector<std::string>& x, const std::vector<std::string>& y) {
    const std::size_t n = x.size(), m = y.size();
    std::vector<std::vector<std::size_t>> lcs(n + 1, std::vector<std::size_t>(m + 1, 0));
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            lcs[i][j] = lineMatches(x[i], y[j]) ? lcs[i + 1][j + 1] + 1
                                                : std::max(lcs[i + 1][j], lcs[i][j + 1]);
    std::vector<Edit> out;
    std::size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && lineMatches(x[i], y[j])) {
            out.push_back({Op::Same, i++, j++});
        } else if (i < n && (j == m || lcs[i + 1][j] >= lcs[i][j + 1])) {
            out.push_back({Op::Del, i++, j});
        } else {
            out.push_back({Op::Add, i, j++});
        }
    }
    return out;
}

// A few characters of `s` around column `col`, for the difference marker.
std::string around(const std::string& s, std::size_t col) {
    const std::size_t from = col > 30 ? col - 30 : 0;
    std::string piece = s.substr(from, 60);
    return (from > 0 ? "..." : "") + piece + (from + 60 < s.size() ? "..." : "");
}

}  // namespace

std::string lineDiff(const std::vector<std::string>& expected,
                     const std::vector<std::string>& actual,
                     const std::function<std::string(std::size_t)>& where) {
    const std::vector<Edit> ed = edits(expected, actual);
    constexpr std::size_t kContext = 3;
    std::ostringstream out;
    std::size_t k = 0;
    while (k < ed.size()) {
        if (ed[k].op == Op::Same) {
            ++k;
            continue;
        }
        // A hunk: from kContext lines before this change to kContext lines after the last
        // change that lies within 2 * kContext unchanged lines of the one before.
        std::size_t begin = k >= kContext ? k - kContext : 0;
        std::size_t end = k;
        std::size_t same = 0;
        for (std::size_t q = k; q < ed.size(); ++q) {
            if (ed[q].op == Op::Same) {
                if (++same > 2 * kContext) break;
            } else {
                same = 0;
                end = q;
            }
        }
        std::size_t stop = std::min(ed.size(), end + 1 + kContext);
        const std::size_t firstExpected = ed[k].e;
        out << "@@ expected line " << firstExpected + 1 << ": " << where(firstExpected) << " @@\n";
        for (std::size_t q = begin; q < stop; ++q) {
            const Edit& d = ed[q];
            if (d.op == Op::Same) {
                out << "  " << expected[d.e] << "\n";
            } else if (d.op == Op::Del) {
                out << "- " << expected[d.e] << "\n";
            } else {
                out << "+ " << actual[d.a] << "\n";
            }
            // One line replaced by one: point at the first column that differs.
            const bool lonePair = d.op == Op::Add && q > 0 && ed[q - 1].op == Op::Del &&
                                  (q < 2 || ed[q - 2].op != Op::Del) &&
                                  (q + 1 == ed.size() || ed[q + 1].op != Op::Add);
            if (lonePair) {
                const std::string& was = expected[ed[q - 1].e];
                const std::string& is = actual[d.a];
                std::size_t col = 0;
                while (col < was.size() && col < is.size() && was[col] == is[col]) ++col;
                out << "    first difference at column " << col + 1 << ":\n"
                    << "      expected " << around(was, col) << "\n"
                    << "      actual   " << around(is, col) << "\n";
            }
        }
        k = stop;
    }
    return out.str();
}

}  // namespace qv::acceptance
