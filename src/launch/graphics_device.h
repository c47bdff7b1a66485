#pragma once

#include <QString>

// Whether this machine has a device that hardware OpenGL could run on. On Linux hardware OpenGL
// needs a DRM node (/dev/dri/card*, /dev/dri/renderD*) or NVIDIA's own (/dev/nvidiactl); without
// one, any OpenGL is a software rasteriser and there is nothing to probe. Elsewhere: true (ask
// the probe). devRoot is where the device nodes live, "/dev" but in tests.
bool hasGraphicsDevice(const QString& devRoot = QStringLiteral("/dev"));
