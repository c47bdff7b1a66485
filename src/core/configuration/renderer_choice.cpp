/*
 * Settles the backend and words the reason for it. An explicit request returns at once, whatever
 * glRenderer holds; Auto goes on to judge the renderer's name, first for being blank, then against
 * a list of known software rasterisers.
 */
#include "renderer_choice.h"

#include <QStringList>

namespace pizarra {

namespace {

bool isSoftwareRasteriser(const QString& renderer) {
    static const QStringList kSoftware{
        QStringLiteral("llvmpipe"),    QStringLiteral("softpipe"),
        QStringLiteral("swrast"),      QStringLiteral("software rasterizer"),
        QStringLiteral("gdi generic"), QStringLiteral("microsoft basic render")};
    for (const QString& name : kSoftware) {
        // Matches anywhere in the text, because drivers put details around the name: "llvmpipe
        // (256 bits)" counts as llvmpipe.
        if (renderer.contains(name, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

RendererDecision chooseRenderer(RendererRequest request, const std::optional<QString>& glRenderer) {
    switch (request) {
    case RendererRequest::Software:
        return {true, QStringLiteral("software, as asked")};
    case RendererRequest::OpenGl:
        return {false, QStringLiteral("OpenGL, as asked")};
    case RendererRequest::Auto:
        break;
    }
    // An absent name and one of blanks only both end up empty here and take the same branch.
    const QString renderer = glRenderer.value_or(QString()).trimmed();
    if (renderer.isEmpty())
        return {true, QStringLiteral("software: no OpenGL available")};
    if (isSoftwareRasteriser(renderer))
        return {true,
                QStringLiteral("software: OpenGL is a software rasteriser (%1)").arg(renderer)};
    return {false, QStringLiteral("OpenGL on %1").arg(renderer)};
}

} // namespace pizarra
