/*
 * Picks software or OpenGL drawing for Qt Quick, then logs and returns the decision. Qt needs the
 * graphics API set before the first window starts its scene graph. Offscreen rendering forces
 * software whatever the request.
 */
#include "renderer_setup.h"

#include "gl_probe.h"
#include "log_categories.h"

#include <QQuickWindow>
#include <QSGRendererInterface>

pizarra::RendererDecision applyRendererChoice(pizarra::RendererRequest request, bool offscreen) {
    pizarra::RendererDecision decision;
    if (offscreen) {
        decision = {true, QStringLiteral("software: rendering offscreen")};
    } else {
        // Only an Auto request pays for the probe.
        const std::optional<QString> renderer =
            request == pizarra::RendererRequest::Auto ? probeOpenGlRenderer() : std::nullopt;
        decision = pizarra::chooseRenderer(request, renderer);
    }
    QQuickWindow::setGraphicsApi(decision.software ? QSGRendererInterface::Software
                                                   : QSGRendererInterface::OpenGL);
    qCInfo(lcApp).noquote() << "renderer:" << decision.reason;
    return decision;
}
