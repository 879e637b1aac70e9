// The tool's block in a hosts file, apart from the page that shows it: the
// markers around it, what it lists, the host names a user may type into
// it, and the text of the file with the block written or taken out.
//
// Pure functions of their arguments, on bytes: everything outside the
// tool's block passes through exactly as it was (other line ends, bytes
// that are not UTF-8); only the lines added use the system's hosts line
// end (platform::hosts_line_end). Nothing here touches a file or Tk.
// Any thread; nothing throws except std::bad_alloc.
#ifndef QV_TOOLS_DAILY_HOSTS_BLOCK_H_
#define QV_TOOLS_DAILY_HOSTS_BLOCK_H_

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tools_daily::hosts_block {

// The lines around the block. Every version wrote these: a block written
// by an earlier one is found, listed and removed by a later one.
inline constexpr std::string_view START = "# >>> Velmora blocker";
inline constexpr std::string_view END = "# <<< Velmora blocker";

// The prefixes each blocked domain is written with, in order.
inline constexpr std::array<std::string_view, 4> PREFIXES = {"", "www.", "m.",
                                                             "web."};

// `text` without every stretch from START to the nearest END after it,
// with one line end right after that END. Unpaired markers stay.
std::string strip_block(std::string_view text);

// The sorted, distinct host names of the first block in `text`, the
// "www." forms left out.
std::vector<std::string> listed(std::string_view text);

// The host names typed in `text`: pieces between white space of any kind
// (line breaks and Unicode spaces included) that hold a ".", lower-cased,
// without "https://", "http://", a path or a leading "www.", kept only
// when what remains is a valid host name (ASCII letters, digits and
// hyphens in dot-separated labels, not an address). The pieces that hold
// no such name go to `skipped`, when given, as typed.
std::vector<std::string> custom_sites(
    std::string_view text, std::vector<std::string>* skipped = nullptr);

// The domains to block: those of `presets` (each a list separated by
// single spaces) in order, then the sites typed in `typed` (as
// custom_sites gives them), each name once.
std::vector<std::string> domains(std::span<const std::string_view> presets,
                                 std::string_view typed);

// `text` with the tool's blocks replaced by one block of `domains` at the
// end, after one empty line.
std::string with_block(std::string_view text,
                       const std::vector<std::string>& domains);

}  // namespace tools_daily::hosts_block

#endif  // QV_TOOLS_DAILY_HOSTS_BLOCK_H_
