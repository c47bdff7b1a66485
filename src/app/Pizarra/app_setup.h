#pragma once

class QQmlEngine;

namespace pizarra {

// Everything an engine needs before it loads a screen: the module's import path, the advertising
// image provider and the shipped fonts. Used by the application and by the view tests.
void setUpEngine(QQmlEngine& engine);

// Sends every log line to stderr and to pizarra.log in the application's data folder.
void installLogFile();

} // namespace pizarra
