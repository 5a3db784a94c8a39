#pragma once
// The colours of a level's ground, walls, liquids and danger pads.
#include "engine/runtime/Math.h"

namespace game::content {

// The look of the level: a warm, bright palette that reads at a glance on a small screen.
namespace palette {
constexpr engine::Color FloorA = engine::Color::Hex(0xF3E9D2);
constexpr engine::Color FloorB = engine::Color::Hex(0xE9DCBF);
constexpr engine::Color FloorGrout = engine::Color::Hex(0xD2BF9C);
constexpr engine::Color Cliff = engine::Color::Hex(0x9C8466);
constexpr engine::Color CliffDeep = engine::Color::Hex(0x4A3C30);
constexpr engine::Color PitBottom = engine::Color::Hex(0x231B22);
constexpr engine::Color RaisedA = engine::Color::Hex(0xFFD88C);
constexpr engine::Color RaisedB = engine::Color::Hex(0xF8CB76);
constexpr engine::Color RaisedGrout = engine::Color::Hex(0xDDAA58);
constexpr engine::Color RaisedSideHigh = engine::Color::Hex(0xE2A955);
constexpr engine::Color RaisedSideLow = engine::Color::Hex(0xB97E35);
constexpr engine::Color RampLow = engine::Color::Hex(0xF4CF8A);
constexpr engine::Color RampHigh = engine::Color::Hex(0xFFD88C);
constexpr engine::Color WallTop = engine::Color::Hex(0x9DB3E0);
constexpr engine::Color WallSideHigh = engine::Color::Hex(0x6F83B8);
constexpr engine::Color WallSideLow = engine::Color::Hex(0x46557F);
constexpr engine::Color Water = engine::Color::Hex(0x3AA6F2);
constexpr engine::Color WaterLight = engine::Color::Hex(0x8FD3FF);
constexpr engine::Color WaterBank = engine::Color::Hex(0x2F6FA8);
constexpr engine::Color Lava = engine::Color::Hex(0xFF5A1A);
constexpr engine::Color LavaHot = engine::Color::Hex(0xFFC23A);
constexpr engine::Color LavaBank = engine::Color::Hex(0x8A2A12);
constexpr engine::Color Danger = engine::Color::Hex(0xE8412F);
constexpr engine::Color DangerDark = engine::Color::Hex(0xA8231A);
}  // namespace palette

}  // namespace game::content
