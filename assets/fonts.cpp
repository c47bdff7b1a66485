#include "fonts.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QResource>
#include <QStringList>
#include <QtDebug>

namespace pizarra {

namespace {

// The families the screens ask for, and the file-name prefix of the shipped face behind each.
// "Designer" is a name of our own: the display face has its own family name.
struct FamilyFiles {
    const char* family;
    const char* filePrefix;
};
constexpr FamilyFiles kFamilies[] = {
    {"Designer", "fredoka-"},
    {"Nunito", "nunito-"},
    {"Poppins", "poppins-"},
};

// Faces of the system (Debian packages the application depends on) that draw what the shipped
// faces lack: pictures in colour first, then other symbols. Service texts can hold either, and a
// missing glyph would show as an empty box.
const QStringList kFallbackFamilies{QStringLiteral("Noto Color Emoji"), QStringLiteral("Symbola")};

// The bytes of a font file. A shipped (resource) font that is stored uncompressed is used where it
// lies in the program: the font engine keeps what it is given for as long as the program runs, and
// a copy would be held twice over.
QByteArray fontFileData(const QString& path) {
    const QResource resource(path);
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression &&
        resource.data() != nullptr)
        return QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()),
                                       static_cast<qsizetype>(resource.size()));
    if (resource.isValid())
        return resource.uncompressedData();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void registerFonts() {
    static QMutex mutex;
    static bool done = false;
    QMutexLocker lock(&mutex);
    if (done) {
        return;
    }
    done = true;
    registerFontsFrom(QStringLiteral(":/assets/fonts"));
}

void registerFontsFrom(const QString& folder) {
    // Every file is loaded, the ones that no family above names as well: the folder is the list.
    // TrueType and OpenType only: every platform's font engine reads them, not all read WOFF.
    const QStringList files = QDir(folder).entryList(
        {QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files, QDir::Name);
    QMap<QString, QString> familyOfFile; // by file name, so the choice below never varies
    for (const QString& file : files) {
        const QString path = folder + u'/' + file;
        const QByteArray data = fontFileData(path);
        const int id = data.isEmpty() ? -1 : QFontDatabase::addApplicationFontFromData(data);
        const QStringList families =
            id < 0 ? QStringList{} : QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty()) {
            qWarning("font file %s could not be loaded", qPrintable(path));
            continue;
        }
        familyOfFile.insert(file, families.first());
    }

    for (const FamilyFiles& wanted : kFamilies) {
        const QString name = QString::fromLatin1(wanted.family);
        QString real;
        for (auto it = familyOfFile.cbegin(); it != familyOfFile.cend(); ++it) {
            if (it.key().startsWith(QLatin1String(wanted.filePrefix))) {
                real = it.value();
                break;
            }
        }
        if (real.isEmpty()) {
            qWarning("font family %s: no shipped file loaded, the default face is used",
                     qPrintable(name));
            continue;
        }
        if (real != name) {
            QFont::insertSubstitution(name, real);
        }
        // After the shipped face: only characters it has no glyph for reach them.
        QFont::insertSubstitutions(name, kFallbackFamilies);
    }
}

QString assetUrl(const QString& relativePath) {
    return QStringLiteral("qrc:/") + relativePath;
}

} // namespace pizarra
