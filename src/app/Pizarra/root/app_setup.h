#pragma once

class AppRoot;
class QQmlApplicationEngine;
class QQmlEngine;
class QQuickWindow;
class QString;

namespace pizarra {

// Everything an engine needs before it loads a screen: the module's import path, the root that its
// screens get their services from, the advertising image provider and the shipped fonts. root
// must outlive engine. Used by the application and by the view tests.
void setUpEngine(QQmlEngine& engine, AppRoot& root);

// Loads the main window into an engine set up as above; null when it could not be loaded (the
// engine has logged why).
QQuickWindow* loadMainWindow(QQmlApplicationEngine& engine);

// Sends every log line to stderr and to pizarra.log in the application's data folder.
void installLogFile();
QString logFilePath();

// A configuration error that ends the start: on stderr as "pizarra: <message>" (at error
// priority under systemd) and in pizarra.log. Needs the application object (for the log's place).
void reportConfigurationError(const QString& message);

} // namespace pizarra
