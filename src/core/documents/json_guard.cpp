// parseJsonGuarded: builds the document itself from SAX events so that every limit is checked
// before a value is built, and parsing stops at the first breach.
#include "answer_text.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace pizarra {

namespace {

class GuardedBuilder final : public nlohmann::json_sax<Json> {
public:
    explicit GuardedBuilder(const JsonLimits& limits) : m_limits(limits) {}

    Json& result() { return m_root; }
    const QString& error() const { return m_error; }

    bool null() override { return add(Json(nullptr)); }
    bool boolean(bool val) override { return add(Json(val)); }
    bool number_integer(number_integer_t val) override { return add(Json(val)); }
    bool number_unsigned(number_unsigned_t val) override { return add(Json(val)); }
    bool number_float(number_float_t val, const string_t&) override { return add(Json(val)); }
    bool string(string_t& val) override { return add(Json(cut(std::move(val)))); }
    bool binary(binary_t&) override { return fail(QStringLiteral("binary values not accepted")); }

    bool start_object(std::size_t) override { return open(Json::object()); }
    bool start_array(std::size_t) override { return open(Json::array()); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }

    bool key(string_t& val) override {
        m_key = cut(std::move(val));
        return true;
    }

    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& ex) override {
        return fail(QStringLiteral("not JSON: %1").arg(QString::fromUtf8(ex.what())));
    }

private:
    // The text cut at most maxTextBytes, never inside a character's UTF-8 sequence.
    std::string cut(std::string&& text) const {
        if (text.size() <= m_limits.maxTextBytes)
            return std::move(text);
        std::size_t end = m_limits.maxTextBytes;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        text.resize(end);
        return std::move(text);
    }

    struct Frame {
        Json* value;
        std::size_t members = 0;
        // Key positions of an object: ordered_json finds keys by a linear search, which would
        // make a large object quadratic to build.
        std::unordered_map<std::string, std::size_t> keys;
    };

    bool fail(const QString& why) {
        if (m_error.isEmpty())
            m_error = why;
        return false;
    }

    // Places a value in the open container (or as the root) and returns where it now lives.
    Json* place(Json&& value) {
        if (m_stack.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        Frame& top = m_stack.back();
        if (++top.members > m_limits.maxMembers) {
            fail(QStringLiteral("more than %1 members in one object or array")
                     .arg(m_limits.maxMembers));
            return nullptr;
        }
        if (top.value->is_array()) {
            auto& array = top.value->get_ref<Json::array_t&>();
            array.push_back(std::move(value));
            return &array.back();
        }
        auto& object = top.value->get_ref<Json::object_t&>();
        auto& entries = static_cast<Json::object_t::Container&>(object);
        const auto [it, inserted] = top.keys.try_emplace(m_key, entries.size());
        if (!inserted) {
            // A repeated key: the last value wins, at the first key's place.
            entries[it->second].second = std::move(value);
            return &entries[it->second].second;
        }
        entries.emplace_back(m_key, std::move(value));
        return &entries.back().second;
    }

    bool add(Json&& value) { return place(std::move(value)) != nullptr; }

    bool open(Json&& container) {
        if (m_stack.size() >= std::size_t(m_limits.maxDepth))
            return fail(QStringLiteral("nesting deeper than %1").arg(m_limits.maxDepth));
        Json* placed = place(std::move(container));
        if (!placed)
            return false;
        m_stack.push_back(Frame{placed, 0, {}});
        return true;
    }

    bool close() {
        m_stack.pop_back();
        return true;
    }

    const JsonLimits& m_limits;
    Json m_root;
    std::vector<Frame> m_stack;
    std::string m_key;
    QString m_error;
};

} // namespace

JsonAnswer parseJsonGuarded(const QString& text, const JsonLimits& limits) {
    const auto tooLarge = [&limits](qsizetype size) {
        return JsonAnswer{std::nullopt,
                          QStringLiteral("JSON text of %1 bytes exceeds the limit of %2")
                              .arg(size)
                              .arg(limits.maxBytes)};
    };
    // UTF-8 never takes fewer bytes than UTF-16 code units: refuse before converting.
    if (text.size() > limits.maxBytes)
        return tooLarge(text.size());
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() > limits.maxBytes)
        return tooLarge(utf8.size());
    try {
        GuardedBuilder builder(limits);
        const bool ok = Json::sax_parse(utf8.cbegin(), utf8.cend(), &builder);
        if (!ok)
            return {std::nullopt,
                    builder.error().isEmpty() ? QStringLiteral("not JSON") : builder.error()};
        return {std::move(builder.result()), {}};
    } catch (const std::exception& ex) {
        return {std::nullopt, QStringLiteral("JSON refused: %1").arg(QString::fromUtf8(ex.what()))};
    }
}

} // namespace pizarra
