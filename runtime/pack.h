// A packed asset library: the documents, pictures, sounds and level files of one asset
// folder in a single indexed file, written at build time after every check has passed and
// read where it lies (a front end maps the file: platform/common/pack_file.h). The format is
// documented in docs/assets.md.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

inline constexpr char kPackMagic[8] = {'Q', 'V', 'P', 'A', 'C', 'K', '0', '1'};
inline constexpr std::size_t kPackHeaderSize = 32;
inline constexpr std::size_t kPackEntrySize = 40;

// The 64-bit checksum every entry and the index carry (against damage, not malice).
std::uint64_t packHash(std::string_view bytes);

struct PackEntry {
    // Compiled: the library the documents make, in the binary form a start reads instead of
    // parsing them (written and checked against the documents by the pack's build).
    enum class Kind : std::uint8_t { File = 0, Document = 1, Compiled = 2 };
    Kind kind = Kind::File;
    std::string_view data;  // followed in the mapping by one NUL byte
};

// A pack read from its bytes, each entry checked against its checksum.
class Pack {
  public:
    Pack(const Pack&) = delete;
    Pack& operator=(const Pack&) = delete;

    // Checks the bytes of the pack `name` (its path, for messages), which `owner` keeps alive
    // as long as the pack; null with `error` ("name: what is wrong") when they are not a
    // whole, undamaged pack.
    // With `filesNow` false, the entries of kind File (pictures, sounds, level files) are
    // bounded but not yet held to their checksums: check() and checkRest() do that, before
    // their bytes are used.
    static std::shared_ptr<const Pack> fromBytes(std::string_view bytes, const std::string& name,
                                                 std::shared_ptr<const void> owner,
                                                 std::string& error, bool filesNow = true);

    // "" when `data` is not an entry's bytes still unchecked or matches its checksum (once
    // checked, never again); else the one line "name: damaged pack: ...", as an opening
    // refusal says it.
    std::string check(std::string_view data) const;
    // The same for every entry still unchecked, in the pack's order; the first fault.
    std::string checkRest() const;

    const std::string& path() const { return path_; }
    // The entry of a path relative to the library folder (lexically normal); null if none.
    const PackEntry* find(const std::string& name) const;
    const std::map<std::string, PackEntry, std::less<>>& entries() const { return entries_; }

  private:
    Pack() = default;
    bool read(std::string_view bytes, bool filesNow, std::string& why);

    struct Unchecked {
        std::size_t index;  // in the pack, for the message
        std::string_view name;
        std::uint64_t hash;
    };
    std::string checkLocked(std::map<const char*, Unchecked>::iterator it) const;

    std::string path_;
    std::shared_ptr<const void> owner_;
    std::map<std::string, PackEntry, std::less<>> entries_;
    // File entries not yet held to their checksums, by the address of their bytes.
    mutable std::mutex mutex_;
    mutable std::map<const char*, Unchecked> unchecked_;
};

// Builds the bytes of a pack from (name -> entry) pairs, names relative to the library
// folder. Entry data need not outlive the call.
std::string writePack(const std::map<std::string, PackEntry>& entries);

}  // namespace qv
