// What the status menu and the About tab show of the update server's texts. A reply may
// hold megabytes, and laying a text out costs the main thread in its length (in the
// square of it for a text that runs on without a break); the Updater keeps them whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvessa {

inline constexpr std::size_t kShownVersionChars = 64;
inline constexpr std::size_t kShownNotesChars = 2000;
inline constexpr std::size_t kShownNotesLines = 20;

// The text as it is when it has at most `maxChars` characters (code points) and
// `maxLines` lines; else its start, ended with "…", with that many characters and
// lines at the most, the "…" included. Only the start of the text is read.
std::string shortened(std::string_view text, std::size_t maxChars, std::size_t maxLines = SIZE_MAX);

inline std::string shownVersion(std::string_view version) { return shortened(version, kShownVersionChars); }
inline std::string shownNotes(std::string_view notes) {
  return shortened(notes, kShownNotesChars, kShownNotesLines);
}

}  // namespace orvessa
