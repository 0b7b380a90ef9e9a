#pragma once
// Texts from outside (a remote catalogue, a server) held to a length the game can show and log.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// `text` when it has at most `maxBytes` bytes; else its first `maxBytes` bytes or fewer, cut
// between two characters (never inside a UTF-8 sequence), followed by "…".
std::string BoundedText(std::string_view text, std::size_t maxBytes);

}  // namespace engine
