// A packed asset library: the documents, pictures, sounds and level files of one asset
// folder in a single indexed file, written at build time after every check has passed and
// read back with one mmap. The format is documented in docs/assets.md.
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
    enum class Kind : std::uint8_t { File = 0, Document = 1 };
    Kind kind = Kind::File;
    std::string_view data;  // followed in the mapping by one NUL byte
};

// An open pack: the whole file mapped read-only, each entry checked against its checksum.
class Pack {
  public:
    ~Pack();
    Pack(const Pack&) = delete;
    Pack& operator=(const Pack&) = delete;

    // Maps and checks `path`; null with `error` ("path: what is wrong") when it is not a
    // whole, undamaged pack.
    static std::shared_ptr<const Pack> open(const std::string& path, std::string& error);
    // The same over bytes held in memory (tests); `bytes` must outlive the pack.
    static std::shared_ptr<const Pack> fromBytes(std::string_view bytes, const std::string& name,
                                                 std::string& error);

    const std::string& path() const { return path_; }
    // The entry of a path relative to the library folder (lexically normal); null if none.
    const PackEntry* find(const std::string& name) const;
    const std::map<std::string, PackEntry, std::less<>>& entries() const { return entries_; }

  private:
    Pack() = default;
    bool read(std::string_view bytes, std::string& why);

    std::string path_;
    void* map_ = nullptr;
    std::size_t mapSize_ = 0;
    std::map<std::string, PackEntry, std::less<>> entries_;
};

// Builds the bytes of a pack from (name -> entry) pairs, names relative to the library
// folder. Entry data need not outlive the call.
std::string writePack(const std::map<std::string, PackEntry>& entries);

}  // namespace qv
