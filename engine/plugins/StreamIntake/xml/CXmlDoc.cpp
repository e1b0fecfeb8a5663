#include "CXmlDoc.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace intake {
namespace {

constexpr std::size_t kLongestName = 255;
constexpr std::string_view kSpace = " \t\n\r";
constexpr std::string_view kStops = "<>=\\/?!";

bool isSpace(char c) {
    return kSpace.find(c) != std::string_view::npos;
}

struct Entity {
    std::string_view text;
    char character;
};
constexpr Entity kEntities[] = {{"lt;", '<'}, {"amp;", '&'}, {"gt;", '>'}, {"apos;", '\''}, {"quot;", '"'}};

} // namespace

bool CXmlDoc::LoadDocument(const char* text) {
    return LoadDocument(text ? std::string_view(text) : std::string_view{});
}

bool CXmlDoc::LoadDocument(std::string_view text) {
    m_text = text;
    m_error.clear();
    m_elements.assign(1, Element{});
    m_elements.reserve(m_text.size() / 64 + 8);
    m_parent = m_current = m_child = 0;
    std::size_t scan = 0;
    const int root = parseElement(0, scan, 0);
    if (root > 0)
        m_elements[0].firstChild = static_cast<std::uint32_t>(root);
    return root > 0;
}

int CXmlDoc::fail(std::string_view message, std::string_view name) {
    // The element's name goes into the text whole, however long.
    std::string line(message);
    if (const auto at = line.find("%s"); at != std::string::npos)
        line.replace(at, 2, name);
    m_error += line;
    return -1;
}

std::optional<CXmlDoc::Token> CXmlDoc::token(std::size_t from) const {
    while (from < m_text.size() && isSpace(m_text[from]))
        ++from;
    if (from >= m_text.size())
        return std::nullopt;
    const char first = m_text[from];
    if (first == '"' || first == '\'') {
        const std::size_t close = m_text.find(first, from + 1);
        const std::size_t end = close == std::string::npos ? m_text.size() : close;
        return Token{from + 1, end - from - 1, true};
    }
    if (kStops.find(first) != std::string_view::npos)
        return Token{from, 1, false};
    std::size_t end = from;
    while (end < m_text.size() && !isSpace(m_text[end]) && kStops.find(m_text[end]) == std::string_view::npos)
        ++end;
    return Token{from, end - from, false};
}

bool CXmlDoc::matches(const Token& token, std::string_view name) const {
    std::string_view local(m_text.data() + token.start, token.length);
    if (const auto colon = local.rfind(':'); colon != std::string_view::npos)
        local.remove_prefix(colon + 1);
    if (local.empty() || !name.starts_with(local))
        return false;
    return name.size() == local.size() || std::string_view(" =/[").find(name[local.size()]) != std::string_view::npos;
}

std::string_view CXmlDoc::nameOf(const Element& element) const {
    const auto name = token(element.start + 1);
    return name ? std::string_view(m_text.data() + name->start, name->length) : std::string_view{};
}

std::size_t CXmlDoc::nextTag(std::size_t from) const {
    const std::size_t at = m_text.find('<', from);
    return at == std::string::npos ? m_text.size() : at;
}

int CXmlDoc::parseElement(std::uint32_t parent, std::size_t& scan, std::uint32_t depth) {
    if (depth > kMaxDepth)
        return fail("Elements nest too deep");
    const auto index = static_cast<std::uint32_t>(m_elements.size());
    m_elements.push_back({.parent = parent});
    const auto giveBack = [&](int result) {
        m_elements.resize(index);
        return result;
    };
    std::size_t end = 0;
    std::optional<Token> name;
    for (;;) {
        const std::size_t open = m_text.find('<', scan);
        if (open == std::string::npos)
            return giveBack(fail("No element tag follows"));
        scan = open;
        name = token(open + 1);
        if (!name)
            return giveBack(fail("Text ends inside a tag"));
        if (name->quoted)
            return giveBack(fail("Quote opens a tag name"));
        const char first = m_text[name->start];
        if (first == '/')
            return giveBack(0);
        std::string_view marker = ">";
        const bool named = first != '?' && first != '!' && name->length <= kLongestName;
        if (first == '?')
            marker = "?>";
        else if (first == '!' && name->start + 1 < m_text.size() && m_text[name->start + 1] == '[')
            marker = "]]>";
        else if (first == '!' && name->start + 1 < m_text.size() && m_text[name->start + 1] == '-')
            marker = "-->";
        end = m_text.find(marker, name->start + name->length);
        if (end == std::string::npos)
            return giveBack(fail("Tag is never closed"));
        if (named) {
            end += marker.size() - 1;
            break;
        }
        scan = end + marker.size();
    }
    Element element = m_elements[index];
    element.start = static_cast<std::uint32_t>(scan);
    element.startTagEnd = static_cast<std::uint32_t>(end);
    const std::string_view elementName(m_text.data() + name->start, name->length);
    if (m_text[end - 1] == '/') {
        element.contentEnd = static_cast<std::uint32_t>(end - 1);
        element.endTagEnd = static_cast<std::uint32_t>(end);
        element.after = static_cast<std::uint32_t>(nextTag(end));
        m_elements[index] = element;
        return static_cast<int>(index);
    }
    m_elements[index] = element;

    scan = end + 1;
    std::uint32_t previous = 0;
    for (;;) {
        if (m_text.find('<', scan) == std::string::npos)
            return giveBack(fail("Element %s has no end tag", elementName));
        const int child = parseElement(index, scan, depth + 1);
        if (child < 0)
            return giveBack(-1);
        if (child == 0)
            break;
        auto& link = previous == 0 ? m_elements[index].firstChild : m_elements[previous].nextSibling;
        link = static_cast<std::uint32_t>(child);
        previous = static_cast<std::uint32_t>(child);
        scan = m_elements[static_cast<std::size_t>(child)].endTagEnd + 1u;
    }
    m_elements[index].contentEnd = static_cast<std::uint32_t>(scan);
    const auto slash = token(scan + 1);
    if (!slash || m_text[slash->start] != '/')
        return giveBack(fail("Element %s needs its end tag", elementName));
    const auto closing = token(slash->end());
    // Both sides by their local part, whatever prefix the start tag has.
    const std::string_view localName = elementName.substr(elementName.rfind(':') + 1);
    if (!closing || closing->quoted || !matches(*closing, localName))
        return giveBack(fail("End tag does not match element %s", elementName));
    for (auto next = token(closing->end()); next; next = token(next->end())) {
        if (!next->quoted && m_text[next->start] == '>') {
            m_elements[index].endTagEnd = static_cast<std::uint32_t>(next->start);
            m_elements[index].after = static_cast<std::uint32_t>(nextTag(next->start));
            scan = next->start;
            return static_cast<int>(index);
        }
    }
    return giveBack(fail("End tag of element %s is cut short", elementName));
}

bool CXmlDoc::SeekElement(std::string_view name) {
    std::uint32_t candidate = m_current != 0 ? m_elements[m_current].nextSibling : m_elements[m_parent].firstChild;
    for (; candidate != 0; candidate = m_elements[candidate].nextSibling) {
        const auto tag = token(m_elements[candidate].start + 1);
        if (name.empty() || (tag && matches(*tag, name))) {
            m_current = candidate;
            m_parent = m_elements[candidate].parent;
            m_child = 0;
            return true;
        }
    }
    return false;
}

bool CXmlDoc::EnterElement() {
    if (m_current == 0)
        return false;
    m_parent = m_current;
    m_current = m_child;
    m_child = 0;
    return true;
}

bool CXmlDoc::LeaveElement() {
    if (m_parent == 0)
        return false;
    m_child = m_current;
    m_current = m_parent;
    m_parent = m_elements[m_parent].parent;
    return true;
}

QM2Result CXmlDoc::decode(std::size_t from, std::size_t to, std::span<char> buffer, std::size_t& size) const {
    if (from > to || to > m_text.size()) {
        if (!buffer.empty())
            buffer[0] = 0;
        return kCopyFailed;
    }
    const std::size_t needed = to - from + 1;
    if (buffer.size() < needed || size < needed) {
        size = needed;
        if (!buffer.empty())
            buffer[0] = 0;
        return kBufferTooSmall;
    }
    std::size_t out = 0;
    for (std::size_t i = from; i < to; ++i) {
        char c = m_text[i];
        if (c == '&') {
            for (const Entity& entity : kEntities) {
                if (i + 1 + entity.text.size() <= to && m_text.compare(i + 1, entity.text.size(), entity.text) == 0) {
                    c = entity.character;
                    i += entity.text.size();
                    break;
                }
            }
        }
        buffer[out++] = c;
    }
    buffer[out] = 0;
    size = out + 1;
    return QM2_OK;
}

QM2Result CXmlDoc::ReadText(std::span<char> buffer, std::size_t& size, bool wholeContent) const {
    if (m_current == 0 || m_elements[m_current].contentEnd < m_elements[m_current].startTagEnd + 1) {
        if (!buffer.empty())
            buffer[0] = 0;
        return QM2_OK;
    }
    const Element& e = m_elements[m_current];
    std::size_t start = e.startTagEnd + 1;
    while (start < e.contentEnd && isSpace(m_text[start]))
        ++start;
    constexpr std::string_view kCdata = "<![CDATA[";
    if (m_text.compare(start, kCdata.size(), kCdata) == 0 && e.contentEnd - start > 11) {
        const std::size_t close = m_text.find("]]>", start + kCdata.size());
        if (close != std::string::npos && close < e.contentEnd) {
            const std::size_t needed = close - start - kCdata.size() + 1;
            if (buffer.size() < needed || size < needed) {
                size = needed;
                return kBufferTooSmall;
            }
            std::memcpy(buffer.data(), m_text.data() + start + kCdata.size(), needed - 1);
            buffer[needed - 1] = 0;
            size = needed;
            return QM2_OK;
        }
    }
    const std::size_t contentStart = e.startTagEnd + 1;
    if (e.firstChild != 0 && !wholeContent)
        return decode(contentStart, std::min<std::size_t>(nextTag(contentStart), e.contentEnd), buffer, size);
    return decode(contentStart, e.contentEnd, buffer, size);
}

QM2Result CXmlDoc::ReadAttribute(std::span<char> buffer, std::size_t& size, std::string_view name) const {
    if (!buffer.empty())
        buffer[0] = 0;
    if (m_current == 0)
        return kNoAttribute;
    const Element& e = m_elements[m_current];
    auto next = token(e.start + 1);
    for (next = next ? token(next->end()) : next; next && next->start < e.startTagEnd; next = token(next->end())) {
        if (next->quoted)
            continue;
        const char c = m_text[next->start];
        if (c == '/' || c == '>' || c == '?')
            break;
        if (c == '=')
            continue;
        if (name.empty())
            return decode(next->start, next->start + next->length, buffer, size);
        if (!matches(*next, name))
            continue;
        const auto equals = token(next->end());
        const auto value = equals ? token(equals->end()) : std::nullopt;
        if (value && value->quoted)
            return decode(value->start, value->start + value->length, buffer, size);
    }
    return kNoAttribute;
}

bool CXmlDoc::FindChildElement(std::string_view name) {
    if (m_current == 0) {
        if (m_elements[m_parent].firstChild == 0)
            return false;
        m_current = m_elements[m_parent].firstChild;
    }
    std::uint32_t candidate = m_child != 0 ? m_elements[m_child].nextSibling : m_elements[m_current].firstChild;
    for (; candidate != 0; candidate = m_elements[candidate].nextSibling) {
        const auto tag = token(m_elements[candidate].start + 1);
        if (name.empty() || (tag && matches(*tag, name))) {
            m_child = candidate;
            return true;
        }
    }
    return false;
}

std::string CXmlDoc::childText() const {
    CXmlDoc& self = const_cast<CXmlDoc&>(*this);
    const std::uint32_t current = std::exchange(self.m_current, m_child);
    const std::string result = m_child != 0 ? text() : std::string{};
    self.m_current = current;
    return result;
}

std::optional<std::string> CXmlDoc::childAttribute(std::string_view name) const {
    CXmlDoc& self = const_cast<CXmlDoc&>(*this);
    const std::uint32_t current = std::exchange(self.m_current, m_child);
    const auto result = m_child != 0 ? attribute(name) : std::nullopt;
    self.m_current = current;
    return result;
}

std::string CXmlDoc::tagName() const {
    return m_current != 0 ? std::string(nameOf(m_elements[m_current])) : std::string{};
}

std::string CXmlDoc::childTagName() const {
    return m_child != 0 ? std::string(nameOf(m_elements[m_child])) : std::string{};
}

std::vector<CXmlDoc::AttributeTokens> CXmlDoc::attributeTokens(std::uint32_t index) const {
    std::vector<AttributeTokens> found;
    if (index == 0)
        return found;
    const Element& e = m_elements[index];
    auto next = token(e.start + 1);
    for (next = next ? token(next->end()) : next; next && next->start < e.startTagEnd; next = token(next->end())) {
        const char c = m_text[next->start];
        if (next->quoted || c == '=')
            continue;
        if (c == '/' || c == '>' || c == '?')
            break;
        const auto equals = token(next->end());
        const auto value = equals && m_text[equals->start] == '=' ? token(equals->end()) : std::nullopt;
        if (!value || !value->quoted)
            continue;
        found.push_back({*next, *value});
        next = value;
    }
    return found;
}

std::vector<std::pair<std::string, std::string>> CXmlDoc::attributes() const {
    std::vector<std::pair<std::string, std::string>> list;
    for (const auto& [name, value] : attributeTokens(m_current)) {
        if (value.length == 0)
            continue;
        std::string decoded(value.length + 1, '\0');
        std::size_t size = decoded.size();
        decode(value.start, value.start + value.length, decoded, size);
        list.emplace_back(m_text.substr(name.start, name.length), decoded.c_str());
    }
    return list;
}

std::optional<std::string> CXmlDoc::outerMarkup(std::string_view name) const {
    if (m_current == 0)
        return std::nullopt;
    const auto matchesName = [&](std::uint32_t index) {
        const auto tag = token(m_elements[index].start + 1);
        return tag && matches(*tag, name);
    };
    if (!matchesName(m_current))
        return std::nullopt;
    std::uint32_t last = m_current;
    for (std::uint32_t next = m_elements[last].nextSibling; next != 0 && matchesName(next);
         next = m_elements[next].nextSibling)
        last = next;
    const std::size_t from = m_elements[m_current].start;
    return m_text.substr(from, m_elements[last].endTagEnd + 1 - from);
}

std::string CXmlDoc::encodeEntities(std::string_view text, bool withQuotes) {
    std::string out;
    out.reserve(text.size() + text.size() / 10 + 7);
    for (const char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '&': out += "&amp;"; break;
        case '>': out += "&gt;"; break;
        case '\'': out += withQuotes ? "&apos;" : "'"; break;
        case '"': out += withQuotes ? "&quot;" : "\""; break;
        default: out += c;
        }
    }
    return out;
}

// ---- Editing ----

void CXmlDoc::shiftPositions(std::size_t at, std::ptrdiff_t by) {
    for (std::size_t i = 1; i < m_elements.size(); ++i) {
        Element& e = m_elements[i];
        for (std::uint32_t* position : {&e.start, &e.startTagEnd, &e.contentEnd, &e.endTagEnd, &e.after}) {
            if (*position >= at)
                *position = static_cast<std::uint32_t>(static_cast<std::ptrdiff_t>(*position) + by);
        }
    }
}

std::uint32_t CXmlDoc::lastChild(std::uint32_t parent) const {
    std::uint32_t last = 0;
    for (std::uint32_t child = m_elements[parent].firstChild; child != 0; child = m_elements[child].nextSibling)
        last = child;
    return last;
}

bool CXmlDoc::AddElement(std::string_view name, std::string_view text, bool asChild) {
    const bool badName = name.empty() || name.size() > kLongestName ||
                         name.find_first_of(kSpace) != std::string_view::npos ||
                         name.find_first_of(kStops) != std::string_view::npos || name[0] == '"' || name[0] == '\'';
    if (badName || (asChild && m_current == 0))
        return false;
    const std::uint32_t parent = asChild ? m_current : m_parent;
    if (parent == 0 && m_elements[0].firstChild != 0)
        return false; // A document has one root.
    std::uint32_t previous = asChild ? m_child : m_current;
    if (previous == 0)
        previous = lastChild(parent);

    std::string markup = "<" + std::string(name);
    markup += text.empty() ? "/>" : ">" + encodeEntities(text, false) + "</" + std::string(name) + ">";
    markup += "\r\n";

    std::size_t at = m_text.size();
    std::size_t lead = 0; // Characters of the parent's own that go before the new element.
    if (parent != 0) {
        const Element p = m_elements[parent];
        const bool empty = p.contentEnd + 1 == p.startTagEnd && m_text[p.contentEnd] == '/';
        if (empty) {
            // "<p/>" becomes "<p>\r\n<new/>\r\n</p>".
            const std::string opened = ">\r\n";
            const std::string closing = "</" + std::string(nameOf(p)) + ">";
            const std::size_t slash = p.contentEnd;
            m_text.replace(slash, 2, opened + markup + closing);
            const auto inserted = static_cast<std::ptrdiff_t>(opened.size() + markup.size() + closing.size());
            shiftPositions(slash + 2, inserted - 2);
            Element& grown = m_elements[parent];
            grown.startTagEnd = static_cast<std::uint32_t>(slash);
            grown.contentEnd = static_cast<std::uint32_t>(slash + opened.size() + markup.size());
            grown.endTagEnd = static_cast<std::uint32_t>(grown.contentEnd + closing.size() - 1);
            at = slash + opened.size();
        } else {
            at = previous != 0 ? nextTag(m_elements[previous].endTagEnd + 1) : p.contentEnd;
            if (previous == 0 && p.contentEnd == p.startTagEnd + 1) {
                markup.insert(0, "\r\n");
                lead = 2;
            }
            m_text.insert(at, markup);
            shiftPositions(at, static_cast<std::ptrdiff_t>(markup.size()));
        }
    } else {
        m_text.insert(at, markup);
    }

    Element added{.parent = parent};
    added.start = static_cast<std::uint32_t>(at + lead);
    const std::size_t startTagEnd = m_text.find('>', added.start);
    added.startTagEnd = static_cast<std::uint32_t>(startTagEnd);
    if (text.empty()) {
        added.contentEnd = static_cast<std::uint32_t>(startTagEnd - 1);
        added.endTagEnd = added.startTagEnd;
    } else {
        added.contentEnd = static_cast<std::uint32_t>(m_text.find('<', startTagEnd));
        added.endTagEnd = static_cast<std::uint32_t>(m_text.find('>', added.contentEnd));
    }
    added.after = static_cast<std::uint32_t>(nextTag(added.endTagEnd + 1));
    const auto index = static_cast<std::uint32_t>(m_elements.size());
    if (previous != 0) {
        added.nextSibling = m_elements[previous].nextSibling;
        m_elements[previous].nextSibling = index;
        m_elements[previous].after = added.start;
    } else {
        added.nextSibling = m_elements[parent].firstChild;
        m_elements[parent].firstChild = index;
    }
    m_elements.push_back(added);
    if (asChild) {
        m_child = index;
    } else {
        m_current = index;
        m_child = 0;
    }
    return true;
}

bool CXmlDoc::SetAttribute(std::string_view name, std::string_view value, bool ofChild) {
    const std::uint32_t index = ofChild ? m_child : m_current;
    if (index == 0 || name.empty())
        return false;
    const std::string encoded = encodeEntities(value, true);
    for (const auto& [attribute, old] : attributeTokens(index)) {
        if (!matches(attribute, name) || attribute.length != name.size())
            continue;
        m_text.replace(old.start, old.length, encoded);
        shiftPositions(old.start + old.length,
                       static_cast<std::ptrdiff_t>(encoded.size()) - static_cast<std::ptrdiff_t>(old.length));
        return true;
    }
    const Element& e = m_elements[index];
    // Before the '/' of an empty element, else before the '>'.
    const std::size_t at = m_text[e.startTagEnd - 1] == '/' ? e.startTagEnd - 1 : e.startTagEnd;
    const std::string inserted = " " + std::string(name) + "=\"" + encoded + "\"";
    m_text.insert(at, inserted);
    shiftPositions(at, static_cast<std::ptrdiff_t>(inserted.size()));
    return true;
}

std::string CXmlDoc::text(bool wholeContent) const {
    std::string out(64, '\0');
    std::size_t size = out.size();
    if (ReadText(out, size, wholeContent) == kBufferTooSmall) {
        out.assign(size, '\0');
        ReadText(out, size, wholeContent);
    }
    return out.c_str();
}

std::optional<std::string> CXmlDoc::attribute(std::string_view name) const {
    std::string out(64, '\0');
    std::size_t size = out.size();
    QM2Result result = ReadAttribute(out, size, name);
    if (result == kBufferTooSmall) {
        out.assign(size, '\0');
        result = ReadAttribute(out, size, name);
    }
    return result == QM2_OK ? std::optional(std::string(out.c_str())) : std::nullopt;
}

} // namespace intake
