#include "platform/common/pack_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "runtime/safe_input.h"

namespace qv {

namespace {

struct Mapping {
    void* at = nullptr;
    std::size_t size = 0;
    ~Mapping() {
        if (at) munmap(at, size);
    }
};

// The file mapped whole, or null with `error`.
std::shared_ptr<Mapping> mapFile(const std::string& path, std::string& error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<Mapping> {
        error = path + ": " + why;
        return nullptr;
    };
    // O_NONBLOCK: a FIFO named like a pack is refused below instead of waited on.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return fail(std::strerror(errno));
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail("not a regular file");
    }
    auto map = std::make_shared<Mapping>();
    if (st.st_size > 0) {
        void* m =
            mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        int saved = errno;
        ::close(fd);
        if (m == MAP_FAILED) return fail(std::string("cannot be mapped: ") + std::strerror(saved));
        map->at = m;
        map->size = static_cast<std::size_t>(st.st_size);
    } else {
        ::close(fd);
    }
    return map;
}

std::shared_ptr<const Pack> openPack(const std::shared_ptr<Mapping>& map, const std::string& path,
                                     std::string& error, bool filesNow = true) {
    std::string_view bytes(static_cast<const char*>(map->at), map->size);
    return Pack::fromBytes(bytes, path, map, error, filesNow);
}

}  // namespace

std::shared_ptr<const Pack> openPack(const std::string& path, std::string& error) {
    std::shared_ptr<Mapping> map = mapFile(path, error);
    return map ? openPack(map, path, error) : nullptr;
}

LoadResult loadLibraryPackFile(const std::string& path, std::function<std::string()>* rest) {
    std::string error;
    std::shared_ptr<Mapping> map = mapFile(path, error);
    std::shared_ptr<const Pack> pack = map ? openPack(map, path, error, !rest) : nullptr;
    if (!pack) return {nullptr, printable(error)};
    LoadResult r = loadLibraryPack(pack);
    if (rest && r.library) {
        for (const ArtDef* art : firstScreenArts(*r.library))
            if (std::string why = pack->check(art->svg); !why.empty())
                return {nullptr, printable(why)};
        *rest = [pack] { return printable(pack->checkRest()); };
    }
    // What checking and loading touched is mostly not needed again soon (the pictures of
    // later screens). Let it go: what is drawn comes back from the page cache when touched.
    if (map->at) madvise(map->at, map->size, MADV_DONTNEED);
    return r;
}

}  // namespace qv
