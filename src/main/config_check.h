#pragma once

#include <QString>

namespace pizarra {

// pizarra --check-config: reads the configuration files the user unit reads (service.env), says
// on stdout in plain words what each setting is, where it comes from and what is wrong with it,
// and returns the exit status: 0 when the board can start with it, 2 when it cannot.
int checkConfiguration(const QString& builtInServiceUrl);

} // namespace pizarra
