// The data folder in a browser page: the page's files live in memory; the folder is mounted on the
// browser's IndexedDB (IDBFS), loaded from it before anything reads it and written back after each change.
// One write-back runs at a time; a change during one is taken by one more after it. Each write-back is one
// IndexedDB transaction that writes each changed file whole, so the stored settings are the old ones or the
// new ones, never a mix; a write-back reports success only once its transaction has committed.
#include "engine/platform/PersistentFolder.h"

#include <emscripten/emscripten.h>

#include <string>
#include <utility>

#include "engine/runtime/Log.h"

// The browser's side, in JavaScript: a failure's text goes to `message` (256 bytes) before the game hears of
// it through lurkabout_folder_loaded or lurkabout_folder_stored.

// Mounts `folder` on the browser's storage and loads what it holds.
EM_JS(void, lurkabout_mount_folder, (const char* folder, char* message), {
    var path = UTF8ToString(folder);
    var fail = function(err) {
        stringToUTF8(String(err.message || err.name || err.errno || err), message, 256);
        _lurkabout_folder_loaded(1);
    };
    try {
        FS.mkdirTree(path);
        FS.mount(IDBFS, {}, path);
    } catch (err) {
        fail(err);
        return;
    }
    FS.syncfs(true, function(err) {
        if (err) {
            fail(err);
        } else {
            _lurkabout_folder_loaded(0);
        }
    });
});
// Writes the mounted folders back to the browser's storage.
EM_JS(void, lurkabout_store_folder, (char* message), {
    FS.syncfs(false, function(err) {
        if (err) {
            stringToUTF8(String(err.message || err.name || err.errno || err), message, 256);
        }
        _lurkabout_folder_stored(err ? 1 : 0);
    });
});

namespace engine {
namespace {

struct Storage {
    std::string folder;
    std::function<void()> ready;
    bool loaded = false;    // mounted and loaded: write-backs may replace what is stored
    bool storing = false;   // a write-back is under way
    bool again = false;     // a change came during it
    bool failing = false;   // the last write-back failed (said once until one succeeds)
    bool sayStored = false; // log a line once nothing is left to store
    char message[256] = {};
};

Storage& State() {
    static Storage s;
    return s;
}

void StartStoring() {
    Storage& s = State();
    s.storing = true;
    s.again = false;
    lurkabout_store_folder(s.message);
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void lurkabout_folder_loaded(int failed) {
    Storage& s = State();
    if (failed != 0) {
        // What cannot be read may still hold the player's progress: nothing is written over it this run.
        LogWarning("Storage: " + s.folder + " cannot be loaded from the browser's storage (" + s.message +
                   "); this run keeps its progress in the page only");
    } else {
        s.loaded = true;
    }
    std::function<void()> ready = std::move(s.ready);
    ready();
}

extern "C" EMSCRIPTEN_KEEPALIVE void lurkabout_folder_stored(int failed) {
    Storage& s = State();
    s.storing = false;
    if (failed != 0) {
        if (!s.failing) {
            LogWarning("Storage: " + s.folder + " could not be written to the browser's storage (" + s.message +
                       "); trying again at the next save");
        }
        s.failing = true;
    } else if (s.failing) {
        Log("Storage: " + s.folder + " is in the browser's storage again");
        s.failing = false;
    }
    if (s.again) {
        StartStoring();
    } else if (s.sayStored && !s.failing) {
        s.sayStored = false;
        Log("Storage: " + s.folder + " stored");
    }
}

void PersistentFolder::Mount(const std::string& folder, std::function<void()> ready) {
    Storage& s = State();
    if (folder.empty() || folder.front() != '/') {
        ready();
        return;
    }
    s.folder = folder;
    s.ready = std::move(ready);
    lurkabout_mount_folder(folder.c_str(), s.message);
}

void PersistentFolder::Changed() {
    Storage& s = State();
    if (!s.loaded) {
        return;
    }
    if (s.storing) {
        s.again = true;
        return;
    }
    StartStoring();
}

}  // namespace engine

namespace engine {

void PersistentFolder::SayWhenStored() {
    Storage& s = State();
    if (!s.loaded) {
        return;
    }
    if (s.storing || s.failing) {
        // The write-back under way (or the next one, after a failure) says it.
        s.sayStored = true;
        if (!s.storing) {
            StartStoring();
        }
        return;
    }
    Log("Storage: " + s.folder + " stored");
}

}  // namespace engine
