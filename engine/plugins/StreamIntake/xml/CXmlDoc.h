#pragma once

#include "engine/plugins/StreamIntake/base/SourceCodes.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace intake {

/// A small XML reader for the lists that the sources download: elements, attributes, the five predefined entities,
/// CDATA sections, comments, processing instructions and declarations, and nothing else. It indexes every element
/// once when the text is loaded, holding positions only, and walks the index with three positions (parent, current,
/// child) as a cursor.
///
/// Not thread-safe; a source makes one on the stack where it reads a list.
class CXmlDoc {
public:
    static constexpr QM2Result kCopyFailed = 0x1002;
    static constexpr QM2Result kBufferTooSmall = 0x1003;
    static constexpr QM2Result kNoAttribute = 0x1005;
    /// Deeper nesting is refused, so that no text can exhaust the stack.
    static constexpr std::uint32_t kMaxDepth = 256;

    CXmlDoc() { LoadDocument(nullptr); }

    /// True when a root element was found; otherwise error() says why.
    bool LoadDocument(const char* text);
    bool LoadDocument(std::string_view text);
    const std::string& error() const { return m_error; }

    /// The next element named `name` among the children of the parent position, after the current one; an empty
    /// name matches any. False leaves the positions as they were.
    bool SeekElement(std::string_view name = {});
    bool EnterElement();
    bool LeaveElement();

    /// Into `buffer`, with its size in `size`; kBufferTooSmall writes the size needed there.
    QM2Result ReadText(std::span<char> buffer, std::size_t& size, bool wholeContent = false) const;
    QM2Result ReadAttribute(std::span<char> buffer, std::size_t& size, std::string_view name) const;

    /// The same into a string.
    std::string text(bool wholeContent = false) const;
    std::optional<std::string> attribute(std::string_view name) const;

    // Further operations on the child position, which the current element's children are searched for.
    bool FindChildElement(std::string_view name = {});
    std::string childText() const;
    std::optional<std::string> childAttribute(std::string_view name) const;
    /// Empty without such an element.
    std::string tagName() const;
    std::string childTagName() const;
    /// The current element's attributes that have a value, in order.
    std::vector<std::pair<std::string, std::string>> attributes() const;
    /// From the current element, which must be named `name`, to the end of the last of the like-named siblings that
    /// follow it directly; nothing otherwise.
    std::optional<std::string> outerMarkup(std::string_view name) const;
    bool isWellFormed() const { return m_elements[0].firstChild != 0; }
    /// The five predefined entities for the characters that need them; quotes only with `withQuotes`.
    static std::string encodeEntities(std::string_view text, bool withQuotes);

    // Editing. The index is kept in step with the text, so that the cursor and every query go on working; a copy of
    // the document (copy construction or assignment) takes its text, its index and its three positions.
    /// Adds "<name>text</name>" (or "<name/>" without text), on a line of its own: as a child of the current element
    /// after the child position, or as a sibling after the current element. Without a child or current position it
    /// goes last. A sibling at the top is allowed only while there is no root element. Afterwards it is the child
    /// position (as a child) or the current one. False when it cannot be added.
    bool AddElement(std::string_view name, std::string_view text, bool asChild);
    /// Gives the current element (or the child element, with `ofChild`) the attribute, in place when it has one of
    /// that name, else at the end of its start tag. False without such an element.
    bool SetAttribute(std::string_view name, std::string_view value, bool ofChild = false);
    /// The text, with the edits made to it.
    const std::string& document() const { return m_text; }

private:
    struct Element {
        std::uint32_t start = 0, startTagEnd = 0, contentEnd = 0, endTagEnd = 0, after = 0;
        std::uint32_t parent = 0, firstChild = 0, nextSibling = 0;
    };
    struct Token {
        std::size_t start = 0, length = 0;
        bool quoted = false;
        std::size_t end() const { return start + length + (quoted ? 1 : 0); }
    };

    struct AttributeTokens {
        Token name, value;
    };

    std::optional<Token> token(std::size_t from) const;
    /// The attributes of the element's start tag that have a quoted value.
    std::vector<AttributeTokens> attributeTokens(std::uint32_t index) const;
    bool matches(const Token& token, std::string_view name) const;
    std::string_view nameOf(const Element& element) const;
    int parseElement(std::uint32_t parent, std::size_t& scan, std::uint32_t depth);
    int fail(std::string_view message, std::string_view name = {});
    QM2Result decode(std::size_t from, std::size_t to, std::span<char> buffer, std::size_t& size) const;
    std::size_t nextTag(std::size_t from) const;
    /// Moves every position at or after `at` by `by`, for text inserted or removed there.
    void shiftPositions(std::size_t at, std::ptrdiff_t by);
    std::uint32_t lastChild(std::uint32_t parent) const;

    std::string m_text;
    std::string m_error;
    std::vector<Element> m_elements;
    std::uint32_t m_parent = 0, m_current = 0, m_child = 0;
};

} // namespace intake
