#include "IniDocument.h"

#include "engine/common/text/TextTools.h"
#include "engine/platform/PlatFile.h"

#include <fstream>

namespace {

constexpr size_t kMaxLineBytes = 2048;
constexpr std::string_view kCommentMarks = "#*;";
const std::string kLineEnd = "\r\n";

bool fits(std::string_view line) {
    return line.size() < kMaxLineBytes || (line.size() == kMaxLineBytes && line.ends_with(kLineEnd));
}

} // namespace

IniDocument::Line::Line(std::string bytes) : text(std::move(bytes)) {
    const std::string_view content = ascii::trim(text);
    if (content.empty() || kCommentMarks.find(content.front()) != content.npos)
        return;
    if (content.front() == '[') {
        if (content.back() == ']') {
            kind = Kind::Section;
            name = ascii::trim(content.substr(1), " \t\r]");
        }
    } else if (const size_t equals = content.find('='); equals != content.npos && equals > 0) {
        kind = Kind::Key;
        name = ascii::trim(content.substr(0, equals));
        value = ascii::trim(content.substr(equals + 1));
    }
}

bool IniDocument::Line::is(Kind wanted, std::string_view wantedName) const {
    return kind == wanted && ascii::equalNoCase<char>(name, ascii::trim(wantedName));
}

std::optional<IniDocument> IniDocument::read(const std::filesystem::path& path) {
    IniDocument document;
    document.m_path = path;
    std::ifstream file(path, std::ios::binary);
    if (std::error_code error; !file && std::filesystem::exists(path, error))
        return std::nullopt;
    for (std::string line; std::getline(file, line);) {
        line += file.eof() ? kLineEnd : "\n";
        if (!fits(line))
            return std::nullopt;
        document.m_lines.emplace_back(line);
    }
    return file.bad() ? std::nullopt : std::optional(std::move(document));
}

bool IniDocument::hasKeyOutsideSections() const {
    const auto first = std::ranges::find_if(m_lines, [](const Line& line) { return line.kind != Line::Kind::Other; });
    return first != m_lines.end() && first->kind == Line::Kind::Key;
}

std::vector<std::string> IniDocument::sections() const {
    std::vector<std::string> names;
    for (const Line& line : m_lines) {
        if (line.kind == Line::Kind::Section)
            names.push_back(line.name);
    }
    return names;
}

std::optional<std::string> IniDocument::value(std::string_view section, std::string_view key) const {
    const auto range = findSection(section);
    if (!range)
        return std::nullopt;
    const size_t at = findKey(*range, key);
    return at < range->end ? std::optional(m_lines[at].value) : std::nullopt;
}

bool IniDocument::set(std::string_view section, std::string_view key, std::string_view value) {
    const std::string header = "[" + std::string(ascii::trim(section)) + "]";
    const std::string entry = std::string(ascii::trim(key)) + "=" + std::string(value);
    const Line line(entry + kLineEnd);
    const auto isOneLine = [](const std::string& text) {
        return text.find('\n') == text.npos && text.size() + kLineEnd.size() < kMaxLineBytes;
    };
    if (!isOneLine(header) || !isOneLine(entry) || !line.is(Line::Kind::Key, key))
        return false;

    const auto range = findSection(section);
    if (!range) {
        m_lines.emplace_back(header + kLineEnd);
        m_lines.push_back(line);
    } else if (const size_t at = findKey(*range, key); at < range->end) {
        m_lines[at] = Line(m_lines[at].name + "=" + std::string(value) + kLineEnd);
    } else {
        m_lines.insert(m_lines.begin() + at, line);
    }
    m_modified = true;
    return true;
}

bool IniDocument::remove(std::string_view section, std::optional<std::string_view> key) {
    const auto range = findSection(section);
    if (!range)
        return false;
    const auto end = m_lines.begin() + range->end;
    const auto doomed = [&](const Line& line) {
        return key ? line.is(Line::Kind::Key, *key) : line.kind != Line::Kind::Other;
    };
    m_lines.erase(std::remove_if(m_lines.begin() + range->begin, end, doomed), end);
    m_modified = true;
    return true;
}

bool IniDocument::save() {
    if (!m_modified)
        return true;
    std::string content;
    for (const Line& line : m_lines)
        content += line.text;

    const std::filesystem::path temporary = m_path.string() + "_tmp";
    PlatStream* file = PlatFileCreate(temporary);
    const bool written = PlatFileWrite(file, content.data(), content.size()) == content.size() && PlatFileFlush(file);
    std::error_code error;
    if (const auto status = std::filesystem::status(m_path, error); !error)
        std::filesystem::permissions(temporary, status.permissions(), error);
    if (PlatFileClose(file) && written) {
        std::filesystem::rename(temporary, m_path, error);
        m_modified = static_cast<bool>(error);
    }
    PlatFileDelete(temporary);
    return !m_modified;
}

std::optional<IniDocument::Range> IniDocument::findSection(std::string_view name) const {
    const auto header =
        std::ranges::find_if(m_lines, [&](const Line& line) { return line.is(Line::Kind::Section, name); });
    if (header == m_lines.end())
        return std::nullopt;
    const auto end = std::ranges::find(header + 1, m_lines.end(), Line::Kind::Section, &Line::kind);
    return Range{static_cast<size_t>(header - m_lines.begin()), static_cast<size_t>(end - m_lines.begin())};
}

size_t IniDocument::findKey(Range section, std::string_view key) const {
    size_t at = section.begin;
    while (at < section.end && !m_lines[at].is(Line::Kind::Key, key))
        ++at;
    return at;
}
