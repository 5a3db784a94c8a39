#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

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
    // One fixed temporary name: a copy left behind by a killed run is simply truncated by the next save
    // instead of piling up.
    tmp = path + ".tmp";
    folder = ParentDir(path);
}

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
    return ReplaceFileAtomically(AtomicFileNames(path), bytes, error);
}

bool ReplaceFileAtomically(const AtomicFileNames& names, std::string_view bytes, std::string* error) {
    const std::string& path = names.path;
    const std::string& tmp = names.tmp;
    const std::string& dir = names.folder;
    struct stat folder {};
    if (::stat(dir.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (ec) {
            if (error != nullptr) {
                *error = "cannot create folder " + dir + ": " + ec.message();
            }
            return false;
        }
    }

    // The player's own: nobody else on the device reads it. A temporary left by an older build may still
    // be open to others, and O_CREAT keeps an existing file's mode, so the mode is set either way.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        SetError(error, "cannot create", tmp, errno);
        return false;
    }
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
