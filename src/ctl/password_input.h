#pragma once

#include <QString>

#include <optional>

namespace pizarra::ctl {

// The sign-in password: the first line of file, or of standard input when file is empty (typed
// at a terminal, it is not echoed). nullopt, with the reason in error, when it cannot be read.
std::optional<QString> readPassword(const QString& file, QString* error);

} // namespace pizarra::ctl
