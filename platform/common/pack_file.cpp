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

}  // namespace

std::shared_ptr<const Pack> openPack(const std::string& path, std::string& error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<const Pack> {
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
    std::string_view bytes(static_cast<const char*>(map->at), map->size);
    return Pack::fromBytes(bytes, path, map, error);
}

LoadResult loadLibraryPackFile(const std::string& path) {
    std::string error;
    std::shared_ptr<const Pack> pack = openPack(path, error);
    if (!pack) return {nullptr, printable(error)};
    return loadLibraryPack(pack);
}

}  // namespace qv
