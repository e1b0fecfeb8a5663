/*
 * Implements file access, program versions, coordinate checks and text conversion. The version is
 * compiled into each program as an ELF note, and GetFileVersion finds it in another file by
 * searching for the same leading bytes. The text conversions all pass through convertOrReport,
 * which turns an exception into an empty result.
 */
#include "Utility.h"

#include "base/Files.h"

#include <algorithm>
#include <charconv>
#include <codecvt>
#include <elf.h>
#include <fstream>
#include <iostream>
#include <locale>

namespace zr {
namespace {

/// An ELF note. The linker puts notes near the start of the file, where GetFileVersion looks for it.
struct VersionNote {
    // Both sizes are multiples of 4, as the note format aligns its fields, so no padding is needed
    // between them.
    Elf64_Nhdr header{sizeof owner, sizeof version, NT_VERSION};
    char owner[8] = "Zerano ";
    char version[24] = {};

    // Copies no terminator; the zeros already in the array end the text. A version longer than 24
    // characters does not compile.
    constexpr VersionNote() { std::ranges::copy(std::string_view(kClientVersion), version); }
};

[[gnu::used, gnu::section(".note.zerano"), gnu::aligned(4)]] constexpr VersionNote kVersionNote;
constexpr std::size_t kNoteSearchBytes = 8192;

constexpr double kNoCoordinate = 10000;

bool isCoordinateTextInvalid(const char* text) {
    const std::string_view view = text ? text : "";
    double value = 0;
    // Text that is not a number leaves value at 0 and so counts as a position; only "null" in
    // lower case is special.
    std::from_chars(view.data(), view.data() + view.size(), value);
    return view.empty() || view == "null" || IsCoordinateInvalid(value);
}

template <typename Convert>
auto convertOrReport(Convert convert) {
    std::wstring_convert<std::codecvt_utf8<wchar_t>> converter;
    try {
        return convert(converter);
    } catch (const std::range_error& error) {
        std::cerr << error.what() << '\n';
        return decltype(convert(converter))();
    }
}

} // namespace

bool ReadFileToString(const std::filesystem::path& path, std::string& content) {
    // On failure content keeps what it held before.
    const auto read = readFile(path);
    if (read)
        content = *read;
    return read.has_value();
}

bool WriteStringToFile(const std::filesystem::path& path, std::string_view content) {
    return writeFile(path, content);
}

std::string GetFileVersion(const std::filesystem::path& path) {
    std::string head(kNoteSearchBytes, '\0');
    std::ifstream(path, std::ios::binary).read(head.data(), std::ssize(head));
    // Compares 20 bytes, the 12 of the header and the 8 of the owner. The header includes the size
    // of the version field, so changing that size hides the version of programs built earlier.
    const std::size_t note = head.find(reinterpret_cast<const char*>(&kVersionNote), 0, offsetof(VersionNote, version));
    // A missing file leaves the buffer all zeros and fails the first test.
    if (!head.starts_with(ELFMAG) || note == head.npos)
        return "0.0.0.0";
    return head.substr(note + offsetof(VersionNote, version), sizeof kVersionNote.version).c_str();
}

bool IsCoordinateInvalid(const char* longitude, const char* latitude) {
    return isCoordinateTextInvalid(longitude) || isCoordinateTextInvalid(latitude);
}

bool IsCoordinateInvalid(double value) {
    return value >= kNoCoordinate;
}

std::string WStringToUtf8(std::wstring_view text) {
    return convertOrReport([&](auto& converter) { return converter.to_bytes(std::wstring(text)); });
}

std::wstring Utf8ToWString(std::string_view text) {
    return convertOrReport([&](auto& converter) { return converter.from_bytes(std::string(text)); });
}

std::string WStringToAnsi(std::wstring_view text) {
    return WStringToUtf8(text);
}

std::wstring AnsiToWString(std::string_view text) {
    return Utf8ToWString(text);
}

std::string Utf8ToAnsi(std::string_view text) {
    return WStringToAnsi(Utf8ToWString(text));
}

std::string AnsiToUtf8(std::string_view text) {
    return WStringToUtf8(AnsiToWString(text));
}

} // namespace zr
