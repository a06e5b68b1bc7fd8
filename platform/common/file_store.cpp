#include "platform/common/file_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>

#include "runtime/safe_input.h"

namespace qv {

namespace {

namespace fs = std::filesystem;

std::string errorText(int err) {
    return std::strerror(err);
}

// A name as it may appear on one trace line, whatever it holds.
std::string jsonQuoted(const std::string& s) {
    return Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
}

struct ReadResult {
    enum class Kind { Missing, NoFolder, Damaged, Ok } kind = Kind::Missing;
    Json data;
    std::string why;  // for Damaged and NoFolder
};

ReadResult readStore(const std::string& path) {
    ReadResult r;
    // Non-blocking, so a FIFO put where the store belongs cannot hold the open; whatever is
    // not a regular file is refused before a byte is read.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    // ENOENT is the plain case of no store yet. ENOTDIR means a part of the path is not a folder,
    // so there is no store file to move aside; any other open error counts as damage.
    if (fd < 0) {
        if (errno == ENOENT) return r;
        if (errno == ENOTDIR) {
            r.kind = ReadResult::Kind::NoFolder;
            r.why = "not a folder";
            return r;
        }
        r.kind = ReadResult::Kind::Damaged;
        r.why = "unreadable: " + errorText(errno);
        return r;
    }
    struct stat st {};
    std::string text;
    int err = ::fstat(fd, &st) != 0 ? errno : 0;
    std::string why;
    if (!err && !S_ISREG(st.st_mode)) why = "unreadable: not a file";
    if (!err && why.empty() && st.st_size > static_cast<off_t>(kStoreLimit))
        why = "larger than " + sizeText(kStoreLimit);
    // Reads to end of file, not to st_size. One read adds at most 8192 bytes, so the text
    // overshoots the limit by no more than that before the loop ends.
    while (!err && why.empty()) {
        char buf[8192];
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            err = errno;
            break;
        }
        if (n == 0) break;
        text.append(buf, static_cast<size_t>(n));
        // A file that grows while it is read is held to the same limit.
        if (text.size() > kStoreLimit) why = "larger than " + sizeText(kStoreLimit);
    }
    ::close(fd);
    // Set ahead of the checks, so each early return below reports damage; only a parsed object
    // turns it into Ok.
    r.kind = ReadResult::Kind::Damaged;
    if (err) why = "unreadable: " + errorText(err);
    if (!why.empty()) {
        r.why = why;
        return r;
    }
    std::optional<Json> data = parseStore(text, r.why);
    if (!data) return r;
    r.kind = ReadResult::Kind::Ok;
    r.data = std::move(*data);
    return r;
}

// How many temporary names a save tries past folders that hold something.
constexpr int kTempNames = 8;

// lstat does not follow links, so a dangling symbolic link also counts as taken and moveAside will
// not rename over it.
bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Flushes a folder's entries (a rename or unlink in it) to the device.
int syncFolder(const std::string& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int err = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return err;
}

}  // namespace

std::optional<Json> parseStore(const std::string& text, std::string& why) {
    if (text.size() > kStoreLimit) {
        why = "larger than " + sizeText(kStoreLimit);
        return std::nullopt;
    }
    std::string error;
    std::optional<Json> data = parseJson(text, kJsonDepthLimit, error);
    if (!data) {
        // A syntax error's longer message is replaced by a fixed phrase; other messages from
        // parseJson pass through unchanged.
        why = error.rfind("not valid JSON", 0) == 0 ? "not JSON" : error;
        return std::nullopt;
    }
    if (!data->is_object()) {
        why = "not a JSON object";
        return std::nullopt;
    }
    return data;
}

std::optional<std::string> storeText(const Json& data, std::string& why) {
    std::string text;
    try {
        // dump throws on invalid UTF-8 instead of replacing it, so a save never alters a text
        // silently. The newline counts towards the limit: JSON of exactly kStoreLimit bytes is
        // refused.
        text = data.dump() + "\n";
    } catch (const Json::exception&) {
        why = "a text value is not valid UTF-8";
        return std::nullopt;
    }
    // What could not be read back is not written.
    if (text.size() > kStoreLimit) {
        why = "larger than " + sizeText(kStoreLimit);
        return std::nullopt;
    }
    return text;
}

FileStores::FileStores(std::string folder, TraceSink* trace)
    : CheckedStores(trace), folder_(std::move(folder)) {
    // A write past a file size limit (ulimit -f) would otherwise kill the game with SIGXFSZ;
    // ignored, it fails with EFBIG and takes the failed-save path like a full disk.
    static const bool ignored = [] { return std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR; }();
    (void)ignored;
}

bool FileStores::validName(const std::string& name) {
    // The leading dot rule also shuts out "." and ".."; with no slash allowed, "a/b" fails at its
    // second character while "a.b" passes.
    if (name.empty() || name[0] == '.') return false;
    for (char ch : name) {
        bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                  (ch >= '0' && ch <= '9') || ch == '_' || ch == '-' || ch == '.';
        if (!ok) return false;
    }
    return true;
}

std::string FileStores::pathOf(const std::string& name) const {
    return (fs::path(folder_) / (name + ".json")).string();
}

// Starts with a dot, which no store name does, so it never meets another store's file.
std::string FileStores::tempPathOf(const std::string& name) const {
    return (fs::path(folder_) / ("." + name + ".json.tmp")).string();
}

// True means the name was refused and traced; callers must then stop before building a path from
// it.
bool FileStores::refuse(const std::string& name) const {
    if (validName(name)) return false;
    trace("store name " + jsonQuoted(name) +
          " refused: only letters, digits, '_', '-' and '.' (not first) are allowed");
    return true;
}

void FileStores::moveAside(const std::string& name, const std::string& why) {
    StoreAside::Place files{
        [this](const std::string& file) { return exists((fs::path(folder_) / file).string()); },
        [this, &name](const std::string& file) -> std::optional<std::string> {
            if (::rename(pathOf(name).c_str(), (fs::path(folder_) / file).c_str()) != 0)
                return errorText(errno);
            syncFolder(folder_);
            return std::nullopt;
        }};
    aside_.keep(name, name + ".json", why, files);
}

std::optional<Json> FileStores::load(const std::string& name) {
    if (refuse(name)) return std::nullopt;
    ReadResult r = readStore(pathOf(name));
    switch (r.kind) {
        case ReadResult::Kind::Missing:
            return std::nullopt;
        case ReadResult::Kind::NoFolder:
            // Nothing of the store is there to keep: the folder's own path is taken.
            trace("store " + name + " cannot be read: the data folder " + jsonQuoted(folder_) +
                  " is not a folder");
            return std::nullopt;
        case ReadResult::Kind::Damaged:
            moveAside(name, r.why);
            return std::nullopt;
        case ReadResult::Kind::Ok:
            return std::move(r.data);
    }
    return std::nullopt;
}

void FileStores::setAside(const std::string& name, const std::string& why) {
    if (refuse(name) || !exists(pathOf(name))) return;
    moveAside(name, why);
}

std::optional<Json> FileStores::peek(const std::string& name) const {
    // Tests the name directly rather than through refuse, which would write a trace line.
    if (!validName(name)) return std::nullopt;
    ReadResult r = readStore(pathOf(name));
    if (r.kind != ReadResult::Kind::Ok) return std::nullopt;
    return std::move(r.data);
}

// `err` (an errno value, 0 when none applies) chooses the words the player is shown.
bool FileStores::saveFailed(const std::string& name, const std::string& why, int err) {
    trace("store " + name + " could not be saved: " + why);
    switch (err) {
        case ENOSPC:
        case EDQUOT:
            saveProblem_ = "the disk is full";
            break;
        case EROFS:
            saveProblem_ = "the disk is read-only";
            break;
        case EACCES:
        case EPERM:
            saveProblem_ = "the data folder may not be written";
            break;
        case ENOTDIR:
        case EEXIST:
            saveProblem_ = "the data folder is not a folder";
            break;
        case EIO:
            saveProblem_ = "the disk reported an error";
            break;
        case EFBIG:
            saveProblem_ = "the system's limit on file size was reached";
            break;
        default:
            saveProblem_ = err ? errorText(err) : why;
    }
    return false;
}

bool FileStores::save(const std::string& name, const Json& data) {
    if (refuse(name)) {
        saveProblem_ = "the store's name is not valid";
        return false;
    }
    std::string why;
    std::optional<std::string> stored = storeText(data, why);
    if (!stored) return saveFailed(name, why, 0);
    const std::string& text = *stored;
    std::error_code ec;
    if (!folder_.empty()) fs::create_directories(folder_, ec);
    if (ec) return saveFailed(name, jsonQuoted(folder_) + ": " + ec.message(), ec.value());

    // A stray temporary file from an interrupted save (or anything else at its path) goes
    // first, so the new one is always a fresh regular file. The name is ours: an empty folder
    // there goes too, and past one with something in it the save takes the next name.
    std::string tmp = tempPathOf(name);
    for (int n = 2;; ++n) {
        int e = ::unlink(tmp.c_str()) == 0 ? 0 : errno;
        if (e == EISDIR) e = ::rmdir(tmp.c_str()) == 0 ? 0 : errno;
        if (e == 0 || e == ENOENT) break;
        if ((e == ENOTEMPTY || e == EEXIST) && n <= kTempNames) {
            tmp = tempPathOf(name) + "." + std::to_string(n);
            continue;
        }
        return saveFailed(name, errorText(e), e);
    }
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        int e = errno;
        return saveFailed(name, errorText(e), e);
    }
    int err = 0;
    for (size_t done = 0; done < text.size() && !err;) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            err = errno;
        else
            done += static_cast<size_t>(n);
    }
    if (!err && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    if (!err && ::rename(tmp.c_str(), pathOf(name).c_str()) != 0) err = errno;
    if (err) {
        ::unlink(tmp.c_str());
        return saveFailed(name, errorText(err), err);
    }
    if (int e = syncFolder(folder_))
        return saveFailed(name, "the folder could not be flushed: " + errorText(e), e);
    saveProblem_.clear();
    return true;
}

void FileStores::remove(const std::string& name) {
    if (refuse(name)) return;
    ::unlink(tempPathOf(name).c_str());
    for (int n = 2; n <= kTempNames; ++n)
        ::unlink((tempPathOf(name) + "." + std::to_string(n)).c_str());
    if (::unlink(pathOf(name).c_str()) != 0) {
        if (errno != ENOENT) trace("store " + name + " could not be removed: " + errorText(errno));
        return;
    }
    syncFolder(folder_);
}

}  // namespace qv
