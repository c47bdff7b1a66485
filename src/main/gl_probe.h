#pragma once

#include <QString>

#include <optional>

// The GL_RENDERER string of the OpenGL this session would render with, or nothing when there is
// no usable OpenGL. Needs a QGuiApplication and must run before the first window exists.
std::optional<QString> probeOpenGlRenderer();
