#include "navigator.h"

#include "log_categories.h"
#include "routing.h"

#include <QQmlEngine>

Navigator* Navigator::instance() {
    static Navigator* navigator = [] {
        auto* n = new Navigator;
        // Owned by C++ for the whole process; the engine must not delete it.
        QQmlEngine::setObjectOwnership(n, QQmlEngine::CppOwnership);
        return n;
    }();
    return navigator;
}

Navigator* Navigator::create(QQmlEngine*, QJSEngine*) {
    return instance();
}

void Navigator::push(const QString& screen) {
    qCInfo(lcApp) << "push" << screen;
    emit pushRequested(screen);
}

QString Navigator::screenFor(const QString& boardIdentifier) const {
    return pizarra::screenName(pizarra::navigateToScreen(boardIdentifier));
}
