/*
 * Lets a forked child create an OpenGL context and report the renderer's name, so that the driver
 * is loaded there and not in the board. The answer crosses the pipe as a one-letter tag with
 * optional text, which openGlProbeResult() decodes.
 */
#include "gl_probe.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>

namespace {

// The child's answer: "G" and the renderer string, or "N" when there is no usable OpenGL.
constexpr char kHasOpenGl = 'G';
constexpr char kNoOpenGl = 'N';

std::optional<QString> rendererOfThisProcess() {
    QOpenGLContext context;
    if (!context.create())
        return std::nullopt;
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    // A context can only be queried while it is current, which takes a surface, here one that is
    // never shown.
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    std::optional<QString> renderer;
    if (text)
        renderer = QString::fromLatin1(text);
    context.doneCurrent();
    return renderer;
}

} // namespace

std::unique_ptr<ChildProbe> startOpenGlProbe(int argc, char** argv) {
    // The lambda is mutable because QGuiApplication takes argc by reference and may change it.
    return std::make_unique<ChildProbe>([argc, argv]() mutable {
        QGuiApplication app(argc, argv);
        const std::optional<QString> renderer = rendererOfThisProcess();
        return renderer ? kHasOpenGl + renderer->toUtf8() : QByteArray(1, kNoOpenGl);
    });
}

OpenGlProbeResult openGlProbeResult(ChildProbe& probe, std::chrono::milliseconds deadline) {
    const ChildProbe::Answer answer = probe.wait(deadline);
    if (!answer.bytes)
        return {std::nullopt, answer.failure};
    const QByteArray& bytes = *answer.bytes;
    // "GMesa" gives the renderer "Mesa". A plain "N" gives neither renderer nor failure: the probe
    // worked and found no OpenGL.
    if (bytes.startsWith(kHasOpenGl))
        return {QString::fromUtf8(bytes.mid(1)), {}};
    if (bytes == QByteArray(1, kNoOpenGl))
        return {};
    return {std::nullopt, QStringLiteral("an answer it does not understand")};
}
