#include "bearer_credentials.h"

#include <algorithm>

namespace pizarra {

namespace {

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

std::optional<std::string_view> bearerCredentials(std::string_view header) {
    static constexpr std::string_view kScheme = "bearer";
    if (header.size() <= kScheme.size() ||
        !std::equal(kScheme.begin(), kScheme.end(), header.begin(),
                    [](char want, char got) { return want == lower(got); }))
        return std::nullopt;
    std::string_view rest = header.substr(kScheme.size());
    const std::size_t token = rest.find_first_not_of(' ');
    if (token == 0 || token == std::string_view::npos)
        return std::nullopt; // "Bearerx..." is another scheme; "Bearer   " has no token
    rest.remove_prefix(token);
    // token68 has no space or control character; a trailing one is not part of a token either.
    if (std::any_of(rest.begin(), rest.end(),
                    [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7f; }))
        return std::nullopt;
    return rest;
}

} // namespace pizarra
