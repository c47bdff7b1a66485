#pragma once

#include "renderer_choice.h"

class ChildProbe;

// Chooses the scene graph's backend for this process and logs which one and why. Call after the
// QGuiApplication exists and before the first window. Offscreen rendering always draws in
// software; otherwise request decides, and auto uses OpenGL only on real graphics hardware, as
// the OpenGL probe (started at the top of main, see gl_probe.h) found it; no probe means no
// OpenGL (a machine without a graphics device, see graphics_device.h, needs none).
pizarra::RendererDecision applyRendererChoice(pizarra::RendererRequest request, bool offscreen,
                                              ChildProbe* probe);
