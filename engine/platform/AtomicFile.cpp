#include "engine/platform/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>

#include "engine/platform/PersistentFolder.h"

namespace engine {
namespace {

void SetError(std::string* error, std::string_view what, const std::string& path, int err) {
    if (error != nullptr) {
        *error = std::string(what) + " " + path + ": " + std::strerror(err);
    }
}

bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

constexpr std::string_view kTmpInfix = ".tmp.";
constexpr std::size_t kSuffixLength = 6;

// A fresh ending for the temporary's name. It need not be secret: the exclusive create refuses any name
// that is already taken, and a taken one only costs another try.
void FillSuffix(std::string& tmp) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::uint64_t counter = 0;
    std::uint64_t x = (static_cast<std::uint64_t>(::getpid()) << 32) ^
                      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                      (++counter * 0x9E3779B97F4A7C15ull);
    // splitmix64's finaliser spreads the bits of the counter and the clock over the whole word.
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    x ^= x >> 31;
    for (std::size_t i = tmp.size() - kSuffixLength; i < tmp.size(); ++i) {
        tmp[i] = kAlphabet[x % (sizeof kAlphabet - 1)];
        x /= sizeof kAlphabet - 1;
    }
}

// Creates the temporary under a fresh name: never an existing file, never through a link planted there.
int CreateTemporary(std::string& tmp) {
    for (int attempt = 0; attempt < 64; ++attempt) {
        FillSuffix(tmp);
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int FsyncRetrying(int fd) {
    int rc;
    do {
        rc = ::fsync(fd);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

}  // namespace

std::string ParentDir(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    if (slash == 0) {
        return "/";
    }
    return path.substr(0, slash);
}

AtomicFileNames::AtomicFileNames(std::string p) : path(std::move(p)) {
    tmp = path + std::string(kTmpInfix) + std::string(kSuffixLength, 'X');
    folder = ParentDir(path);
}

bool MakeOwnFolders(const std::string& folder, std::string* error) {
    if (folder.empty() || IsFolder(folder)) {
        return true;
    }
    // Each missing folder on the way down, made by us and so for the player alone.
    for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && !(errno == EEXIST && IsFolder(part))) {
            SetError(error, "cannot create folder", part, errno == EEXIST ? ENOTDIR : errno);
            return false;
        }
        if (end == std::string::npos) {
            return true;
        }
    }
}

void RemoveLeftoverTemporaries(const AtomicFileNames& names) {
    const std::size_t slash = names.path.find_last_of('/');
    const std::string base = slash == std::string::npos ? names.path : names.path.substr(slash + 1);
    const std::string older = base + ".tmp";
    const std::string prefix = base + std::string(kTmpInfix);
    DIR* dir = ::opendir(names.folder.c_str());
    if (dir == nullptr) {
        return;
    }
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        const bool ours = name == older ||
                          (name.size() == prefix.size() + kSuffixLength && name.starts_with(prefix));
        struct stat st {};
        // Removing a name never follows it; still, only plain files are ours to remove.
        if (ours && ::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
            ::unlinkat(dirFd, entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
    return ReplaceFileAtomically(AtomicFileNames(path), bytes, error);
}

bool ReplaceFileAtomically(const AtomicFileNames& names, std::string_view bytes, std::string* error) {
    const std::string& path = names.path;
    std::string& tmp = names.tmp;
    const std::string& dir = names.folder;
    if (!MakeOwnFolders(dir, error)) {
        return false;
    }

    int fd = CreateTemporary(tmp);
    if (fd < 0) {
        SetError(error, "cannot create", tmp, errno);
        return false;
    }
    // The player's own: nobody else on the device reads it, whatever the process's umask.
    if (::fchmod(fd, 0600) != 0) {
        int err = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        SetError(error, "cannot set the mode of", tmp, err);
        return false;
    }
    if (!WriteAll(fd, bytes)) {
        int err = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        SetError(error, "cannot write", tmp, err);
        return false;
    }
    // Without this the rename can reach the disk before the data does, and a power cut leaves an empty file.
    if (FsyncRetrying(fd) != 0) {
        int err = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        SetError(error, "cannot sync", tmp, err);
        return false;
    }
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        SetError(error, "cannot close", tmp, err);
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        SetError(error, "cannot rename over", path, err);
        return false;
    }
    // The new file is in place from here on; syncing the folder only makes the rename survive a power cut,
    // and some file systems refuse to sync a folder at all, so a failure is not a failed save.
    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        FsyncRetrying(dirFd);
        ::close(dirFd);
    }
    // Where the platform keeps files elsewhere too (a browser's storage), the new file goes there now.
    PersistentFolder::Changed();
    return true;
}

ReadResult ReadWholeFile(const std::string& path, std::string& out, std::string* error) {
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A plain file where a folder of the path should be: there is no such file either.
        if (errno == ENOENT || errno == ENOTDIR) {
            return ReadResult::kMissing;
        }
        SetError(error, "cannot open", path, errno);
        return ReadResult::kFailed;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        out.reserve(static_cast<std::size_t>(st.st_size));
    }
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            int err = errno;
            ::close(fd);
            out.clear();
            SetError(error, "cannot read", path, err);
            return ReadResult::kFailed;
        }
        if (n == 0) {
            break;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ReadResult::kRead;
}

}  // namespace engine
