/*
 * Replace chains the helpers here: a unique name, an exclusive create with write and fsync, then a
 * rename inside one folder. The name mark links it to Leftovers and RemoveLeftovers, which find
 * what an interrupted Replace left by that prefix. ReadRegular is the reading side and sorts its
 * failures by kind, and ReadAll narrows the answer to a bool.
 */
#include "engine/platform/durable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace engine::DurableFile {

namespace {

// Used both to build temporary names and to find them again: after a change here, files left under
// the old mark are no longer found.
constexpr const char* kTempMark = ".tmp-";

// Names the next temporary file of `path` into `out`, whose room the caller keeps.
void FreshTempPath(const std::filesystem::path& path, std::string& out) {
    // The process id keeps processes apart and the atomic counter keeps calls and threads apart.
    // The first save of "a.json" in process 4321 gives "a.json.tmp-4321-0", the next ends in "-1".
    static std::atomic<unsigned> counter{0};
    char digits[24];
    out.assign(path.native());
    out += kTempMark;
    out.append(digits, std::to_chars(digits, digits + sizeof digits, ::getpid()).ptr);
    out += '-';
    out.append(digits, std::to_chars(digits, digits + sizeof digits, counter++).ptr);
}

bool WriteAndFlushAt(const char* path, std::string_view bytes) {
    // O_EXCL makes an existing name, even a link, fail with EEXIST. The 0600 mode stays with the
    // file through the rename, so a replaced file ends up readable by its owner only.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t written = 0;
    while (written < bytes.size()) {
        // write may take fewer bytes than asked, so each round goes on from what is done. Empty
        // content skips the loop and still gives a flushed, empty file.
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        written += static_cast<size_t>(n);
    }
    // Kept in a variable so that close runs even when the sync failed; either failure makes the
    // whole write count as failed.
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

}  // namespace

bool WriteAndFlush(const std::filesystem::path& path, std::string_view bytes) {
    return WriteAndFlushAt(path.c_str(), bytes);
}

ReplaceResult Replace(const std::filesystem::path& path, std::string_view bytes, std::string& error,
                      bool stopBeforeRename) {
    // The temporary name is made in a buffer each thread keeps, and the folder is made only when
    // the file cannot be created for want of it: a save in steady play takes nothing from the heap.
    thread_local std::string tmp;
    FreshTempPath(path, tmp);
    bool written = WriteAndFlushAt(tmp.c_str(), bytes);
    // A missing folder means nothing was created, so the same name serves for the second try. If
    // the folder cannot be made either, that try fails and reports it.
    if (!written && errno == ENOENT && path.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        written = WriteAndFlushAt(tmp.c_str(), bytes);
    }
    if (!written) {
        // Copied first, since the remove below may change errno.
        const int reason = errno;
        std::error_code ec;
        std::filesystem::remove(tmp, ec);
        error = "cannot write " + tmp + ": " + std::strerror(reason);
        return ReplaceResult::WriteFailed;
    }
    if (stopBeforeRename) return ReplaceResult::StoppedBeforeRename;
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        const int reason = errno;
        error = "cannot replace " + path.string() + ": " +
                std::error_code(reason, std::system_category()).message();
        std::error_code ec;
        std::filesystem::remove(tmp, ec);
        return ReplaceResult::RenameFailed;
    }
    return ReplaceResult::Replaced;
}

std::vector<std::filesystem::path> Leftovers(const std::filesystem::path& path) {
    std::vector<std::filesystem::path> out;
    // A write still under way matches this prefix too, so look for leftovers only while no write
    // of the file is running.
    const std::string prefix = path.filename().string() + kTempMark;
    std::error_code ec;
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    std::filesystem::directory_iterator it(folder, ec);
    // A folder that cannot be opened gives an empty list; an error on the way ends the loop with
    // the names found so far.
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        std::error_code typeError;
        // symlink_status does not follow links, so a link with a matching name is left out.
        if (std::filesystem::is_regular_file(std::filesystem::symlink_status(it->path(), typeError)))
            out.push_back(it->path());
    }
    return out;
}

void RemoveLeftovers(const std::filesystem::path& path) {
    std::error_code ec;
    for (const auto& tmp : Leftovers(path)) std::filesystem::remove(tmp, ec);
}

ReadResult ReadRegular(const std::filesystem::path& path, std::string& out, std::string& error) {
    out.clear();
    // Non-blocking, so a FIFO in the file's place is never waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int reason = errno;
        if (reason == ENOENT) return ReadResult::Missing;
        error = "cannot read " + path.string() + ": " + std::strerror(reason);
        return ReadResult::Unreadable;
    }
    struct stat info {};
    // Asks the open descriptor, not the path, so the file checked is the one read below. A failing
    // fstat is reported as NotRegular too.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = path.string() + " is not a regular file";
        return ReadResult::NotRegular;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // The bytes read before the error stay in `out`; only Read means that it holds the
            // whole file.
            const int reason = errno;
            ::close(fd);
            error = "cannot read " + path.string() + ": " + std::strerror(reason);
            return ReadResult::Unreadable;
        }
        if (n == 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ReadResult::Read;
}

bool ReadAll(const std::filesystem::path& path, std::string& out) {
    std::string error;
    return ReadRegular(path, out, error) == ReadResult::Read;
}

std::filesystem::path FreeAsideName(const std::filesystem::path& path) {
    std::error_code ec;
    for (int n = 0;; ++n) {
        std::filesystem::path aside = path;
        aside += ".corrupt";
        if (n > 0) aside += "." + std::to_string(n);
        // Without following links, a dangling link also counts as a taken name.
        if (!std::filesystem::exists(std::filesystem::symlink_status(aside, ec))) return aside;
    }
}

}  // namespace engine::DurableFile
