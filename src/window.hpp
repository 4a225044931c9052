#pragma once

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/View.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>
#include <SFML/Window/ContextSettings.hpp>
#include <SFML/Window/VideoMode.hpp>
#include <SFML/Window/WindowStyle.hpp>

namespace tolvenkix {

inline constexpr const char* windowTitle = "TOLVENKIX";
// The window as it opens, and as the game goes back to it from fullscreen.
inline constexpr sf::Uint32 windowedStyle = sf::Style::Titlebar | sf::Style::Resize | sf::Style::Close;
[[nodiscard]] sf::VideoMode windowedMode();
// No depth or stencil buffer and no antialiasing: the game draws flat text only.
[[nodiscard]] sf::ContextSettings windowContext();

// The part of a window, as fractions of its size, that shows a picture of the given proportions
// at the largest size that fits, centred; the rest stays black. The whole window at the picture's
// own proportions, and for a window without an area.
[[nodiscard]] sf::FloatRect letterboxViewport(sf::Vector2u windowSize, sf::Vector2u pictureSize);

// The window's icon, the desktop icon's picture built into the program; empty only if it cannot be decoded.
[[nodiscard]] sf::Image windowIcon();

// The icon, and key presses without the keyboard's repeats: what every window the game makes gets.
void setUpWindow(sf::RenderWindow& window);
// The view at its proportions, as large as the window allows, with black bars around it.
void fitPictureToWindow(sf::RenderWindow& window, sf::View& view);

} // namespace tolvenkix
