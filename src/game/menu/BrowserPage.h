#pragma once

#include <string_view>

namespace petrun::engine {
class Engine;
}

namespace petrun::game {

/// Opens `address` in the system browser, outside the game. When the build has no address for
/// the page, the device no browser facility, or the system could not hand the address to a
/// browser, the player is told so on the message bar (with the address, to type by hand) and
/// the result is false.
bool openInBrowser(engine::Engine& engine, std::string_view address);

/// The message bar's word that no browser took `address`.
void sayNoBrowserFor(std::string_view address);

/// The app's store page (the update prompts' button), from the `storeLinkURL` setting.
bool openStoreLink(engine::Engine& engine);

}  // namespace petrun::game
