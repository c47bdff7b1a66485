#include "device_settings.h"
#include "private_modes.h"
#include "settings_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using pizarra::DeviceSettings;

namespace {

// The display's settings as one launch of the application holds them.
DeviceSettings& settings() {
    static DeviceSettings s(QStringLiteral("Pizarra"), QStringLiteral("pizarra"));
    return s;
}

// Runs one of the five writers by name.
bool runWriter(const QString& writer, const QString& argument) {
    if (writer == "SignIn::guadarid")
        return settings().signIn().guadarid(argument);
    if (writer == "SignIn::guardarStatus")
        return settings().signIn().guardarStatus();
    if (writer == "SignIn::guardarPantalla")
        return settings().signIn().guardarPantalla(argument);
    if (writer == "LogOut::guardarStatus")
        return settings().logOut().guardarStatus();
    if (writer == "LogOut::guardarPantalla")
        return settings().logOut().guardarPantalla();
    qFatal("unknown writer");
}

// What the reader of key gives, as a QVariant; invalid when the read failed.
QVariant readKey(const QString& key) {
    if (key == "loggedIn2") {
        const auto v = settings().verLogueo();
        return v ? QVariant(*v) : QVariant();
    }
    if (key == "selectedScreen2") {
        const auto v = settings().vepantalla();
        return v ? QVariant(*v) : QVariant();
    }
    const auto v = settings().logOut().verId();
    return v ? QVariant(*v) : QVariant();
}

// The bytes of a literal, NULs included.
template <std::size_t N> QByteArray raw(const char (&bytes)[N]) {
    return QByteArray(bytes, N - 1);
}

} // namespace

class TestDeviceSettings : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_application;
    QString iniPath(const QString& application = {}) const {
        return m_dir.filePath(QStringLiteral("Pizarra/%1.ini")
                                  .arg(application.isEmpty() ? m_application : application));
    }
    QByteArray fileBytes() const {
        QFile file(iniPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void writeFile(const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(iniPath()).absolutePath());
        QFile file(iniPath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());

        // Without configure(), the store is the INI file of Pizarra/pizarra in the user scope.
        QVERIFY(settings().signIn().guardarPantalla("main"));
        QTRY_VERIFY(QFile::exists(m_dir.filePath("Pizarra/pizarra.ini")));
    }

    // Every test starts as a fresh installation that has not opened the store yet. Each gets a
    // file of its own: Qt keeps parsed INI files per process and would not notice a file that a
    // test rewrote with the same size within the same instant.
    void init() {
        static int run = 0;
        m_application = QStringLiteral("pizarra-%1").arg(++run);
        settings().configure("Pizarra", m_application);
    }

    void firstLaunchReadsDefaults() {
        QCOMPARE(readKey("loggedIn2"), QVariant(false));
        QCOMPARE(readKey("selectedScreen2"), QVariant(QString()));
        QCOMPARE(readKey("idUsuario2"), QVariant(QString()));
        QCoreApplication::processEvents();
        QVERIFY2(!QFile::exists(iniPath()), "reading must not create anything");
    }

    void writerStoresOneKey_data() {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<QString>("onDisk");

        QTest::newRow("sign-in id") << "SignIn::guadarid"
                                    << "u-17"
                                    << "idUsuario2" << QVariant("u-17") << "u-17";
        QTest::newRow("sign-in id, awkward text")
            << "SignIn::guadarid"
            << "a/b?c#d, @e Ñandú"
            << "idUsuario2" << QVariant("a/b?c#d, @e Ñandú") << "a/b?c#d, @e Ñandú";
        QTest::newRow("sign-in id, empty") << "SignIn::guadarid"
                                           << ""
                                           << "idUsuario2" << QVariant("") << "";
        QTest::newRow("sign-in flag") << "SignIn::guardarStatus"
                                      << ""
                                      << "loggedIn2" << QVariant(true) << "true";
        QTest::newRow("chooser main") << "SignIn::guardarPantalla"
                                      << "main"
                                      << "selectedScreen2" << QVariant("main") << "main";
        QTest::newRow("chooser loteria") << "SignIn::guardarPantalla"
                                         << "loteria"
                                         << "selectedScreen2" << QVariant("loteria") << "loteria";
        QTest::newRow("chooser doble") << "SignIn::guardarPantalla"
                                       << "doble"
                                       << "selectedScreen2" << QVariant("doble") << "doble";
        QTest::newRow("log-out flag") << "LogOut::guardarStatus"
                                      << ""
                                      << "loggedIn2" << QVariant(false) << "false";
        QTest::newRow("log-out screen") << "LogOut::guardarPantalla"
                                        << ""
                                        << "selectedScreen2" << QVariant("inicio") << "inicio";
    }
    void writerStoresOneKey() {
        QFETCH(QString, writer);
        QFETCH(QString, argument);
        QFETCH(QString, key);
        QFETCH(QVariant, expected);
        QFETCH(QString, onDisk);

        QVERIFY(runWriter(writer, argument));
        // The loaded copy holds it at once.
        QCOMPARE(readKey(key), expected);

        // On disk once the event loop has turned: that key and no other.
        QTRY_VERIFY(QFile::exists(iniPath()));
        QSettings file(iniPath(), QSettings::IniFormat);
        QCOMPARE(file.allKeys(), QStringList{key});
        QCOMPARE(file.value(key).toString(), onDisk);

        // And after a restart.
        settings().reopen();
        QCOMPARE(readKey(key), expected);
    }

    // Sign-in, choice, log-out, restart: the sign-in screen comes back and the id stays.
    void signInLogOutRestart() {
        QVERIFY(settings().signIn().guadarid("id-42"));
        QVERIFY(settings().signIn().guardarStatus());
        QVERIFY(settings().signIn().guardarPantalla("loteria"));
        QCOMPARE(readKey("loggedIn2"), QVariant(true));
        QCOMPARE(readKey("selectedScreen2"), QVariant("loteria"));

        // Started back to back, applied in order.
        QVERIFY(settings().logOut().guardarStatus());
        QVERIFY(settings().logOut().guardarPantalla());
        QCOMPARE(readKey("loggedIn2"), QVariant(false));

        QCoreApplication::processEvents();
        settings().reopen();
        QCOMPARE(readKey("loggedIn2"), QVariant(false));
        QCOMPARE(readKey("selectedScreen2"), QVariant("inicio"));
        QCOMPARE(readKey("idUsuario2"), QVariant("id-42"));
    }

    void storedValueIsChecked_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("expected"); // invalid: the read fails

        QTest::newRow("flag true text")
            << QByteArray("loggedIn2=true") << "loggedIn2" << QVariant(true);
        QTest::newRow("flag false text")
            << QByteArray("loggedIn2=false") << "loggedIn2" << QVariant(false);
        QTest::newRow("flag other text")
            << QByteArray("loggedIn2=yes") << "loggedIn2" << QVariant();
        QTest::newRow("flag number") << QByteArray("loggedIn2=1") << "loggedIn2" << QVariant();
        QTest::newRow("flag upper case")
            << QByteArray("loggedIn2=TRUE") << "loggedIn2" << QVariant();
        QTest::newRow("flag list")
            << QByteArray("loggedIn2=true, true") << "loggedIn2" << QVariant();
        QTest::newRow("flag variant")
            << QByteArray("loggedIn2=@Size(3 4)") << "loggedIn2" << QVariant();
        QTest::newRow("screen text")
            << QByteArray("selectedScreen2=doble") << "selectedScreen2" << QVariant("doble");
        QTest::newRow("screen list")
            << QByteArray("selectedScreen2=main, doble") << "selectedScreen2" << QVariant();
        QTest::newRow("screen variant")
            << QByteArray("selectedScreen2=@Point(1 2)") << "selectedScreen2" << QVariant();
        QTest::newRow("id text") << QByteArray("idUsuario2=\"a, b\"") << "idUsuario2"
                                 << QVariant("a, b");
        QTest::newRow("id list") << QByteArray("idUsuario2=a, b") << "idUsuario2" << QVariant();
        QTest::newRow("id bytes") << QByteArray("idUsuario2=@ByteArray(abc)") << "idUsuario2"
                                  << QVariant();
    }
    void storedValueIsChecked() {
        QFETCH(QByteArray, ini);
        QFETCH(QString, key);
        QFETCH(QVariant, expected);

        writeFile("[General]\n" + ini + "\n");
        if (!expected.isValid())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^" + key + " holds"));
        QCOMPARE(readKey(key), expected);
        // A bad value under one key does not spoil the others.
        if (key != "idUsuario2")
            QCOMPARE(readKey("idUsuario2"), QVariant(""));
        else
            QCOMPARE(readKey("loggedIn2"), QVariant(false));
    }

    void storeThatCannotBeOpenedFailsThenRetries() {
        // A folder where the file should be: no user, not even root, can open it as the store.
        QVERIFY(QDir().mkpath(iniPath()));
        for (int i = 0; i < 8; ++i)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("^cannot open the device settings"));
        QCOMPARE(readKey("loggedIn2"), QVariant());
        QCOMPARE(readKey("selectedScreen2"), QVariant());
        QCOMPARE(readKey("idUsuario2"), QVariant());
        QVERIFY(!settings().signIn().guadarid("x"));
        QVERIFY(!settings().signIn().guardarStatus());
        QVERIFY(!settings().signIn().guardarPantalla("main"));
        QVERIFY(!settings().logOut().guardarStatus());
        QVERIFY(!settings().logOut().guardarPantalla());

        // The next access opens it again.
        QVERIFY(QDir(iniPath()).removeRecursively());
        QCOMPARE(readKey("loggedIn2"), QVariant(false));
        QVERIFY(settings().signIn().guadarid("x"));
        QCOMPARE(readKey("idUsuario2"), QVariant("x"));
    }

    // The log-out side's writes are not waited for: on disk once the loop turns. The sign-in
    // side's are on disk when they return.
    void writeReachesDiskWhenTheEventLoopTurns() {
        QVERIFY(settings().signIn().guadarid("late-id"));
        QVERIFY(fileBytes().contains("idUsuario2=late-id"));
        QVERIFY(settings().logOut().guardarStatus());
        QVERIFY(settings().logOut().guardarPantalla());
        // Nobody waited for the disk...
        QVERIFY(!fileBytes().contains("inicio"));
        // ...which has both values once the loop turns, without a restart or an explicit flush.
        QTRY_VERIFY(fileBytes().contains("selectedScreen2=inicio"));
        QVERIFY(fileBytes().contains("loggedIn2=false"));
    }

    void readsUseTheLoadedCopy() {
        writeFile("[General]\nselectedScreen2=main\n");
        QCOMPARE(readKey("selectedScreen2"), QVariant("main"));
        writeFile("[General]\nselectedScreen2=loteria\n");
        QCOMPARE(readKey("selectedScreen2"), QVariant("main"));
        settings().reopen();
        QCOMPARE(readKey("selectedScreen2"), QVariant("loteria"));
    }

    void scopesAreKeptApart() {
        QVERIFY(settings().signIn().guardarPantalla("loteria"));
        const QString display = m_application;
        settings().configure("Pizarra", display + "-demo");
        QCOMPARE(readKey("selectedScreen2"), QVariant(QString()));
        QVERIFY(settings().signIn().guardarPantalla("doble"));
        settings().flush();
        settings().configure("Pizarra", display);

        QCOMPARE(readKey("selectedScreen2"), QVariant("loteria"));
        QSettings demo(iniPath(display + "-demo"), QSettings::IniFormat);
        QCOMPARE(demo.value("selectedScreen2").toString(), QString("doble"));
    }

    // A file that is not the store's text (one QSettings cannot parse, or bytes it would read
    // as keys though no save ever wrote them) is kept aside once under a dated name; the store
    // starts clean and the junk never reaches the next save.
    void damagedFileIsPutAsideOnce_data() {
        QTest::addColumn<QByteArray>("damaged");
        QTest::addColumn<QString>("why");
        QTest::newRow("unclosed section")
            << QByteArray("[General\nloggedIn2=true\njunk=1\n") << "it does not parse";
        QTest::newRow("random bytes")
            << raw("\x8f\xe1\x13junk=1\xff\x03\n[\xc3\x28]\n") << "control byte 0x13";
        QTest::newRow("piece of a binary") << raw("\x7f"
                                                  "ELF\x02\x01\x01\0\0\0junk=1\n")
                                           << "control byte 0x7f at offset 0";
        QTest::newRow("UTF-16 text")
            << raw("\xff\xfe[\0G\0e\0n\0e\0r\0a\0l\0]\0\n\0j\0u\0n\0k\0=\0\x31\0\n\0")
            << "control byte 0x00";
        QTest::newRow("Latin-1 text") << QByteArray("[General]\njunk=Pe\xf1"
                                                    "a\n")
                                      << "not UTF-8";
        QTest::newRow("overlong UTF-8") << QByteArray("[General]\njunk=\xc0\xaf\n") << "not UTF-8";
        QTest::newRow("escape byte in a value")
            << QByteArray("[General]\njunk=\x1b[2J\n") << "control byte 0x1b";
    }
    void damagedFileIsPutAsideOnce() {
        QFETCH(QByteArray, damaged);
        QFETCH(QString, why);
        writeFile(damaged);
        // Left readable by others, as an older version or a hand edit may leave it.
        QVERIFY(QFile::setPermissions(iniPath(), QFile::Permissions(0x6644)));
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression("was damaged \\(" + QRegularExpression::escape(why) +
                                             ".*\\): kept as .*\\.damaged-\\d{8}-\\d{6}, "
                                             "starting clean$"));
        QCOMPARE(readKey("loggedIn2"), QVariant(false));
        const QStringList aside = QDir(QFileInfo(iniPath()).absolutePath())
                                      .entryList({m_application + ".ini.damaged-*"}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QFile kept(QFileInfo(iniPath()).absoluteDir().filePath(aside.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), damaged);
        QCOMPARE(pizarra::test::modeOf(kept.fileName()), 0600); // private like the store

        QTest::failOnWarning(QRegularExpression("damaged|could not write"));
        QVERIFY(settings().signIn().guardarPantalla("loteria"));
        QVERIFY(!fileBytes().contains("junk"));
        settings().reopen();
        QCOMPARE(readKey("selectedScreen2"), QVariant("loteria"));
    }

    // Files in the store's form are kept as they are, keys this version does not know among
    // them: a newer version's file survives a downgrade.
    void wellFormedFileIsKept_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("screen");
        QTest::newRow("unknown keys and sections")
            << QByteArray("[General]\nselectedScreen2=loteria\nbrightness3=80\n\n[Kiosk]\n"
                          "rotation=90\n")
            << "loteria";
        QTest::newRow("Windows line ends")
            << QByteArray("[General]\r\nselectedScreen2=doble\r\nfuture=1\r\n") << "doble";
        QTest::newRow("tab and accents")
            << QByteArray("[General]\nselectedScreen2=main\nnota=\tA\xc3\xb1o\n") << "main";
        QTest::newRow("empty file") << QByteArray() << "";
    }
    void wellFormedFileIsKept() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, screen);
        writeFile(bytes);
        QTest::failOnWarning(QRegularExpression("damaged"));
        QCOMPARE(readKey("selectedScreen2"), QVariant(screen));
        QVERIFY(QDir(QFileInfo(iniPath()).absolutePath())
                    .entryList({m_application + ".ini.damaged-*"}, QDir::Files)
                    .isEmpty());
        QVERIFY(settings().signIn().guardarStatus());
        // The keys it does not know are written back with the new one.
        if (bytes.contains("brightness3")) {
            QVERIFY(fileBytes().contains("brightness3=80"));
            QVERIFY(fileBytes().contains("rotation=90"));
        }
        QVERIFY(fileBytes().contains("loggedIn2=true"));
    }

    void saveTemporaryNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("temporary");
        QTest::newRow("a save's copy") << "pizarra.ini.aB3dE9" << true;
        QTest::newRow("the file itself") << "pizarra.ini" << false;
        QTest::newRow("its lock") << "pizarra.ini.lock" << false;
        QTest::newRow("kept aside") << "pizarra.ini.damaged-20260101-120000" << false;
        QTest::newRow("seven characters") << "pizarra.ini.aB3dE9x" << false;
        QTest::newRow("not letters") << "pizarra.ini.aB3-E9" << false;
        QTest::newRow("another file's copy") << "pizarra-demo.ini.aB3dE9" << false;
    }
    void saveTemporaryNames() {
        QFETCH(QString, name);
        QFETCH(bool, temporary);
        QCOMPARE(pizarra::isSaveTemporary(name, "pizarra.ini"), temporary);
    }

    // A kill during a save leaves its temporary copy beside the file: gone at the next start.
    void staleSaveCopiesAreRemovedAtStart() {
        writeFile("[General]\nselectedScreen2=main\n");
        const QDir dir = QFileInfo(iniPath()).absoluteDir();
        const QString name = QFileInfo(iniPath()).fileName();
        const QStringList left{name + ".Xy12Zw", name + ".q9W8e7"};
        const QStringList kept{name + ".lock", name + ".damaged-20260101-120000", "other.txt"};
        for (const QString& file : left + kept) {
            QFile f(dir.filePath(file));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QCOMPARE(readKey("selectedScreen2"), QVariant("main"));
        for (const QString& file : left)
            QVERIFY2(!dir.exists(file), qPrintable(file));
        for (const QString& file : kept)
            QVERIFY2(dir.exists(file), qPrintable(file));
    }

    // The file holds the id that signs the display out: 0600 in a 0700 folder, whatever the
    // umask, including a file an older version left open.
    void privateWhateverTheUmask_data() { pizarra::test::addUmaskRows(); }
    void privateWhateverTheUmask() {
        QFETCH(int, mask);
        QFETCH(bool, leftOpenBefore);
        const QString folder = QFileInfo(iniPath()).absolutePath();
        if (leftOpenBefore) {
            writeFile("[General]\nselectedScreen2=main\n");
            QVERIFY(QFile::setPermissions(folder, QFile::Permissions(0x7755)));
            QVERIFY(QFile::setPermissions(iniPath(), QFile::Permissions(0x6644)));
            QCOMPARE(pizarra::test::modeOf(iniPath()), 0644);
        }
        const pizarra::test::ScopedUmask umask(mask);
        if (leftOpenBefore) {
            QCOMPARE(readKey("selectedScreen2"), QVariant("main"));
            QCOMPARE(pizarra::test::modeOf(iniPath()), 0600); // at the opening, before any save
        }
        QVERIFY(settings().signIn().guadarid("u-1"));
        QCOMPARE(pizarra::test::modeOf(folder), 0700);
        QCOMPARE(pizarra::test::modeOf(iniPath()), 0600);
        // Later saves replace the file: still private.
        QVERIFY(settings().signIn().guardarStatus());
        settings().logOut().guardarPantalla();
        QTRY_VERIFY(fileBytes().contains("inicio"));
        QCOMPARE(pizarra::test::modeOf(iniPath()), 0600);
    }

    // A sign-in write that does not reach the disk fails (the caller shows it); the failure is
    // logged once with its reason, and writes work again once the disk takes them.
    void signInWritesFailWhenTheDiskRefuses_data() {
        QTest::addColumn<QString>("writer");
        QTest::newRow("id") << "SignIn::guadarid";
        QTest::newRow("flag") << "SignIn::guardarStatus";
        QTest::newRow("board") << "SignIn::guardarPantalla";
    }
    void signInWritesFailWhenTheDiskRefuses() {
        QFETCH(QString, writer);
        QVERIFY(settings().signIn().guardarPantalla("main")); // the store is open
        QVERIFY(QFile::remove(iniPath()));
        QVERIFY(QDir().mkdir(iniPath())); // a folder where the file should be
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression("^could not write the device settings .* - access "
                                             "error - a folder stands where the file should be$"));
        QVERIFY(!runWriter(writer, "loteria"));
        QTest::failOnWarning(QRegularExpression("could not write"));
        QVERIFY(!runWriter(writer, "loteria")); // logged once
        QVERIFY(QDir().rmdir(iniPath()));
        QVERIFY(runWriter(writer, "loteria"));
        QVERIFY(QFile(iniPath()).exists());
    }
};

QTEST_GUILESS_MAIN(TestDeviceSettings)
#include "tst_device_settings.moc"
