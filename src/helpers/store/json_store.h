// The JSON store: one JSON document per file in the data folder
// (<app data base>/Velmora/data), written whole through a temporary file.
//
// Values, parsing and the stored layout are helpers/json/json.h; the data
// folder sits in helpers/log/app_dir.h's app folder.
//
// Any thread: nothing here keeps state between calls (the buffer save_json
// reuses is the thread's own). Nothing locks a file
// either: two saves of one name at once are not guarded against, so each
// data file is saved from one thread (the tools save on the main thread).
// Loading never fails: it falls back to the caller's default. Saving throws
// on failure and leaves the old file whole.
#ifndef QV_HELPERS_STORE_JSON_STORE_H_
#define QV_HELPERS_STORE_JSON_STORE_H_

#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "helpers/json/json.h"

namespace helpers {

// The path of `name` in the data folder, creating the folder (and its
// parents) every time it is missing. Throws
// std::filesystem::filesystem_error when the folder cannot be created.
std::filesystem::path data_path(std::string_view name);

// The value stored in `name`, or `def` when the file is missing, empty,
// unreadable, a folder, not UTF-8, starts with a byte-order mark, nests
// too deep, or is not JSON. The file is never touched. Never throws.
Json load_json(std::string_view name, Json def);

// `path`, or, when that is a symbolic link, the file the chain of links
// ends at (which need not exist yet). Any thread. Throws
// std::filesystem::filesystem_error (a loop of links among them).
std::filesystem::path link_target(const std::filesystem::path& path);

// The file a save of `name` replaces: link_target(data_path(name)). Saving
// there keeps a link into, say, a synced folder working.
std::filesystem::path save_target(std::string_view name);

// Writes `value` to `name` in the stored layout through a temporary file
// beside save_target(name) with ".tmp" appended, which then replaces that
// file in one step; a link stays a link. Throws (std::system_error or
// std::filesystem::filesystem_error) when anything fails; the old file then
// keeps its content.
void save_json(std::string_view name, const Json& value);

// save_json of a value whose stored text (dump_json) is `text`, made by
// the caller: the same temporary file, flushes and replace.
void save_json_text(std::string_view name, std::string_view text);

// Removes the temporary file a save of `name` left when it was cut short
// (the program killed part way), so that none lies about until the next
// save. A tool calls it once as it loads. Only a plain file or a link of
// that name is removed; failures are ignored. Never throws.
void remove_stale_tmp(std::string_view name);

// One line for the page that says, in Arabic, that saving failed and why
// (full disk, no permission, or another fault of the file), and that what
// the user did stays and is saved again with the next change. `error` is
// what save_json or keep_aside threw. `brief` leaves out the second
// sentence, for a narrow window.
std::string save_failure_text(const std::exception& error, bool brief = false);

// Copies the file at `file` (through a link, the file it leads to), when
// it exists, to `file`.bad beside it (or `file`.bad.1, .bad.2, ... so an
// earlier copy is never overwritten). Called before a write replaces a
// file that could not be read as it was. Throws when the copy fails (a
// FIFO or a folder cannot be copied), so that the write never runs. Any
// thread. Gives the copy's path, or an empty path when there was no file.
std::filesystem::path keep_aside_file(const std::filesystem::path& file);

// keep_aside_file of the data file `name`: a tool calls it before its first
// save replaces a file it could not read as it was.
std::filesystem::path keep_aside(std::string_view name);

}  // namespace helpers

#endif  // QV_HELPERS_STORE_JSON_STORE_H_
