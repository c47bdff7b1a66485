#pragma once

#include <QString>

#include <optional>

namespace pizarra {

// What the operator asked for with --renderer.
enum class RendererRequest { Auto, Software, OpenGl };

struct RendererDecision {
    bool software = false; // Qt Quick's software backend, else the default (OpenGL)
    QString reason;        // for the log
};

// The scene-graph backend. Auto picks OpenGL only when it is real hardware: with no OpenGL at all
// (glRenderer empty or absent) or a software rasteriser (llvmpipe, softpipe, swrast, Windows' GDI
// or Basic Render driver), the software backend draws the board faster and in far less memory.
RendererDecision chooseRenderer(RendererRequest request, const std::optional<QString>& glRenderer);

} // namespace pizarra
