#pragma once

namespace petrun::engine {
class GameObject;
}

namespace petrun::game {

/// The menu pop-ups' opening: the panel jumps to 0.8 of its size and grows back to full size
/// over 0.15 s of scaled time with a back ease-out.
void popInPanel(engine::GameObject& panel);

}  // namespace petrun::game
