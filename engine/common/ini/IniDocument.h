#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// An INI file as its lines. A change touches only its own line, so comments and spacing survive.
class IniDocument {
public:
    /// None when the file is unreadable or has an over-long line. A missing file gives an empty document.
    static std::optional<IniDocument> read(const std::filesystem::path& path);

    bool hasKeyOutsideSections() const;
    std::vector<std::string> sections() const;
    std::optional<std::string> value(std::string_view section, std::string_view key) const;

    /// False for a line that could not be read back as it was meant.
    bool set(std::string_view section, std::string_view key, std::string_view value);
    /// Removes the key or, without one, the section. True when the section exists.
    bool remove(std::string_view section, std::optional<std::string_view> key);

    /// Replaces the file in one step, if anything has changed. A failure leaves it as it was.
    bool save();

    size_t nextSection = 0; ///< where an enumeration stands

private:
    struct Line {
        enum class Kind { Other, Section, Key };

        explicit Line(std::string bytes);
        bool is(Kind wanted, std::string_view wantedName) const;

        std::string text; ///< with its line end
        Kind kind = Kind::Other;
        std::string name;
        std::string value;
    };

    /// Line numbers: the header of a section, and the one behind its last line.
    struct Range {
        size_t begin;
        size_t end;
    };

    std::optional<Range> findSection(std::string_view name) const;
    size_t findKey(Range section, std::string_view key) const;

    std::filesystem::path m_path;
    std::vector<Line> m_lines;
    bool m_modified = false;
};
