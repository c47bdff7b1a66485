#pragma once

#include <QString>
#include <QtGlobal>

namespace pizarra {

// The parts of the program that bring heavy libraries with them (the demo service's HTTP server
// and its TLS library, the status endpoint's HTTP server and its TLS library) are modules of
// their own, loaded only when asked for: a board that uses neither maps neither, and the
// libraries' start-up work (both TLS libraries set themselves up as soon as they are loaded)
// costs it nothing.
//
// The function named symbol in the module fileName, looked for beside the program and then in
// the program's own folder under the library folder (found from the program's folder), by
// absolute path only. Null, with why in *error, when no such module is there, it cannot be loaded
// or it lacks the function. A loaded module stays loaded until the process ends.
QFunctionPointer programModuleFunction(const QString& fileName, const char* symbol, QString* error);

} // namespace pizarra
