/*
 * Makes a throwaway context current on an offscreen surface, for glGetString needs a current
 * context, and copies the renderer's name out. A step that fails yields nothing.
 */
#include "gl_probe.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>

std::optional<QString> probeOpenGlRenderer() {
    QOpenGLContext context;
    if (!context.create())
        return std::nullopt;
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    std::optional<QString> renderer;
    // glGetString may return null; the result then stays empty.
    if (text)
        renderer = QString::fromLatin1(text);
    context.doneCurrent();
    return renderer;
}
