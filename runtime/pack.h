// A packed asset library: the documents, pictures, sounds and level files of one asset
// folder in a single indexed file, written at build time after every check has passed and
// read where it lies (a front end maps the file: platform/common/pack_file.h). The format is
// documented in docs/assets.md.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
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
    static std::shared_ptr<const Pack> fromBytes(std::string_view bytes, const std::string& name,
                                                 std::shared_ptr<const void> owner,
                                                 std::string& error);

    const std::string& path() const { return path_; }
    // The entry of a path relative to the library folder (lexically normal); null if none.
    const PackEntry* find(const std::string& name) const;
    const std::map<std::string, PackEntry, std::less<>>& entries() const { return entries_; }

  private:
    Pack() = default;
    bool read(std::string_view bytes, std::string& why);

    std::string path_;
    std::shared_ptr<const void> owner_;
    std::map<std::string, PackEntry, std::less<>> entries_;
};

// Builds the bytes of a pack from (name -> entry) pairs, names relative to the library
// folder. Entry data need not outlive the call.
std::string writePack(const std::map<std::string, PackEntry>& entries);

}  // namespace qv
