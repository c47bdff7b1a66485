/*
 * Turns a module's file name into a function pointer by trying full paths in order. The first path
 * holding a regular file settles the outcome: a failed load or a missing symbol there ends the
 * search with an error, and a later copy is not tried. *error is written only on failure.
 */
#include "program_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

namespace pizarra {

namespace {

// Where a module is looked for, in order.
QStringList programModulePlaces(const QString& fileName) {
    const QDir programDir(QCoreApplication::applicationDirPath());
    QStringList places{programDir.absoluteFilePath(fileName)};
    // cleanPath folds any ".." in the path, so that the comparison below can tell when both places
    // are the same.
    const QString installed = QDir::cleanPath(
        programDir.absoluteFilePath(QStringLiteral(PIZARRA_MODULE_DIR "/") + fileName));
    if (!places.contains(installed))
        places << installed;
    return places;
}

} // namespace

QFunctionPointer programModuleFunction(const QString& fileName, const char* symbol,
                                       QString* error) {
    const QStringList places = programModulePlaces(fileName);
    for (const QString& place : places) {
        if (!QFileInfo(place).isFile())
            continue;
        // Going out of scope does not unload it: what it made may be in use until the very end.
        QLibrary library(place);
        if (!library.load()) {
            *error = QStringLiteral("%1 cannot be loaded: %2").arg(place, library.errorString());
            return nullptr;
        }
        if (const QFunctionPointer function = library.resolve(symbol))
            return function;
        *error = QStringLiteral("%1 is not this program's module (it has no %2)")
                     .arg(place, QLatin1String(symbol));
        // Nothing was taken from this file, so it is unloaded, unlike a module whose function was
        // handed out.
        library.unload();
        return nullptr;
    }
    *error = QStringLiteral("this installation lacks the module %1 (looked for %2)")
                 .arg(fileName, places.join(QStringLiteral(" and ")));
    return nullptr;
}

} // namespace pizarra
