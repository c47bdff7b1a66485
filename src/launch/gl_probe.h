#pragma once

#include "child_probe.h"

#include <QString>

#include <chrono>
#include <memory>
#include <optional>

// How long the board waits for the OpenGL probe before it draws in software. A cold start on a
// slow disk loads a whole driver in the probe; a hung driver must not hold the board back.
inline constexpr std::chrono::milliseconds kOpenGlProbeDeadline{10'000};

// Starts finding out, in a child process of its own, which OpenGL renderer this display offers.
// Call first thing in main, before the QGuiApplication exists (see ChildProbe); argc and argv
// are the program's, for the child's own application object.
std::unique_ptr<ChildProbe> startOpenGlProbe(int argc, char** argv);

struct OpenGlProbeResult {
    std::optional<QString> renderer; // GL_RENDERER, or nothing when there is no usable OpenGL
    QString failure;                 // set when the probe itself failed (then no renderer)
};

// The probe's result, waiting for it until deadline at most.
OpenGlProbeResult openGlProbeResult(ChildProbe& probe, std::chrono::milliseconds deadline);
