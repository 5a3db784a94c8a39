/*
 * Keeps one table of layer names for the whole process and turns names into layer numbers and bit
 * masks. An empty string marks a layer without a name, and the lookups depend on that.
 */
#include "engine/physics/Layers.h"

#include <array>

#include "engine/runtime/Log.h"

namespace engine {
namespace {

std::array<std::string, Layers::kCount> MakeDefaults() {
    std::array<std::string, Layers::kCount> names;
    names[Layers::kDefault] = "Default";
    names[Layers::kIgnoreRaycast] = "Ignore Raycast";
    return names;
}

// Built on first use, so static initialisers in other files can already name layers.
std::array<std::string, Layers::kCount>& Table() {
    static std::array<std::string, Layers::kCount> names = MakeDefaults();
    return names;
}

}  // namespace

void Layers::Set(int layer, std::string_view name) {
    if (layer < 0 || layer >= kCount) {
        LogWarning("Layers: layer " + std::to_string(layer) + " is out of range [0...31]; name '" +
            std::string(name) + "' not set");
        return;
    }
    Table()[static_cast<std::size_t>(layer)] = std::string(name);
}

const std::string& Layers::Name(int layer) {
    static const std::string empty;
    if (layer < 0 || layer >= kCount) {
        return empty;
    }
    return Table()[static_cast<std::size_t>(layer)];
}

int Layers::NameToLayer(std::string_view name) {
    // Without this test an empty name would match the first unnamed layer, 1 in the default table.
    // A duplicated name gives its lowest layer.
    if (name.empty()) {
        return -1;
    }
    const auto& names = Table();
    for (int i = 0; i < kCount; ++i) {
        if (names[static_cast<std::size_t>(i)] == name) {
            return i;
        }
    }
    return -1;
}

int Layers::Mask(std::initializer_list<std::string_view> names) {
    // Unsigned, so layer 31 can be shifted in. Layers 0 and 2 together give 5.
    unsigned mask = 0;
    for (std::string_view n : names) {
        const int layer = NameToLayer(n);
        if (layer < 0) {
            LogWarning("Layers: no layer is named '" + std::string(n) + "'");
            continue;
        }
        mask |= 1u << static_cast<unsigned>(layer);
    }
    return static_cast<int>(mask);
}

void Layers::ResetNames() {
    Table() = MakeDefaults();
}

}  // namespace engine
