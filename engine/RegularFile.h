#pragma once
// Content files read without trusting the path: a FIFO or a device swapped in after
// the path was checked would block the reader for ever (a FIFO waits for a writer)
// or feed it without end. The file is opened without blocking and judged by the
// descriptor actually opened; only a regular file is read. Every descriptor is
// close-on-exec, so no program the game starts inherits it.
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/Result.h"

namespace kh {

struct OpenedFile {
    int fd = -1;  // the caller closes it
    std::uint64_t size = 0;
};

// Errors: "cannot read the file", "not a regular file".
Result<OpenedFile> OpenRegularFile(const std::filesystem::path& path);
// The whole file, refused past `maxBytes` ("larger than N bytes") before any is read.
Result<std::string> ReadRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes);

}  // namespace kh
