#pragma once

#include <QByteArrayView>

namespace pizarra {

// Compares a secret with what a peer sent in a time that depends only on the length of what was
// sent, never on where the first difference is.
bool constantTimeEquals(QByteArrayView secret, QByteArrayView given);

} // namespace pizarra
