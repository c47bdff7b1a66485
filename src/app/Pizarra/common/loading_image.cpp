#include "loading_image.h"

#include "app_root.h"
#include "loading_animation.h"

#include <QQuickWindow>
#include <QSGImageNode>

LoadingImage::LoadingImage(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents);
}

LoadingImage::~LoadingImage() {
    if (m_watching && m_animation)
        m_animation->unwatch();
}

void LoadingImage::componentComplete() {
    QQuickItem::componentComplete();
    // The animation belongs to the root of the engine that made this item.
    if (AppRoot* root = AppRoot::of(this))
        m_animation = &root->loadingAnimation();
    followAnimation();
}

void LoadingImage::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemVisibleHasChanged || change == ItemSceneChange)
        followAnimation();
}

// Watched while it can be seen: a hidden placeholder keeps no clock running.
void LoadingImage::followAnimation() {
    const bool shown = m_animation && isComponentComplete() && isVisible() && window();
    if (shown == m_watching)
        return;
    m_watching = shown;
    // Told of new frames only while shown: a board holds dozens of placeholders, most hidden.
    if (shown) {
        m_frames = connect(m_animation, &LoadingAnimation::frameChanged, this,
                           qOverload<>(&QQuickItem::update));
        m_animation->watch();
        update();
    } else {
        disconnect(m_frames);
        if (m_animation)
            m_animation->unwatch();
    }
}

QSGNode* LoadingImage::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    const QImage frame = m_animation ? m_animation->frame() : QImage();
    const QRectF box = boundingRect();
    if (frame.isNull() || box.isEmpty()) {
        delete old;
        m_drawnFrame = -1;
        return nullptr;
    }
    auto* node = static_cast<QSGImageNode*>(old);
    if (!node) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
    }
    const int index = m_animation->frameIndex();
    if (index != m_drawnFrame || !node->texture()) {
        node->setTexture(window()->createTextureFromImage(frame));
        m_drawnFrame = index;
    }
    // Scaled to fit, proportions kept, as the picture it stands in for is.
    QSizeF size = QSizeF(frame.size()).scaled(box.size(), Qt::KeepAspectRatio);
    node->setRect(QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size));
    node->setSourceRect(QRectF(QPointF(0, 0), frame.size()));
    return node;
}
