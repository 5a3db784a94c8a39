#pragma once
// Names of the 32 object layers, so masks can be written as names instead of bit patterns. The table belongs
// to the project, not to a scene: Engine::Reset leaves it alone.
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class Layers {
  public:
    static constexpr int kCount = 32;
    // Layers with a fixed meaning: every object starts on kDefault; rays skip kIgnoreRaycast by default.
    static constexpr int kDefault = 0;
    static constexpr int kIgnoreRaycast = 2;

    // Names a layer (0–31). Out of range is logged and ignored; an empty name clears the entry.
    static void Set(int layer, std::string_view name);
    // The layer's name, empty when it has none (or is out of range).
    static const std::string& Name(int layer);
    // The layer with this name, or -1.
    static int NameToLayer(std::string_view name);
    // Mask with the bits of the named layers. Unknown names are logged and add nothing.
    static int Mask(std::initializer_list<std::string_view> names);
    // Mask with the bit of one layer (0 when out of range).
    static constexpr int Bit(int layer) {
        return layer >= 0 && layer < kCount ? static_cast<int>(1u << static_cast<unsigned>(layer)) : 0;
    }
    // Back to the two fixed names only.
    static void ResetNames();
};

}  // namespace engine
