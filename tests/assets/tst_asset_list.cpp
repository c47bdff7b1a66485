/*
 * Parses the quoted names out of assets/asset_files.cmake and holds them against two places: the
 * files in the source folder and the files compiled in under :/assets. Each test parses the list
 * anew through listedFiles and checks its error text first, so a malformed list fails as such and
 * is not taken for an empty one. Names are compared as sets in both directions; contents are
 * compared by size only.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

// assets/asset_files.cmake names every file that goes into the resources; nothing is globbed. A
// file added under assets/ without regenerating that list would silently be left out of the
// program: this test fails instead.

namespace {

const QString kSourceAssets = QStringLiteral(PIZARRA_ASSETS_DIR);
// What assets/ holds besides shipped files.
const QSet<QString> kHandWritten = {u"CMakeLists.txt"_qs, u"fonts.cpp"_qs, u"fonts.h"_qs,
                                    u"asset_files.cmake"_qs};

// Returns the names in file order with repeats kept, so that callers can check both. A failure
// gives an empty list and sets *error; success leaves *error untouched, so the caller must pass in
// an empty string.
QStringList listedFiles(QString* error) {
    QFile file(kSourceAssets + u"/asset_files.cmake"_qs);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    const QString text = QString::fromUtf8(file.readAll());
    // The greedy group runs to the last closing parenthesis that has only white space after it. A
    // later command in the file would thus fall into the body and be refused by the row check
    // below.
    static const QRegularExpression body(u"set\\(PIZARRA_ASSET_FILES\\s*\\n(.*)\\)\\s*$"_qs,
                                         QRegularExpression::DotMatchesEverythingOption);
    const auto match = body.match(text);
    if (!match.hasMatch()) {
        *error = u"no set(PIZARRA_ASSET_FILES ...)"_qs;
        return {};
    }
    // A comment, an unquoted name or another indent is an error, not a skipped row, so no entry
    // gets lost unseen.
    static const QRegularExpression line(u"^    \"([^\"]+)\"$"_qs);
    QStringList names;
    for (const QString& row : match.captured(1).split(u'\n', Qt::SkipEmptyParts)) {
        const auto entry = line.match(row);
        if (!entry.hasMatch()) {
            *error = u"unexpected line: "_qs + row;
            return {};
        }
        names << entry.captured(1);
    }
    return names;
}

// Every file under a folder, by its path relative to the folder.
QSet<QString> filesUnder(const QString& root) {
    QSet<QString> names;
    // Without QDir::Hidden the iterator passes over dot files, and a stray one would go
    // unreported.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        names.insert(QDir(root).relativeFilePath(it.next()));
    return names;
}

QString describe(const QSet<QString>& names) {
    // A QSet has no fixed order; sorting keeps the failure message the same from run to run.
    QStringList sorted(names.begin(), names.end());
    sorted.sort();
    return sorted.join(u", "_qs);
}

} // namespace

class TstAssetList : public QObject {
    Q_OBJECT
private slots:
    void listIsSortedWithoutRepeats() {
        QString error;
        const QStringList listed = listedFiles(&error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The loop below passes on an empty or very short list, so the size is checked first.
        QVERIFY(listed.size() > 400);
        for (qsizetype i = 1; i < listed.size(); ++i)
            QVERIFY2(listed[i - 1] < listed[i], qPrintable(listed[i]));
    }

    void listMatches_data() {
        QTest::addColumn<QString>("where");
        QTest::newRow("the files in the source folder") << u"source"_qs;
        QTest::newRow("the files in the program's resources") << u"resources"_qs;
    }

    void listMatches() {
        QFETCH(QString, where);
        QString error;
        const QStringList listed = listedFiles(&error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QSet<QString> expected(listed.begin(), listed.end());
        QSet<QString> found = filesUnder(where == u"source" ? kSourceAssets : u":/assets"_qs);
        if (where == u"source")
            found -= kHandWritten;
        QVERIFY2((found - expected).isEmpty(),
                 qPrintable(u"not in assets/asset_files.cmake (run tools/generate_assets.py): "_qs +
                            describe(found - expected)));
        QVERIFY2((expected - found).isEmpty(),
                 qPrintable(u"listed but missing: "_qs + describe(expected - found)));
    }

    // The resources hold the current files, not older copies.
    void resourcesMatchTheSourceFiles() {
        QString error;
        const QStringList listed = listedFiles(&error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        for (const QString& name : listed) {
            const QFileInfo source(kSourceAssets + u'/' + name);
            const QFileInfo resource(u":/assets/"_qs + name);
            // A missing file has size 0, so without this check it would equal an empty source
            // file.
            QVERIFY2(resource.exists(), qPrintable(name));
            QVERIFY2(source.size() == resource.size(), qPrintable(name));
        }
    }
};

QTEST_GUILESS_MAIN(TstAssetList)
#include "tst_asset_list.moc"
