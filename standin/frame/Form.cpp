#include "Form.h"

#include <algorithm>
#include <charconv>

namespace standin {

namespace {

std::string decode(std::string_view text) {
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        const char* digits = text.data() + i + 1;
        uint8_t byte = 0;
        if (text[i] == '%' && i + 2 < text.size() && std::from_chars(digits, digits + 2, byte, 16).ptr == digits + 2) {
            decoded += static_cast<char>(byte);
            i += 2;
        } else {
            decoded += text[i] == '+' ? ' ' : text[i];
        }
    }
    return decoded;
}

} // namespace

Form Form::parse(std::string_view text) {
    Form form;
    while (!text.empty()) {
        const std::string_view pair = text.substr(0, text.find('&'));
        text.remove_prefix(std::min(text.size(), pair.size() + 1));
        if (const size_t equals = pair.find('='); equals != std::string_view::npos) {
            const std::string_view value = pair.substr(equals + 1);
            form.m_fields.push_back({decode(pair.substr(0, equals)), decode(value), std::string(value)});
        }
    }
    return form;
}

std::vector<Form::Field>::const_iterator Form::find(std::string_view name) const {
    return std::ranges::find(m_fields, name, &Field::name);
}

bool Form::has(std::string_view name) const {
    return find(name) != m_fields.end();
}

const std::string& Form::operator[](std::string_view name) const {
    static const std::string kMissing;
    const auto field = find(name);
    return field == m_fields.end() ? kMissing : field->value;
}

int64_t Form::number(std::string_view name, int64_t fallback) const {
    const std::string& text = (*this)[name];
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : fallback;
}

Form Form::only(const std::vector<std::string>& names) const {
    Form chosen;
    for (const std::string& name : names) {
        if (const auto field = find(name); field != m_fields.end())
            chosen.m_fields.push_back(*field);
    }
    return chosen;
}

Form Form::without(std::string_view name) const {
    Form rest = *this;
    std::erase_if(rest.m_fields, [&](const Field& field) { return field.name == name; });
    return rest;
}

Form Form::sorted() const {
    Form copy = *this;
    std::ranges::stable_sort(copy.m_fields, {}, &Field::name);
    return copy;
}

Form Form::leftEncoded(std::string_view name) const {
    Form copy = *this;
    for (Field& field : copy.m_fields) {
        if (field.name == name)
            field.value = field.encoded;
    }
    return copy;
}

} // namespace standin
