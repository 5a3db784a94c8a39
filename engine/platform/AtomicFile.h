#pragma once
// Small files that must survive a crash at any moment: settings, the notification ledger.
#include <string>
#include <string_view>

namespace engine {

// Replaces the file at `path` with `bytes`. A process killed at any moment, or a power cut after the call
// returned true, leaves either the previous file or the new one, each whole: the bytes go to a temporary
// file of a fresh name in the same folder (`path`.tmp.XXXXXX), are synced, renamed over `path`, and the
// folder is synced so the rename itself sticks. The temporary is created exclusively and never through a
// link, so nothing planted in the folder (a file or a link of that name) is ever opened or written. The
// file is readable and writable by its owner only (0600). A missing folder (and its missing parents) is
// created for the owner alone (0700). Where the platform also keeps the folder elsewhere (a browser page's storage), the new file is
// handed on to it (PersistentFolder::Changed) before the call returns true. On failure returns false, puts a reason in `error` (when given) and leaves the previous file as
// it was.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// The names one replacement works with, worked out once for a file that is replaced again and again (the
// settings, about once a second while a timer runs): replacing it through them allocates nothing unless
// the folder has to be made or something fails.
struct AtomicFileNames {
    AtomicFileNames() = default;
    explicit AtomicFileNames(std::string path);
    std::string path;
    // `path`.tmp.XXXXXX: the last characters are filled anew for each replacement, in place.
    mutable std::string tmp;
    std::string folder;  // ParentDir(path)
};
bool ReplaceFileAtomically(const AtomicFileNames& names, std::string_view bytes, std::string* error = nullptr);

// Removes what a run killed in the middle of a replacement left behind: `path`.tmp.XXXXXX, and the fixed
// `path`.tmp of older builds. Only plain files are removed; anything else of those names (a link, a
// folder) is left as it is. Called once when a replaced file is first read.
void RemoveLeftoverTemporaries(const AtomicFileNames& names);

// Makes `folder` and its missing parents, each readable by its owner only (0700); folders that exist are
// left as they are. False, with a reason in `error`, when one cannot be made.
bool MakeOwnFolders(const std::string& folder, std::string* error = nullptr);

enum class ReadResult {
    kRead,     // `out` holds the whole file
    kMissing,  // no such file (a first run)
    kFailed,   // it is there but cannot be read (permissions, a folder in its place, I/O error)
};

// Reads the whole file at `path` into `out` (cleared first). `error` gets a reason for kFailed.
ReadResult ReadWholeFile(const std::string& path, std::string& out, std::string* error = nullptr);

// The folder part of `path` ("." for a bare file name).
std::string ParentDir(const std::string& path);

}  // namespace engine
