/*
 * Settles on software or OpenGL, sets it for Qt Quick and logs the reason. Offscreen skips both
 * the probe and chooseRenderer; a request other than Auto reaches chooseRenderer with a default
 * probe result.
 */
#include "renderer_setup.h"

#include "gl_probe.h"
#include "log_categories.h"

#include <QQuickWindow>
#include <QSGRendererInterface>

pizarra::RendererDecision applyRendererChoice(pizarra::RendererRequest request, bool offscreen,
                                              ChildProbe* probe) {
    pizarra::RendererDecision decision;
    if (offscreen) {
        decision = {true, QStringLiteral("software: rendering offscreen")};
    } else {
        // Stays as constructed unless Auto has a probe to ask, so an explicit request does not
        // wait for one.
        OpenGlProbeResult found;
        if (request == pizarra::RendererRequest::Auto && probe) {
            found = openGlProbeResult(*probe, kOpenGlProbeDeadline);
            // A failure is only logged: the choice still goes on with whatever renderer the result
            // holds.
            if (!found.failure.isEmpty())
                qCWarning(lcApp).noquote() << "the OpenGL probe failed:" << found.failure;
        } else if (request == pizarra::RendererRequest::Auto) {
            qCInfo(lcApp) << "no graphics device: OpenGL could only be a software rasteriser";
        }
        decision = pizarra::chooseRenderer(request, found.renderer);
    }
    QQuickWindow::setGraphicsApi(decision.software ? QSGRendererInterface::Software
                                                   : QSGRendererInterface::OpenGL);
    qCInfo(lcApp).noquote() << "renderer:" << decision.reason;
    return decision;
}
