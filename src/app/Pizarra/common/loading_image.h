#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <atomic>

class LoadingAnimation;

// The animated loading placeholder: the shared animation's current frame, centred in the item and
// scaled to fit it with its proportions kept. Costs nothing to show: it decodes nothing and
// draws only while it is visible in a window.
class LoadingImage : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit LoadingImage(QQuickItem* parent = nullptr);
    ~LoadingImage() override;

    // The frame it drew last, for tests; -1 before any.
    Q_INVOKABLE int drawnFrame() const { return m_drawnFrame; }

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;

private:
    void followAnimation();

    // Guarded: an engine torn down after its root must not reach a deleted animation.
    QPointer<LoadingAnimation> m_animation;
    bool m_watching = false;
    QMetaObject::Connection m_frames;
    std::atomic<int> m_drawnFrame{-1}; // written where the scene is drawn
};
