#pragma once
// The data folder as the platform keeps it. On the desktop a folder on disk is persistent as it is: a file
// replaced atomically (AtomicFile) is kept once the call returns. In a browser page the files live in
// memory, and the folder is mirrored in the browser's own storage: loaded from it before anything reads the
// folder, and written back after each replaced file, so progress survives a reload and a closed tab.
#include <functional>
#include <string>

namespace engine {

class PersistentFolder {
  public:
    // Makes `folder` persistent (empty: nothing to keep) and calls `ready` once its stored files are in
    // place; on the desktop at once, before returning. A folder that cannot be kept still works for the
    // run, said in one log line.
    static void Mount(const std::string& folder, std::function<void()> ready);
    // A file of a mounted folder was replaced, renamed or removed: hands the change to the platform's
    // storage. The stored copy moves from the whole old state to the whole new one, never a mix; a failure
    // is one log line, and the next change tries again.
    static void Changed();
    // Logs "Storage: <folder> stored" once every change so far is in the platform's storage (at once when
    // nothing is under way), so whoever ends the program knows it may go. Nothing on the desktop.
    static void SayWhenStored();
};

}  // namespace engine
