#include "Virelo/data/PrettyJsonWriter.h"

#include "Virelo/data/JsonCoding.h"
#include "Virelo/foundation/Text.h"

#include <charconv>
#include <simdjson.h>

namespace virelo::json {

namespace {

bool isUtf8(std::string_view text) {
    return text::isAscii(text) || simdjson::validate_utf8(text.data(), text.size());
}

// Text the library would write unchanged between quotes: UTF-8 with nothing to escape.
bool writesAsIs(std::string_view text) {
    bool ascii = true;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || c == '"' || c == '\\')
            return false;
        ascii &= byte < 0x80;
    }
    return ascii || simdjson::validate_utf8(text.data(), text.size());
}

std::string escaped(std::string_view text) {
    return Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace

void PrettyJsonWriter::separate() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (filled_.empty())
        return;
    out_ += filled_.back() ? ",\n" : "\n";
    filled_.back() = true;
    out_.append(2 * filled_.size(), ' ');
}

void PrettyJsonWriter::close(char bracket) {
    const bool filled = filled_.back();
    filled_.pop_back();
    if (filled) {
        out_ += '\n';
        out_.append(2 * filled_.size(), ' ');
    }
    out_ += bracket;
}

void PrettyJsonWriter::beginObject() {
    separate();
    out_ += '{';
    filled_.push_back(false);
}

void PrettyJsonWriter::endObject() {
    close('}');
}

void PrettyJsonWriter::beginArray() {
    separate();
    out_ += '[';
    filled_.push_back(false);
}

void PrettyJsonWriter::endArray() {
    close(']');
}

void PrettyJsonWriter::key(std::string_view name) {
    separate();
    out_ += '"';
    out_ += name;
    out_ += "\": ";
    afterKey_ = true;
}

void PrettyJsonWriter::string(std::string_view text) {
    separate();
    if (writesAsIs(text)) {
        out_ += '"';
        out_ += text;
        out_ += '"';
        return;
    }
    out_ += escaped(text);
}

void PrettyJsonWriter::number(double value, std::string_view what) {
    value = requireFinite(value, what);
    separate();
    char buffer[64];
    out_.append(buffer, nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, value));
}

void PrettyJsonWriter::integer(std::int64_t value) {
    separate();
    char buffer[24];
    out_.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

void PrettyJsonWriter::boolean(bool value) {
    separate();
    out_ += value ? "true" : "false";
}

void PrettyJsonWriter::uuid(const Uuid& id) {
    string(id.text());
}

void PrettyJsonWriter::date(Date date) {
    string(formatIso8601(date));
}

void PrettyJsonWriter::makeAsWritten(std::string& text) {
    if (!isUtf8(text))
        text = Json::parse(escaped(text)).get<std::string>();
}

void PrettyJsonWriter::makeAsWritten(Date& date) {
    date = std::chrono::floor<std::chrono::seconds>(date);
}

std::string PrettyJsonWriter::take() {
    filled_.clear();
    afterKey_ = false;
    return std::exchange(out_, {});
}

} // namespace virelo::json
