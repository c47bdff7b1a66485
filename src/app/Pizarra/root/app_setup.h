#pragma once

class AppRoot;
class QQmlEngine;

namespace pizarra {

// Everything an engine needs before it loads a screen: the module's import path, the root that its
// screens get their services from, the advertising image provider and the shipped fonts. root
// must outlive engine. Used by the application and by the view tests.
void setUpEngine(QQmlEngine& engine, AppRoot& root);

// Sends every log line to stderr and to pizarra.log in the application's data folder.
void installLogFile();

} // namespace pizarra
