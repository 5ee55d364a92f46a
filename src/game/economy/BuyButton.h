#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace petrun::engine {
class Button;
class Image;
class Text;
}  // namespace petrun::engine

/// The buy button of a shop row or a lives offer: its price, its tap and its look.
namespace petrun::game::buy_button {

/// Clears the button's other listeners, binds `onTap` and shows `price`. Null parts are skipped.
void bind(engine::Button* button, engine::Text* priceText, int32_t price, std::function<void()> onTap);
/// The `affordable` sprite while the balance reaches `price`, else `tooDear`.
void showAffordability(engine::Image* background, int32_t price, const std::string& affordable, const std::string& tooDear);

}  // namespace petrun::game::buy_button
