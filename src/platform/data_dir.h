// Where the programs' packed data (links.json, fonts, icons) is found: the
// one search the start-up code and the font loader both use.
//
// Any thread; never throws except std::bad_alloc.
#ifndef QV_PLATFORM_DATA_DIR_H_
#define QV_PLATFORM_DATA_DIR_H_

#include <filesystem>

namespace platform {

// The first folder that holds `marker` (a path relative to the folder),
// tried in this order: the executable's folder (the build tree, the
// Windows program folder); ../share/qorvane beside the executable's bin
// folder (an installed program, whatever prefix it was installed under);
// the data folder compiled in as the configured prefix's. When none holds
// it: the compiled-in folder if it exists, else the executable's folder.
// Reads the file system on every call.
std::filesystem::path find_data_dir(const std::filesystem::path& marker);

}  // namespace platform

#endif  // QV_PLATFORM_DATA_DIR_H_
