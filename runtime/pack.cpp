/*
 * Builds an asset pack as one string of bytes and opens such bytes again without copying the data
 * out. writePack lays out the header, index, names and data; fromBytes takes those bytes back and
 * lets read check them and fill the entry table with views into them. File entries may be left in
 * a table of pending checksums, which check and checkRest work off later through checkLocked. A
 * mutex guards that table; the entries themselves do not change once read has returned, so find
 * takes no lock.
 */
#include "runtime/pack.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace qv {

// The integers are copied byte for byte with no swapping, so the host's byte order has to be that
// of the format.
static_assert(std::endian::native == std::endian::little,
              "packs are little-endian and read in place");

namespace {

constexpr std::uint64_t kP1 = 0x9e3779b185ebca87ull, kP2 = 0xc2b2ae3d27d4eb4full,
                        kP3 = 0x165667b19e3779f9ull;

// memcpy lets p have any alignment, which the tail of a hash and the index fields of a mapped pack
// may need.
std::uint64_t load64(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}
std::uint32_t load32(const char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
void put64(std::string& out, std::uint64_t v) {
    out.append(reinterpret_cast<const char*>(&v), 8);
}
void put32(std::string& out, std::uint32_t v) {
    out.append(reinterpret_cast<const char*>(&v), 4);
}

std::uint64_t round(std::uint64_t acc, std::uint64_t in) {
    acc += in * kP2;
    acc = std::rotl(acc, 31);
    return acc * kP1;
}

}  // namespace

// The result is stored in packs, so changing a constant, a rotation or the order of steps makes
// existing packs fail their checksums. 45 bytes, for example, go through one 32-byte block, one
// 8-byte word and 5 single bytes.
std::uint64_t packHash(std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t n = bytes.size();
    // Four lanes over 32-byte blocks keep the multiplier busy; then the tail.
    std::uint64_t a = kP1 + kP2, b = kP2, c = 0, d = 0 - kP1;
    while (n >= 32) {
        a = round(a, load64(p));
        b = round(b, load64(p + 8));
        c = round(c, load64(p + 16));
        d = round(d, load64(p + 24));
        p += 32;
        n -= 32;
    }
    // Each lane is rotated by a different amount before the sum, so exchanging two lanes changes
    // the result. The full length is mixed in as well, since n has been counted down by now.
    std::uint64_t h = std::rotl(a, 1) + std::rotl(b, 7) + std::rotl(c, 12) + std::rotl(d, 18) +
                      kP3 + bytes.size();
    for (; n >= 8; p += 8, n -= 8) h = std::rotl(h ^ round(0, load64(p)), 27) * kP1 + kP3;
    for (; n > 0; ++p, --n) h = std::rotl(h ^ (static_cast<unsigned char>(*p) * kP3), 11) * kP1;
    h ^= h >> 33;
    h *= kP2;
    h ^= h >> 29;
    h *= kP3;
    return h ^ (h >> 32);
}

// Layout (little-endian): the header
//   magic[8] count:u32 0:u32 size:u64 indexHash:u64
// then `count` entries of
//   kind:u8 0[3] nameLength:u32 nameOffset:u64 dataOffset:u64 dataLength:u64 dataHash:u64
// in name order, then the names and the data, each followed by a NUL byte. indexHash covers
// the entries and the names.
bool Pack::read(std::string_view bytes, bool filesNow, std::string& why) {
    // The length test comes first: the loads below read header fields up to byte 32.
    if (bytes.size() < kPackHeaderSize || std::memcmp(bytes.data(), kPackMagic, 8) != 0) {
        why = "not an asset pack";
        return false;
    }
    const char* base = bytes.data();
    // count is widened to 64 bits, so multiplying it by the entry size below cannot overflow.
    std::uint64_t count = load32(base + 8), size = load64(base + 16);
    if (size != bytes.size()) {
        why = "damaged pack: " + std::to_string(bytes.size()) + " bytes, but it records " +
              std::to_string(size);
        return false;
    }
    std::uint64_t indexEnd = kPackHeaderSize + count * kPackEntrySize;
    if (indexEnd > size) {
        why = "damaged pack: the index runs past the end";
        return false;
    }
    // The names follow the entries; the first data byte ends the span the index hash covers.
    std::uint64_t namesEnd = indexEnd;
    // The header doesn't record where the names end, so the furthest name end, its NUL included,
    // gives it. With no entries the span is empty and stays at indexEnd.
    for (std::uint64_t i = 0; i < count; ++i) {
        const char* e = base + kPackHeaderSize + i * kPackEntrySize;
        std::uint64_t nameEnd = load64(e + 8) + load32(e + 4) + 1;
        if (nameEnd > namesEnd) namesEnd = nameEnd;
    }
    if (namesEnd > size ||
        packHash(bytes.substr(kPackHeaderSize, namesEnd - kPackHeaderSize)) != load64(base + 24)) {
        why = "damaged pack: the index does not match its checksum";
        return false;
    }
    std::string_view previous;
    for (std::uint64_t i = 0; i < count; ++i) {
        const char* e = base + kPackHeaderSize + i * kPackEntrySize;
        auto kind = static_cast<unsigned char>(e[0]);
        std::uint64_t nameLength = load32(e + 4), nameOffset = load64(e + 8),
                      dataOffset = load64(e + 16), dataLength = load64(e + 24);
        auto bad = [&](const std::string& what) {
            why = "damaged pack: entry " + std::to_string(i) + ": " + what;
            return false;
        };
        if (kind > 2) return bad("unknown kind " + std::to_string(kind));
        if (nameOffset < indexEnd || nameOffset + nameLength >= namesEnd || nameLength == 0)
            return bad("its name lies outside the names");
        if (dataOffset < namesEnd || dataLength >= size || dataOffset + dataLength >= size ||
            base[dataOffset + dataLength] != '\0')
            return bad("its data lies outside the file");
        std::string_view name(base + nameOffset, nameLength);
        // Strictly greater, so a duplicate name is refused too. The first name passes because
        // previous starts empty and empty names were refused above.
        if (name <= previous) return bad("the names are not in order");
        previous = name;
        std::string_view data(base + dataOffset, dataLength);
        // In name order (checked above), so each goes in at the end.
        auto it = entries_.emplace_hint(entries_.end(), std::string(name),
                                        PackEntry{static_cast<PackEntry::Kind>(kind), data});
        // Two entries over the same bytes (a damaged index) are both checked now.
        bool later = !filesNow && it->second.kind == PackEntry::Kind::File &&
                     unchecked_
                         .emplace(data.data(),
                                  Unchecked{static_cast<std::size_t>(i), it->first, load64(e + 32)})
                         .second;
        // Documents and compiled entries are hashed here whatever filesNow says. A File entry is
        // put off only if its address was new to unchecked_; a second one at the same address
        // would have no record there, so it is hashed now.
        if (!later && packHash(data) != load64(e + 32))
            return bad(std::string(name) + " does not match its checksum");
    }
    return true;
}

// The caller holds mutex_. The entry is dropped only after a match, so a damaged one reports the
// same fault each time it is asked for.
std::string Pack::checkLocked(std::map<const char*, Unchecked>::iterator it) const {
    const Unchecked u = it->second;
    const PackEntry& e = entries_.find(u.name)->second;
    if (packHash(e.data) != u.hash)
        return path_ + ": damaged pack: entry " + std::to_string(u.index) + ": " +
               std::string(u.name) + " does not match its checksum";
    unchecked_.erase(it);
    return "";
}

// The lookup goes by the start address alone, so data must be the view an entry holds: a copy of
// the bytes, or a part starting further in, counts as nothing to check.
std::string Pack::check(std::string_view data) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = unchecked_.find(data.data());
    return it == unchecked_.end() ? "" : checkLocked(it);
}

std::string Pack::checkRest() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // In the order of the index, as an opening check would meet them.
    std::vector<std::map<const char*, Unchecked>::iterator> order;
    // The map is ordered by address, hence the sort by index. Erasing one element of a std::map
    // leaves the other iterators valid, so checkLocked may erase while this list is walked.
    for (auto it = unchecked_.begin(); it != unchecked_.end(); ++it) order.push_back(it);
    std::sort(order.begin(), order.end(),
              [](const auto& a, const auto& b) { return a->second.index < b->second.index; });
    for (auto it : order)
        if (std::string why = checkLocked(it); !why.empty()) return why;
    return "";
}

std::shared_ptr<const Pack> Pack::fromBytes(std::string_view bytes, const std::string& name,
                                            std::shared_ptr<const void> owner, std::string& error,
                                            bool filesNow) {
    // The constructor is private, which rules out make_shared.
    std::shared_ptr<Pack> pack(new Pack);
    pack->path_ = name;
    // The entries are views into the owner's bytes, so the pack holds a share of it for its whole
    // life.
    pack->owner_ = std::move(owner);
    std::string why;
    if (!pack->read(bytes, filesNow, why)) {
        error = name + ": " + why;
        return nullptr;
    }
    return pack;
}

// The pointer stays good as long as the pack does.
const PackEntry* Pack::find(const std::string& name) const {
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : &it->second;
}

std::string writePack(const std::map<std::string, PackEntry>& entries) {
    std::string index, names, data;
    std::uint64_t namesStart = kPackHeaderSize + entries.size() * kPackEntrySize;
    std::uint64_t namesSize = 0;
    // Offsets in the index count from the start of the pack, so the size of all names must be
    // known before the first entry is written. With entries "a" and "bc", the names start at 32 +
    // 2 * 40 = 112, "bc" lies at 114, and the names take 2 + 3 = 5 bytes.
    for (const auto& [name, e] : entries) namesSize += name.size() + 1;
    std::uint64_t dataStart = namesStart + namesSize;
    // The map hands out names in ascending order, the order read insists on.
    for (const auto& [name, e] : entries) {
        // Each entry's data starts on an 8-byte boundary.
        while (data.size() % 8) data.push_back('\0');
        index.push_back(static_cast<char>(e.kind));
        index.append(3, '\0');
        put32(index, static_cast<std::uint32_t>(name.size()));
        put64(index, namesStart + names.size());
        put64(index, dataStart + data.size());
        put64(index, e.data.size());
        put64(index, packHash(e.data));
        names.append(name).push_back('\0');
        data.append(e.data).push_back('\0');
    }
    std::string out(kPackMagic, 8);
    put32(out, static_cast<std::uint32_t>(entries.size()));
    put32(out, 0);
    put64(out, dataStart + data.size());
    // The index and names are hashed as one run, just as they lie in the pack and as read hashes
    // them.
    put64(out, packHash(index + names));
    return out + index + names + data;
}

}  // namespace qv
