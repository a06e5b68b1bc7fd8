#include "platform/common/file_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace qv {

namespace {

namespace fs = std::filesystem;

std::string errorText(int err) {
    return std::strerror(err);
}

// A name as it may appear on one trace line, whatever it holds.
std::string quoted(const std::string& s) {
    return Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
}

struct ReadResult {
    enum class Kind { Missing, Damaged, Ok } kind = Kind::Missing;
    Json data;
    std::string why;  // for Damaged
};

ReadResult readStore(const std::string& path) {
    ReadResult r;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return r;
        r.kind = ReadResult::Kind::Damaged;
        r.why = "unreadable: " + errorText(errno);
        return r;
    }
    struct stat st {};
    std::string text;
    int err = ::fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EISDIR;
    bool ok = err == 0;
    while (ok) {
        char buf[8192];
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            err = errno;
            ok = false;
            break;
        }
        if (n == 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    r.kind = ReadResult::Kind::Damaged;
    if (!ok) {
        r.why = err == EISDIR ? "unreadable: not a file" : "unreadable: " + errorText(err);
        return r;
    }
    std::optional<Json> data = parseStore(text, r.why);
    if (!data) return r;
    r.kind = ReadResult::Kind::Ok;
    r.data = std::move(*data);
    return r;
}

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
    Json data = Json::parse(text, nullptr, false);
    if (data.is_discarded()) {
        why = "not JSON";
        return std::nullopt;
    }
    if (!data.is_object()) {
        why = "not a JSON object";
        return std::nullopt;
    }
    return data;
}

std::optional<std::string> storeText(const Json& data, std::string& why) {
    try {
        return data.dump() + "\n";
    } catch (const Json::exception&) {
        why = "a text value is not valid UTF-8";
        return std::nullopt;
    }
}

FileStores::FileStores(std::string folder, TraceSink* trace)
    : folder_(std::move(folder)), trace_(trace) {}

bool FileStores::validName(const std::string& name) {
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

void FileStores::trace(const std::string& text) const {
    if (trace_) trace_->line(text);
}

bool FileStores::refuse(const std::string& name) const {
    if (validName(name)) return false;
    trace("store name " + quoted(name) +
          " refused: only letters, digits, '_', '-' and '.' (not first) are allowed");
    return true;
}

void FileStores::moveAside(const std::string& name, const std::string& why) {
    std::string from = pathOf(name);
    std::string to = from + ".damaged";
    for (int n = 2; exists(to); ++n) to = from + ".damaged." + std::to_string(n);
    if (::rename(from.c_str(), to.c_str()) != 0) {
        trace("store " + name + " is damaged (" + why +
              ") and could not be moved aside: " + errorText(errno));
        return;
    }
    syncFolder(folder_);
    trace("store " + name + " is damaged (" + why + "); moved aside to " +
          fs::path(to).filename().string());
}

std::optional<Json> FileStores::load(const std::string& name) {
    if (refuse(name)) return std::nullopt;
    ReadResult r = readStore(pathOf(name));
    switch (r.kind) {
        case ReadResult::Kind::Missing:
            return std::nullopt;
        case ReadResult::Kind::Damaged:
            moveAside(name, r.why);
            return std::nullopt;
        case ReadResult::Kind::Ok:
            return std::move(r.data);
    }
    return std::nullopt;
}

std::optional<Json> FileStores::peek(const std::string& name) const {
    if (!validName(name)) return std::nullopt;
    ReadResult r = readStore(pathOf(name));
    if (r.kind != ReadResult::Kind::Ok) return std::nullopt;
    return std::move(r.data);
}

bool FileStores::save(const std::string& name, const Json& data) {
    if (refuse(name)) return false;
    auto fail = [&](const std::string& why) {
        trace("store " + name + " could not be saved: " + why);
        return false;
    };
    std::string why;
    std::optional<std::string> stored = storeText(data, why);
    if (!stored) return fail(why);
    const std::string& text = *stored;
    std::error_code ec;
    if (!folder_.empty()) fs::create_directories(folder_, ec);
    if (ec) return fail(folder_ + ": " + ec.message());

    // A stray temporary file from an interrupted save is simply written over.
    std::string tmp = tempPathOf(name);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(errorText(errno));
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
        return fail(errorText(err));
    }
    if (int e = syncFolder(folder_))
        return fail("the folder could not be flushed: " + errorText(e));
    return true;
}

void FileStores::remove(const std::string& name) {
    if (refuse(name)) return;
    ::unlink(tempPathOf(name).c_str());
    if (::unlink(pathOf(name).c_str()) != 0) {
        if (errno != ENOENT) trace("store " + name + " could not be removed: " + errorText(errno));
        return;
    }
    syncFolder(folder_);
}

}  // namespace qv
