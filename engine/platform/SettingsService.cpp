#include "engine/platform/SettingsService.h"

#include "engine/platform/PersistentFolder.h"
#include "engine/platform/SettingsStore.h"
#include "engine/runtime/Engine.h"

namespace engine {
namespace {

// Follows the service's lifetime, so a store can tell when the service has to be created again.
bool g_serviceExists = false;

void SaveOpenStore() {
    if (SettingsStore* store = SettingsStore::Current()) {
        store->Save();
    }
}

}  // namespace

SettingsService::SettingsService() {
    g_serviceExists = true;
    // Engine::Reset drops the hooks along with the services, so each new service adds its own.
    Engine::AddQuitHook(&SaveOpenStore);
}

SettingsService::~SettingsService() {
    g_serviceExists = false;
}

bool SettingsService::Exists() {
    return g_serviceExists;
}

void SettingsService::OnFrameEnd() {
    if (SettingsStore* store = SettingsStore::Current()) {
        store->Tick();
    }
}

void SettingsService::OnApplicationPause(bool paused) {
    if (paused) {
        SaveOpenStore();
        // Sent to the background (a hidden tab), the page may be ended without another word: its log says
        // when the browser holds what was just saved.
        PersistentFolder::SayWhenStored();
    }
}

void SettingsService::OnApplicationFocus(bool focused) {
    if (!focused) {
        SaveOpenStore();
    }
}

void SettingsService::OnApplicationQuit() {
    SaveOpenStore();
}

}  // namespace engine
