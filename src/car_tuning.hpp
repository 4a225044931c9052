#pragma once

namespace tolvenkix {

// The car the game builds, and where each race starts it: on the top straight, facing left.
inline constexpr float carMaxSpeed = 400.0f;
inline constexpr float carAcceleration = 30.0f;
inline constexpr float carTurnRate = 1.7f;
inline constexpr float carStartX = 1000.0f;
inline constexpr float carStartY = 80.0f;
// The heading, in radians, and the glyph's rotation, in degrees, are set apart and differ a little.
inline constexpr float carStartHeading = 3.13f;
inline constexpr float carStartGlyphRotation = 180.0f;

// The car is drawn as this short run of text.
inline constexpr const char* carGlyphText = "|:=:>";
inline constexpr unsigned carGlyphCharacterSize = 12;

// How much harder than it accelerates the car coasts, brakes and reverses.
inline constexpr float coastFactor = 3.0f;
inline constexpr float brakeFactor = 9.0f;
inline constexpr double reverseFactor = 1.5;

} // namespace tolvenkix
