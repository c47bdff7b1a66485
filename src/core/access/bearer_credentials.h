#pragma once

#include <optional>
#include <string_view>

namespace pizarra {

// The token of an "Authorization" header value that uses the Bearer scheme: the scheme's name in
// any case (RFC 7235), one or more spaces, then the token up to the end. Nothing for another
// scheme, a missing token, or a token with a space or control character in it.
std::optional<std::string_view> bearerCredentials(std::string_view header);

} // namespace pizarra
