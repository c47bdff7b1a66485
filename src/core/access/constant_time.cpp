#include "constant_time.h"

namespace pizarra {

bool constantTimeEquals(QByteArrayView secret, QByteArrayView given) {
    // Every byte of what was sent is looked at; a length mismatch only shows at the end.
    unsigned difference = secret.size() == given.size() ? 0u : 1u;
    if (secret.isEmpty())
        return false; // an empty secret never matches anything
    for (qsizetype i = 0; i < given.size(); ++i) {
        const auto a = static_cast<unsigned char>(secret[i % secret.size()]);
        const auto b = static_cast<unsigned char>(given[i]);
        difference |= static_cast<unsigned>(a ^ b);
    }
    return difference == 0;
}

} // namespace pizarra
