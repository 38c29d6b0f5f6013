/*
 * Opens a path, judges the descriptor it got, and reads up to the size found at opening.
 * ReadRegularFile builds on OpenRegularFile and takes over its descriptor, which its Closer closes
 * on every way out.
 */
#include "engine/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kh {

Result<OpenedFile> OpenRegularFile(const std::filesystem::path& path) {
    // O_NONBLOCK lets the open of a FIFO return without a writer; O_NOCTTY keeps a terminal from
    // becoming the controlling one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return Error{"", "cannot read the file"};
    struct stat info {};
    const bool statted = ::fstat(fd, &info) == 0;
    if (!statted || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Error{"", statted ? "not a regular file" : "cannot read the file"};
    }
    return OpenedFile{fd, static_cast<std::uint64_t>(info.st_size)};
}

Result<std::string> ReadRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes) {
    auto opened = OpenRegularFile(path);
    if (!opened) return opened.error();
    const OpenedFile f = *opened;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{f.fd};
    if (f.size > maxBytes) return Error{"", "larger than " + std::to_string(maxBytes) + " bytes"};
    // Sized by what fstat gave, so bytes appended since are not read and the limit still holds.
    std::string bytes(static_cast<std::size_t>(f.size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(f.fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Error{"", "cannot read the file"};
        if (n == 0) break;  // it shrank meanwhile: judged as it now is
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

}  // namespace kh
