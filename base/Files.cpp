/*
 * Reads and replaces whole files through POSIX descriptors, makes names fit for use and prunes
 * folders. writeFile puts the content in a draft, renames it over the target only when writing and
 * closing both succeeded, and otherwise deletes it.
 */
#include "Files.h"

#include "Text.h"
#include "UniqueFd.h"

#include <algorithm>
#include <fcntl.h>
#include <vector>

namespace fs = std::filesystem;

namespace zr {
namespace {

bool writeAll(int fd, std::string_view content) {
    while (!content.empty()) {
        // write may take only part of the content, so the loop goes on with the rest.
        const ssize_t written = TEMP_FAILURE_RETRY(::write(fd, content.data(), content.size()));
        if (written <= 0)
            return false;
        content.remove_prefix(written);
    }
    return true;
}

} // namespace

std::optional<std::string> readFile(const fs::path& path) {
    const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file)
        return std::nullopt;
    std::string content;
    char block[16384];
    // Zero, the end of the file, ends the loop; an error is negative and so still enters the body.
    while (const ssize_t count = TEMP_FAILURE_RETRY(::read(file.get(), block, sizeof block))) {
        if (count < 0)
            return std::nullopt;
        content.append(block, count);
    }
    return content;
}

bool writeFile(const fs::path& path, std::string_view content, FileAccess access) {
    // The thread's id keeps concurrent writers off each other's draft. Being in the same folder,
    // it can be renamed in one step.
    const std::string draft = path.string() + "." + std::to_string(::gettid()) + ".tmp";
    const mode_t mode = access == FileAccess::OwnerOnly ? 0600 : 0666;
    UniqueFd file(::open(draft.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!file)
        return false;
    // Closing can report a late write error, so it comes before the rename. release() keeps
    // UniqueFd from closing again.
    if (writeAll(file.get(), content) && ::close(file.release()) == 0 && ::rename(draft.c_str(), path.c_str()) == 0)
        return true;
    ::unlink(draft.c_str());
    return false;
}

std::string safeFileName(std::string_view text) {
    std::string name = replaceAll(std::string(text), "..", "__");
    std::ranges::replace_if(
        name, [](unsigned char c) { return c == '/' || c == '\\' || c < ' '; }, '_');
    return name == "." ? "_" : name;
}

void keepNewestFiles(const fs::path& folder, std::string_view extension, std::size_t keep) {
    std::error_code ignored;
    std::vector<std::pair<fs::file_time_type, fs::path>> files;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) {
        if (entry.path().extension() == extension && entry.is_regular_file(ignored))
            files.emplace_back(entry.last_write_time(ignored), entry.path());
    }
    std::ranges::sort(files);
    // Adding avoids an unsigned wrap: 5 files with 3 to keep lose the first two, and 2 files lose
    // none.
    for (std::size_t i = 0; i + keep < files.size(); ++i)
        fs::remove(files[i].second, ignored);
}

} // namespace zr
