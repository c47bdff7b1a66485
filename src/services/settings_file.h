#pragma once

#include <QDateTime>
#include <QString>

namespace pizarra {

// The INI file behind the device settings (Linux): private, clean of leftovers, and put aside
// when damaged so that the store starts afresh.

// Makes the folder 0700, removes the temporary copies that a save interrupted before its rename
// leaves beside the file, and makes the file 0600 (created empty when missing, so that every
// later save keeps those permissions).
void prepareSettingsFile(const QString& path);

// True for "<settings file name>.XXXXXX", the name of a save's temporary copy.
bool isSaveTemporary(const QString& fileName, const QString& settingsFileName);

// Why the bytes of a settings file are not the store's text, or empty when they are. The store
// writes UTF-8 with no control bytes but line ends (and reads tabs); random bytes, a piece of a
// binary or UTF-16 text are none of that, though Qt's parser reports no error for them. Keys it
// does not know, in that form, are fine: a newer version's file is kept.
QString settingsTextFault(const QByteArray& bytes);

// Renames a damaged file to "<path>.damaged-<yyyyMMdd-HHmmss>"; returns the new path, or empty
// when the rename failed.
QString putDamagedFileAside(const QString& path, const QDateTime& now);

// Why a file at path cannot be written, as far as can be told from outside.
QString unwritableReason(const QString& path);

} // namespace pizarra
